#pragma once
// The HTTP side of the server: basic authentication, JSON parameters in, framed replies out.
// Nothing else in the server knows about HTTP.
//
// The HTTP library's few I/O threads read and write every connection; a request is answered
// only once its head and body have arrived whole: on its I/O thread when its connection is the
// only one there (http/ioload.h), else by a worker (http/jobqueue.h). A connection that sends
// slowly, or nothing, costs a socket and a few bytes, never a thread: each phase of a
// connection has its deadline (http/connectiontable.h). Connections that have not yet shown
// the server's account may take only part of the connections, so logged-in clients always
// find room. The listening socket stays the server's (http/acceptor.h): after an update the new
// program takes connections from it while this one finishes the requests it has.
#include "server/dispatch.h"
#include "server/http/connectiontable.h"
#include "server/http/head.h"
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace srv {

struct HttpLimits {
    // Requests served at once (clients run several look-ups in parallel).
    int workers = 64;
    // Deadlines, and the share of connections without the server's account.
    http::ConnectionLimits connections;
    // A head: its bytes, request line to blank line, with its Cookie values counted twice (the
    // HTTP library keeps a copy of them beside the head), and its fields (header lines; the
    // library keeps each pair of a cookie and each query argument as a field too).
    std::size_t maxHead = 16384;
    std::size_t maxHeadFields = 100;
    std::size_t maxBody = std::size_t(256) << 20;
    // Bodies being received and replies being sent, all connections together, counted as they
    // arrive (not as their length announces them).
    std::size_t maxInFlight = std::size_t(768) << 20;
    // The bound holds for the process's whole memory: what it holds beside what is counted
    // (freed memory the heap keeps, stacks, the database's caches) is measured and counted too.
    // For the server program, whose process holds nothing else; not for a server inside
    // another program.
    bool boundsProcess = false;
    // Threads reading and writing connections (0: one per core, at most 8).
    int ioThreads = 0;
    int keepAliveMax = 100;
    // How long a stop waits for the answers of the requests already read to be written, once
    // they are made. A hand-over waits for every request in progress, each within its own
    // deadlines: the new program serves meanwhile.
    std::chrono::milliseconds stopGrace{60000};
};

class HttpServer {
public:
    explicit HttpServer(HttpLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Binds and starts listening; port 0 takes any free port. Returns the port, or -1 when
    // the address cannot be bound (e.g. the port is taken).
    int bind(const std::string &host, int port);
    // Takes over a socket already bound and listening (handed over by the program this one
    // replaced); returns its port, or -1 when `fd` is not a listening socket.
    int adopt(int fd);
    // The dispatcher that answers the events; until it is set requests get 503.
    void setServer(Server *server);
    // Called once listen() takes connections (not when a stop came first).
    void setOnServing(std::function<void()> onServing);
    // The listening socket (-1: none), for a program that takes connections from it too.
    int listenSocket() const;
    // Serves until stop(); then finishes the requests in progress (answering them) and
    // returns. False when it could not run.
    bool listen();
    // Any thread: stop taking requests; those already read are answered, the others closed.
    // Also during a hand-over, whose waiting it cuts short.
    void stop();
    // Any thread: another program serves on the listening socket now. This one takes no more
    // connections and finishes every request in progress, also one whose head or body is still
    // arriving, within that request's deadlines; connections between requests are closed (a
    // client sends again on a new connection). listen() returns when none is left.
    void handOver();
    // Tests: heads are read with `read` in place of http::readHead, as a version of the HTTP
    // library that lays heads out otherwise would have them read (see http/headproof.h).
    void readHeadsWith(http::HeadReader read);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace srv
