#pragma once
// How many bytes a TCP connection has received, as the system counts them.
#include <cstdint>
#include <optional>

namespace proto {

// The bytes received so far on the TCP socket `fd`, the peer's end of the stream (FIN)
// counted as one; none when the system cannot tell.
std::optional<std::uint64_t> receivedBytes(int fd);

} // namespace proto
