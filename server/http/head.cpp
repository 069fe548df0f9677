#include "server/http/head.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <microhttpd.h>
#include <strings.h>

namespace srv::http {

namespace {

// The library keeps a header where it read it: the name, a NUL where the colon stood, blanks,
// the value. A line folded onto the one before (a continuation starting with a blank) is
// rebuilt elsewhere, under a name with the next line's bytes in it: a folded "Content-Length"
// would leave the body's bytes to be read as a request of their own.
bool onItsLine(const char *key, size_t keySize, const char *value, size_t limit)
{
    const auto name = reinterpret_cast<std::uintptr_t>(key);
    const auto at = reinterpret_cast<std::uintptr_t>(value);
    if (at <= name + keySize || at - name - keySize > limit || key[keySize] != '\0')
        return false;
    return std::all_of(key + keySize + 1, value, [](char c) { return c == ' ' || c == '\t'; });
}

struct Reading {
    Head head;
    bool byLayout = false;
    std::size_t limit = 0;   // the head's bound
    std::size_t laidOut = 0; // the lines' bytes, as where the library keeps them tells
};

MHD_Result readHeader(void *cls, MHD_ValueKind, const char *key, size_t keySize, const char *value,
                      size_t valueSize)
{
    auto &r = *static_cast<Reading *>(cls);
    Head &h = r.head;
    // A header on a line of its own with no CR in its value: a front end that ends lines there
    // would read other headers out of it. A NUL cuts the value short and a line ended by LF
    // alone is a byte short: the head's size finds both.
    if (!isHeaderName(std::string_view(key, keySize)) || std::memchr(value, '\r', valueSize) ||
        (r.byLayout && !onItsLine(key, keySize, value, r.limit))) {
        h.malformed = true;
        return MHD_YES;
    }
    if (r.byLayout)
        r.laidOut += std::size_t(value - key) + valueSize + 2; // name, colon, blanks, value, CR LF
    if (keySize == 13 && strncasecmp(key, "Authorization", 13) == 0)
        ++h.authorizations;
    if (keySize == 17 && strncasecmp(key, "Transfer-Encoding", 17) == 0)
        h.transferEncoding = true;
    if (keySize == 14 && strncasecmp(key, "Content-Length", 14) == 0)
        h.lengths.add(std::string_view(value, valueSize));
    if (keySize == 6 && strncasecmp(key, "Cookie", 6) == 0)
        h.cookieBytes += valueSize;
    return MHD_YES;
}

} // namespace

Head readHead(const HeadSource &source, bool byLayout)
{
    Reading r;
    r.byLayout = byLayout;
    r.limit = source.maxHead;
    Head &h = r.head;
    const MHD_ConnectionInfo *read =
        MHD_get_connection_info(source.connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
    if (read)
        h.bytes = read->header_size;
    else
        h.malformed = true;
    h.fields = std::size_t(MHD_get_connection_values(
        source.connection, MHD_ValueKind(MHD_HEADER_KIND | MHD_COOKIE_KIND | MHD_GET_ARGUMENT_KIND),
        nullptr, nullptr));
    if (byLayout) {
        // The request line as the library keeps it (method, target and version where they were
        // read), with its CR LF, and the blank line that ends the head.
        const auto start = reinterpret_cast<std::uintptr_t>(source.method);
        const auto versionAt = reinterpret_cast<std::uintptr_t>(source.version);
        if (versionAt <= start || versionAt - start > source.maxHead) {
            h.malformed = true;
            return h;
        }
        r.laidOut = std::size_t(versionAt - start) + std::strlen(source.version) + 2 + 2;
        h.pathAsSent = source.version == source.pathEnd + 1;
    }
    MHD_get_connection_values_n(source.connection, MHD_HEADER_KIND, &readHeader, &r);
    // Those lines, laid end to end, are the whole head the library read: a NUL before a line's
    // CR LF, a line ended by LF alone, or a line the library took for the end of the head (the
    // bytes after it read as a request of their own) make the sizes differ.
    if (byLayout && r.laidOut != h.bytes)
        h.malformed = true;
    return h;
}

} // namespace srv::http
