#pragma once
// A request's head as the HTTP library read it: what the server checks before it answers. Part
// of it is read from where the library keeps the head's bytes, which is how a version of the
// library lays a head out, not a promise of its interface: those checks are used only once the
// library loaded has been seen to lay heads out so (http/headproof.h).
#include "server/http/request.h"

#include <cstddef>

struct MHD_Connection;

namespace srv::http {

// Where the library has put a request's parts, as its callbacks give them.
struct HeadSource {
    MHD_Connection *connection = nullptr;
    const char *method = nullptr;
    const char *version = nullptr;
    // Where the target ended as the request line carried it, before the library decoded it.
    const char *pathEnd = nullptr;
    std::size_t maxHead = 0;
};

struct Head {
    // The head's bytes, request line to blank line, as the library counted them.
    std::size_t bytes = 0;
    // The bytes of its Cookie values: the library keeps a copy of them beside the head, in the
    // same memory, to take their pairs apart.
    std::size_t cookieBytes = 0;
    // Its header lines, cookie pairs and query arguments: the library keeps each as a field.
    std::size_t fields = 0;
    int authorizations = 0;
    bool transferEncoding = false;
    // A line the library may have read otherwise than a front end would (see readHead).
    bool malformed = false;
    // The target ends where the HTTP version starts: no NUL of its own cut it short.
    bool pathAsSent = true;
    ContentLengths lengths;
};

// Reads the head. Names that are not tokens and values holding a CR are always malformed; with
// `byLayout` so are folded lines, a NUL before a line's end, lines ended by LF alone and lines
// the library took for the end of the head, found where the library keeps the bytes.
Head readHead(const HeadSource &source, bool byLayout);

using HeadReader = Head (*)(const HeadSource &source, bool byLayout);

} // namespace srv::http
