/*
 * Runs a thread that polls the listening socket and an eventfd together, and on each wake accepts
 * every waiting connection, handing its descriptor and address to `take`. stop writes to the
 * eventfd, so run returns, then joins; the destructor stops before closing the eventfd, so the
 * thread never polls a closed descriptor.
 */
#include "server/http/acceptor.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace srv::http {

Acceptor::Acceptor(int listenFd, Take take)
    : m_listenFd(listenFd), m_take(std::move(take)), m_wake(eventfd(0, EFD_CLOEXEC))
{
    m_thread = std::thread([this] { run(); });
}

Acceptor::~Acceptor()
{
    stop();
    if (m_wake >= 0)
        ::close(m_wake);
}

void Acceptor::stop()
{
    // A stop already done left the thread joined, so the destructor's second call returns here.
    if (!m_thread.joinable())
        return;
    const std::uint64_t one = 1;
    (void)!::write(m_wake, &one, sizeof one);
    m_thread.join();
}

void Acceptor::run()
{
    pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wake, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake is checked before accepting, so a stop ends the taking even while connections
        // wait.
        if (fds[1].revents != 0)
            return;
        // All that are waiting, then poll again.
        for (;;) {
            sockaddr_storage addr{};
            socklen_t size = sizeof addr;
            const int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr *>(&addr), &size,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                m_take(fd, reinterpret_cast<const sockaddr *>(&addr), size);
                continue;
            }
            // Out of descriptors: the connections wait in the system's queue a moment, rather
            // than this thread spinning on them.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                ::poll(&fds[1], 1, 10);
            break;
        }
    }
}

} // namespace srv::http
