#pragma once
// What of a request the server reads itself, once the HTTP library has taken it apart: the
// account, the body's declared length and the event named by the path. Nothing here touches
// the network, so the fuzz target runs it as it is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace srv::http {

// The Authorization value of the server's account.
const std::string &serverAuthorization();

// Compared byte for byte: anything around it, another letter case or another scheme is
// another account.
bool isServerAccount(std::string_view authorization);

// Content-Length: digits only, within 64 bits; nullopt for anything else (a sign, blanks
// inside, an exponent, a word).
std::optional<std::uint64_t> parseContentLength(std::string_view text);

// "/group/event", two non-empty segments (a query after "?" is ignored); false otherwise.
bool splitPath(std::string_view path, std::string &group, std::string &event);

} // namespace srv::http
