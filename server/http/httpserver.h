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
// find room. The listening socket stays the server's (http/acceptor.h), so that a stop can
// keep it for the program taking over.
#include "server/dispatch.h"
#include "server/http/connectiontable.h"
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace srv {

struct HttpLimits {
    // Requests served at once (clients run several look-ups in parallel).
    int workers = 64;
    // Deadlines, and the share of connections without the server's account.
    http::ConnectionLimits connections;
    std::size_t maxHead = 16384;
    std::size_t maxBody = std::size_t(256) << 20;
    // Bodies being received and replies being sent, all connections together, counted as they
    // arrive (not as their length announces them).
    std::size_t maxInFlight = std::size_t(768) << 20;
    // Threads reading and writing connections (0: one per core, at most 8).
    int ioThreads = 0;
    int keepAliveMax = 100;
    // How long a stop waits for the answers of the requests already read to be written, once
    // they are made; a hand-over waits less, as the calls that arrive meanwhile wait for the
    // next program until this one has gone.
    std::chrono::milliseconds stopGrace{60000};
    std::chrono::milliseconds handOverGrace{5000};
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
    // Serves until stop(); then finishes the requests in progress (answering them) and
    // returns. False when it could not run.
    bool listen();
    // Any thread: stop taking requests.
    void stop();
    // Any thread: stop as stop() does, but keep the listening socket open: connections that
    // arrive meanwhile wait in the system's queue for the program that takes it over.
    void stopAndKeepListening();
    // Once listen() has returned after stopAndKeepListening(): the listening socket, now the
    // caller's (-1 when there is none).
    int takeListenSocket();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace srv
