/*
 * Cuts spaces, tabs, carriage returns and line feeds from both ends; whitespace-only text gives
 * empty.
 */
#include "server/whitespace.h"

namespace srv {

std::string trimmedWhitespace(const std::string &s)
{
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace srv
