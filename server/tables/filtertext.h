#pragma once
// Reading the filter text of a "Consulta".
#include <optional>
#include <string>

namespace srv {

// The filter as a number when, blanks around it aside, it is made of 1 to 18 digits.
std::optional<long long> numberIn(const std::string &filtro);

} // namespace srv
