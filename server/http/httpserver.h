#pragma once
// The HTTP side of the server: basic authentication, JSON parameters in, framed replies out.
// Nothing else in the server knows about HTTP.
#include "server/dispatch.h"
#include <atomic>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace srv {

class HttpServer {
public:
    // `threads`: requests served at once (clients run several look-ups in parallel and keep
    // their connections alive).
    explicit HttpServer(int threads = 64);
    ~HttpServer();
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    // Binds and starts listening; port 0 takes any free port. Returns the port, or -1 when
    // the address cannot be bound (e.g. the port is taken).
    int bind(const std::string &host, int port);
    // The dispatcher that answers the events; until it is set requests get 503.
    void setServer(Server *server) { m_server = server; }
    // Serves until stop(); false when it could not run.
    bool listen();
    void stop();

private:
    std::unique_ptr<httplib::Server> m_http;
    std::atomic<Server *> m_server{nullptr};
    // The socket last prepared by the library: after a successful bind, the listening one.
    std::atomic<int> m_listenFd{-1};
};

} // namespace srv
