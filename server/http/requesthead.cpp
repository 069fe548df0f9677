/*
 * Parses the bytes received so far into a RequestHead: whether the head is whole, how long it is,
 * its method, query-free path, keep-alive choice, body length and Authorization. The caller feeds
 * the buffer again while the status is Incomplete. Only Complete means every line passed. hasToken
 * reads the comma lists of Connection values.
 */
#include "server/http/requesthead.h"
#include "protocol/jsontext.h"

#include <charconv>

namespace srv::http {

namespace {

// Header values are compared without HTTP's optional blanks (spaces and tabs) around them.
bool hasToken(std::string_view list, std::string_view token)
{
    // Each comma-separated item is trimmed and compared ignoring case. For "keep-alive, Close",
    // the second item matches "close".
    while (!list.empty()) {
        auto comma = list.find(',');
        if (proto::json::equalsNoCase(proto::json::trimmed(list.substr(0, comma)), token))
            return true;
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

} // namespace

RequestHead parseRequestHead(std::string_view received, std::size_t maxHead)
{
    RequestHead h;
    const std::size_t end = received.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // Without the blank line, more than maxHead bytes can no longer make a head that fits.
        // Fewer just means more must arrive.
        h.status = received.size() > maxHead ? RequestHead::Status::TooLarge
                                             : RequestHead::Status::Incomplete;
        return h;
    }
    // The head's size counts its closing CRLFCRLF.
    if (end + 4 > maxHead) {
        h.status = RequestHead::Status::TooLarge;
        return h;
    }
    // The length is set before any check, and the status stays Bad until the end, so every early
    // return below reports Bad with the head's extent known.
    h.length = end + 4;
    h.status = RequestHead::Status::Bad;
    std::string_view head = received.substr(0, end);

    // Request line: METHOD SP target SP HTTP/1.x
    std::size_t eol = head.find("\r\n");
    // With no CRLF the head is the request line alone and has no fields.
    std::string_view line = head.substr(0, eol);
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // sp1 == 0 is an empty method, and sp2 == sp1 + 1 an empty target. A third space lands in the
    // version and fails the comparisons below.
    if (sp1 == 0 || sp2 == std::string_view::npos || sp2 == sp1 + 1)
        return h;
    const std::string_view version = line.substr(sp2 + 1);
    // The version sets the default, 1.1 keeping the connection open and 1.0 closing it. A
    // Connection field may still change it.
    if (version == "HTTP/1.1")
        h.keepAlive = true;
    else if (version == "HTTP/1.0")
        h.keepAlive = false;
    else
        return h;
    h.method = std::string(line.substr(0, sp1));
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    h.path = std::string(target.substr(0, target.find('?')));

    bool seenLength = false;
    while (eol != std::string_view::npos) {
        // Skips the CRLF of the line before. On the last field eol is npos, so the field runs to
        // the end of the head.
        head.remove_prefix(eol + 2);
        eol = head.find("\r\n");
        std::string_view field = head.substr(0, eol);
        const std::size_t colon = field.find(':');
        if (colon == 0 || colon == std::string_view::npos)
            return h;
        const std::string_view name = field.substr(0, colon);
        // A blank before the colon, as in "Content-Length :", refuses the head instead of reading
        // it as another name.
        if (name.find_first_of(" \t") != std::string_view::npos)
            return h;
        const std::string_view value = proto::json::trimmed(field.substr(colon + 1));
        if (proto::json::equalsNoCase(name, "Content-Length")) {
            std::uint64_t n = 0;
            auto r = std::from_chars(value.data(), value.data() + value.size(), n);
            // Digits only, within 64 bits, and one value when given twice.
            if (value.empty() || r.ec != std::errc() || r.ptr != value.data() + value.size() ||
                (seenLength && n != h.contentLength))
                return h;
            h.contentLength = n;
            seenLength = true;
        } else if (proto::json::equalsNoCase(name, "Transfer-Encoding")) {
            // Any Transfer-Encoding field refuses the head, whatever its value.
            return h; // bodies travel with their length here
        } else if (proto::json::equalsNoCase(name, "Authorization")) {
            // A second Authorization field refuses the head, so no single value is picked out of
            // two.
            if (h.authorization)
                return h;
            h.authorization = std::string(value);
        } else if (proto::json::equalsNoCase(name, "Connection")) {
            // Within one field "close" is checked first, so a list naming both closes. Unknown
            // tokens leave the choice as it stood.
            if (hasToken(value, "close"))
                h.keepAlive = false;
            else if (hasToken(value, "keep-alive"))
                h.keepAlive = true;
        }
    }
    h.status = RequestHead::Status::Complete;
    return h;
}

} // namespace srv::http
