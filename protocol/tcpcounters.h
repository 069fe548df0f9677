#pragma once
// What the system counts of a TCP connection's bytes.
#include <cstdint>
#include <optional>

namespace proto {

// The bytes received so far on the TCP socket `fd`, the peer's end of the stream (FIN)
// counted as one; none when the system cannot tell.
std::optional<std::uint64_t> receivedBytes(int fd);
// The bytes sent on `fd` that the peer has acknowledged; none when the system cannot tell.
std::optional<std::uint64_t> acknowledgedBytes(int fd);

} // namespace proto
