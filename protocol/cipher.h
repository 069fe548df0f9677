#pragma once
// The program's text cipher, shared with the server (users' passwords are stored with it).
#include <string>
#include <string_view>
namespace proto {
// Mode "C" enciphers (random start value); any other mode deciphers. Throws ProtocolError
// on a text that cannot be deciphered, and when enciphering a character outside codes 1..254
// (it could not come back unchanged).
std::string Criptografa(std::string_view modo, std::string_view texto);

namespace detail {
// Enciphers with a given start value (0..255) instead of a random one; for tests.
std::string encrypt(std::string_view texto, int inicio);
} // namespace detail
} // namespace proto
