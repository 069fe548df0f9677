/*
 * Reads a Consulta filter as a whole number when it is plain digits.
 */
#include "server/tables/filtertext.h"
#include "server/whitespace.h"

namespace srv {

std::optional<long long> numberIn(const std::string &filtro)
{
    std::string t = trimmedWhitespace(filtro);
    // Eighteen digits stay below the long long maximum, so stoll cannot throw here.
    if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(t);
}

} // namespace srv
