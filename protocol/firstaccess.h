#pragma once
// The account a new database starts with (user number 1, the administrator). The server
// seeds it; the client's login tip names it.
#include <string_view>
namespace proto {
inline constexpr std::string_view FirstAccessUser = "ADMIN";
inline constexpr std::string_view FirstAccessPassword = "ADMIN";
} // namespace proto
