#pragma once
// The server's one HTTP basic-authentication account, shared by client and server.
#include <string_view>
namespace proto {
inline constexpr std::string_view ServerUser = "almoxa";
inline constexpr std::string_view ServerPassword = "K7m2Q9x4Ld";
inline constexpr int DefaultPort = 7785;
inline constexpr int ReadTimeoutMs = 1800000;
} // namespace proto
