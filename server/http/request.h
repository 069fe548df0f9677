#pragma once
// What of a request the server reads itself, once the HTTP library has taken it apart: the
// account, the body's declared length and the event named by the path. Nothing here touches
// the network, so the fuzz target runs it as it is.
#include <cstddef>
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

// The body's length from every Content-Length of a head. A head whose lengths differ, or
// one of them malformed, is refused: the HTTP library reads the first, a proxy in front may
// read another, and the bytes between would pass for a request of their own.
class ContentLengths {
public:
    void add(std::string_view value);
    // 0 without any; nullopt when they differ or one is malformed.
    std::optional<std::uint64_t> length() const;

private:
    bool m_seen = false;
    bool m_bad = false;
    std::uint64_t m_value = 0;
};

// A header's name as the standard allows it: letters, digits and the signs of a token, nothing
// else. "Content-Length " or "Content Length" is another header to the HTTP library, while a
// proxy in front may read it as the body's length.
bool isHeaderName(std::string_view name);

// The path as the request line carries it names an event only in plain letters: no escapes
// ("%2F", "%00"), blanks or control bytes, which the HTTP library would decode into another
// path than the one sent, and no query or fragment, which would make it another path than
// the event's.
bool isPlainPath(std::string_view raw);

// A request target with more query arguments than this is not read at all: the HTTP library
// would spend the connection's memory taking them apart and never answer.
inline constexpr std::size_t MaxQueryArguments = 32;
std::size_t queryArguments(std::string_view raw);

// "/group/event", two non-empty segments (a query after "?" is ignored); false otherwise.
bool splitPath(std::string_view path, std::string &group, std::string &event);

} // namespace srv::http
