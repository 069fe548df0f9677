/*
 * Builds and checks the server's own view of a request: the fixed Authorization value its account
 * must send, the body length from every Content-Length field, and the checks on header names and
 * raw targets. It also counts query arguments and splits "/group/event" paths. These are pure
 * functions over strings.
 */
#include "server/http/request.h"
#include "protocol/account.h"
#include "protocol/jsontext.h"

#include <algorithm>
#include <charconv>

namespace srv::http {

const std::string &serverAuthorization()
{
    // Built once, on first use. The language makes that first initialisation thread-safe, so I/O
    // threads and workers may call this at once.
    static const std::string value = [] {
        std::string v = "Basic ";
        proto::json::appendBase64(v, std::string(proto::ServerUser) + ":" +
                                         std::string(proto::ServerPassword));
        return v;
    }();
    return value;
}

bool isServerAccount(std::string_view authorization)
{
    return authorization == serverAuthorization();
}

std::optional<std::uint64_t> parseContentLength(std::string_view text)
{
    std::uint64_t n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    // The first-byte check keeps from_chars from taking anything but a digit at the start.
    // from_chars then refuses overflow: "18446744073709551616" gives result_out_of_range. The
    // end-pointer test refuses trailing bytes: "12a" stops at 'a'.
    if (text.empty() || text[0] < '0' || text[0] > '9' || r.ec != std::errc() ||
        r.ptr != text.data() + text.size())
        return std::nullopt;
    return n;
}

void ContentLengths::add(std::string_view value)
{
    const auto n = parseContentLength(value);
    // Once bad, the set stays bad. "5" then "5" keeps 5, while "5" then "6" is refused.
    if (!n || (m_seen && *n != m_value))
        m_bad = true;
    else
        m_value = *n;
    m_seen = true;
}

std::optional<std::uint64_t> ContentLengths::length() const
{
    if (m_bad)
        return std::nullopt;
    return m_value;
}

bool isHeaderName(std::string_view name)
{
    constexpr std::string_view signs = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [&](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               signs.find(c) != std::string_view::npos;
    });
}

bool isPlainPath(std::string_view raw)
{
    return !raw.empty() && std::all_of(raw.begin(), raw.end(), [](char c) {
        // Bytes of 0x80 and above fail one bound or the other, whether char is signed or not.
        return c > ' ' && c < 0x7F && c != '%' && c != '?' && c != '#';
    });
}

std::size_t queryArguments(std::string_view raw)
{
    const std::size_t query = raw.find('?');
    if (query == std::string_view::npos)
        return 0;
    // One argument, plus one for each '&' after the '?'. "/a?x=1&y=2" gives 2, and a lone "?"
    // gives 1.
    return 1 + std::size_t(std::count(raw.begin() + std::ptrdiff_t(query), raw.end(), '&'));
}

bool splitPath(std::string_view path, std::string &group, std::string &event)
{
    path = path.substr(0, path.find('?'));
    // "/a/b", four bytes, is the shortest path that can pass.
    if (path.size() < 4 || path[0] != '/')
        return false;
    const auto slash = path.find('/', 1);
    // slash == 1 is an empty group, slash + 1 >= size an empty event, and a further '/' makes
    // three segments. "/ab/c" yields group "ab" and event "c".
    if (slash == std::string_view::npos || slash == 1 || slash + 1 >= path.size() ||
        path.find('/', slash + 1) != std::string_view::npos)
        return false;
    group = std::string(path.substr(1, slash - 1));
    event = std::string(path.substr(slash + 1));
    return true;
}

} // namespace srv::http
