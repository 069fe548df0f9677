#pragma once
// Takes the connections of a listening socket and hands each to the HTTP library, on a thread
// of its own. The socket stays the server's: a stop ends the taking at once and leaves the
// socket listening (connections then wait in the system's queue) or closes it, as the server
// decides; the library never touches it.
#include <functional>
#include <sys/socket.h>
#include <thread>

namespace srv::http {

class Acceptor {
public:
    // `take` owns each accepted socket (non-blocking, closed on exec).
    using Take = std::function<void(int fd, const sockaddr *addr, socklen_t size)>;

    Acceptor(int listenFd, Take take);
    ~Acceptor();
    Acceptor(const Acceptor &) = delete;
    Acceptor &operator=(const Acceptor &) = delete;

    // Returns once no connection is being taken any more; the listening socket is left as it is.
    void stop();

private:
    void run();

    const int m_listenFd;
    const Take m_take;
    int m_wake = -1; // an eventfd that ends the waiting
    std::thread m_thread;
};

} // namespace srv::http
