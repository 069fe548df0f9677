#pragma once
// Plain loopback sockets for the HTTP tests, so that a test controls every byte it sends.
#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

// A connected loopback socket that gives up reading after 10 s (-1 when none).
inline int connectTo(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<unsigned short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return -1;
    }
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

// What the server sends on `fd` until it closes the connection; closes `fd`.
inline std::string readToEnd(int fd)
{
    std::string all;
    char buf[65536];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        all.append(buf, std::size_t(n));
    ::close(fd);
    return all;
}

// Sends `request` as it is on a new connection and reads until the server closes it.
inline std::string talk(int port, const std::string &request)
{
    int fd = connectTo(port);
    if (fd < 0)
        return {};
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    return readToEnd(fd);
}

// The status of the first answer to `request`, sent alone on a new connection; 0 when the
// connection was closed without one.
inline int statusOf(int port, const std::string &request)
{
    const std::string all = talk(port, request);
    return all.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(all.c_str() + 9) : 0;
}
