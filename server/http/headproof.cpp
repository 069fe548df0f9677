#include "server/http/headproof.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <microhttpd.h>
#include <netinet/in.h>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace srv::http {

const unsigned DaemonFlags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME |
                             MHD_USE_TURBO | MHD_USE_NO_LISTEN_SOCKET;

namespace {

// From 1.0 the library reads heads at a discipline level; its strict reading of 0.9 names the
// level (1) that refuses folded lines, NUL bytes, bare CR or LF and names that are not tokens.
// That name, which both versions know, is used rather than the new option's number, which the
// 0.9.75 header does not give.
constexpr unsigned FirstOneX = 0x01000000;

// A connection's memory up to this size the library (0.9.75 and 1.0.1 alike, as measured) takes
// from its heap; a larger one costs every connection a mapping of its own, which halves the
// calls a client opening a connection per call gets.
constexpr std::size_t HeapConnectionMemory = 32768;
// What the library keeps for each field of a head beside its bytes (about 64 bytes), with room.
constexpr std::size_t FieldBytes = 128;
// The answer's head, made in the same memory once the request's head is read.
constexpr std::size_t AnswerHeadBytes = 1024;

// One proof at a time per daemon: the path's end of the request being read.
struct Proof {
    HeadReader read = nullptr;
    std::size_t maxHead = 0;
    const char *pathEnd = nullptr;
};

void *onRequestLine(void *cls, const char *uri, MHD_Connection *)
{
    auto &p = *static_cast<Proof *>(cls);
    p.pathEnd = uri ? uri + std::string_view(uri).size() : nullptr;
    return &p;
}

MHD_Result onRequest(void *, MHD_Connection *mhd, const char *, const char *method,
                     const char *version, const char *, size_t *, void **reqCls)
{
    auto *p = static_cast<Proof *>(*reqCls);
    if (!p)
        return MHD_NO;
    *reqCls = nullptr; // answered now: a later call is the library's mistake
    const Head head = p->read({mhd, method, version, p->pathEnd, p->maxHead}, true);
    const bool plain = !head.malformed && head.pathAsSent && head.lengths.length() == 0U;
    MHD_Response *resp = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
    if (!resp)
        return MHD_NO;
    const MHD_Result ok = MHD_queue_response(mhd, plain ? 200 : 400, resp);
    MHD_destroy_response(resp);
    return ok;
}

// The status the daemon answers `request` with on a socket pair; 0 without an answer.
int answer(MHD_Daemon *daemon, std::string_view request)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return 0;
    // The library wants a peer's address; this one is never used.
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On failure the library closes its end.
    if (MHD_add_connection(daemon, pair[1], reinterpret_cast<sockaddr *>(&peer), sizeof peer) !=
        MHD_YES) {
        ::close(pair[0]);
        return 0;
    }
    timeval limit{5, 0};
    setsockopt(pair[0], SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string got;
    if (::send(pair[0], request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        char buf[512];
        ssize_t n = 0;
        while (got.find("\r\n\r\n") == std::string::npos &&
               (n = ::recv(pair[0], buf, sizeof buf, 0)) > 0)
            got.append(buf, std::size_t(n));
    }
    ::close(pair[0]);
    return got.rfind("HTTP/1.", 0) == 0 && got.size() > 12 ? std::atoi(got.c_str() + 9) : 0;
}

} // namespace

std::vector<MHD_OptionItem> headOptions(std::size_t connectionMemory, bool strict)
{
    std::vector<MHD_OptionItem> items{
        {MHD_OPTION_CONNECTION_MEMORY_LIMIT, std::intptr_t(connectionMemory), nullptr}};
    if (strict || loadedLibraryVersion() >= FirstOneX)
        items.push_back({MHD_OPTION_STRICT_FOR_CLIENT, 1, nullptr});
    items.push_back({MHD_OPTION_END, 0, nullptr});
    return items;
}

std::size_t connectionMemory(std::size_t maxHead, std::size_t maxFields)
{
    return std::max(HeapConnectionMemory, maxHead + maxFields * FieldBytes + AnswerHeadBytes);
}

unsigned loadedLibraryVersion()
{
    const char *text = MHD_get_version();
    unsigned version = 0;
    for (int part = 0; part < 3; ++part) {
        char *end = nullptr;
        const unsigned long n = text ? std::strtoul(text, &end, 10) : 0;
        version = (version << 8) | unsigned(n & 0xFF);
        text = end && *end == '.' ? end + 1 : nullptr;
    }
    return version << 8;
}

std::string loadedLibraryName()
{
    const char *text = MHD_get_version();
    return std::string("libmicrohttpd ") + (text ? text : "?");
}

bool headChecksHold(std::size_t connectionMemory, std::size_t maxHead, HeadReader read)
{
    Proof proof{read, maxHead};
    const std::vector<MHD_OptionItem> options = headOptions(connectionMemory, false);
    MHD_Daemon *daemon = MHD_start_daemon(DaemonFlags, 0, nullptr, nullptr, &onRequest, nullptr,
                                          MHD_OPTION_URI_LOG_CALLBACK, &onRequestLine, &proof,
                                          MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
    if (!daemon)
        return false;
    using namespace std::string_view_literals;
    const std::string line = "POST /proof/plain HTTP/1.1\r\nHost: proof\r\n";
    const std::string plain =
        line + "X-Tight:a\r\nX-Blanks: \t b \r\nX-Empty:\r\nContent-Length: 0\r\n\r\n";
    // What the checks find by where the library keeps the bytes: a folded line, a NUL in a
    // value, a line ended by LF alone, a NUL in the path.
    const std::string refused[] = {
        line + "X-Note: a\r\n\tb\r\nContent-Length: 0\r\n\r\n",
        line + std::string("X-Note: a\0b\r\nContent-Length: 0\r\n\r\n"sv),
        line + "X-Note: a\nContent-Length: 0\r\n\r\n",
        std::string("POST /proof/plain\0x HTTP/1.1\r\nHost: proof\r\nContent-Length: 0\r\n\r\n"sv),
    };
    bool holds = answer(daemon, plain) == 200;
    for (const std::string &request : refused)
        holds = holds && answer(daemon, request) != 200;
    MHD_stop_daemon(daemon);
    return holds;
}

} // namespace srv::http
