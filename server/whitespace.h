#pragma once
#include <string>

namespace srv {

// The text without spaces, tabs or line breaks at either end.
std::string trimmedWhitespace(const std::string &s);

} // namespace srv
