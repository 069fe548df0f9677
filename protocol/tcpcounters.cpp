#include "protocol/tcpcounters.h"

#include <cstddef>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace proto {

namespace {

// The system's TCP_INFO goes on past the C library's struct: the byte counters follow two
// pacing rates. (The kernel's own header, which has them, clashes with the C library's.)
struct TcpInfo {
    tcp_info known;
    std::uint64_t pacingRate;
    std::uint64_t maxPacingRate;
    std::uint64_t bytesAcked;
    std::uint64_t bytesReceived;
};
static_assert(offsetof(TcpInfo, bytesAcked) == 120, "the system's layout of TCP_INFO");
static_assert(offsetof(TcpInfo, bytesReceived) == 128, "the system's layout of TCP_INFO");

// `end`: where the field ends; an older system fills less of the struct.
std::optional<std::uint64_t> counter(int fd, std::uint64_t TcpInfo::*field, std::size_t end)
{
    TcpInfo info{};
    socklen_t size = sizeof info;
    if (fd < 0 || getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || size < end)
        return std::nullopt;
    return info.*field;
}

} // namespace

std::optional<std::uint64_t> receivedBytes(int fd)
{
    return counter(fd, &TcpInfo::bytesReceived, offsetof(TcpInfo, bytesReceived) + 8);
}

std::optional<std::uint64_t> acknowledgedBytes(int fd)
{
    return counter(fd, &TcpInfo::bytesAcked, offsetof(TcpInfo, bytesAcked) + 8);
}

} // namespace proto
