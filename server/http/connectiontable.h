#pragma once
// The open connections, what each is doing and how long it may take. The HTTP library reads
// and writes them; this table closes those past their deadline, keeps connections without
// the server's account to their share, and closes what a stop does not wait for. It acts on
// sockets only through Socket, so the tests drive it without a network.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <unordered_set>

namespace srv::http {

using Clock = std::chrono::steady_clock;

// The system holds a new connection this long for its first bytes before the server takes it
// (TCP_DEFER_ACCEPT): one taken without any has been silent that long already.
inline constexpr std::chrono::seconds AcceptDeferral{1};

struct ConnectionLimits {
    // From the request line to the end of the head.
    std::chrono::milliseconds head{10000};
    // Between requests (before the request line; the HTTP library closes a connection on
    // which nothing arrives for this long).
    std::chrono::milliseconds idle{5000};
    // The body: this much, plus the time its length takes at `bodyBytesPerSecond`.
    std::chrono::milliseconds body{10000};
    std::size_t bodyBytesPerSecond = std::size_t(1) << 20;
    // An answer is cut once no byte of it has reached the client for this long.
    std::chrono::milliseconds writeStall{60000};
    std::size_t maxConnections = 900;
    // Of those, what connections without the server's account may hold at once; beyond it the
    // oldest of them is closed to make room.
    std::size_t maxWithoutAccount = 675;
};

class ConnectionTable {
public:
    enum class Phase {
        Waiting, // for a request line
        Head,    // a request line has arrived
        Body,    // the head is read, the body is arriving
        Working, // the request is whole and being answered: no deadline
        Sending, // the answer is being written
    };
    enum class Sweep {
        Deadlines, // what is past its deadline
        Stopping,  // that, and every connection without a request already read
        // That, and every connection between two requests: the requests arriving are still
        // served, while another program takes the new connections.
        HandingOver,
        All, // every connection
    };
    // What the table does to a socket.
    struct Socket {
        // Ends the connection: the HTTP library finds it closed and lets it go.
        std::function<void(int fd)> shut;
        // How many bytes sent on it have reached the other side, if known.
        std::function<std::optional<std::uint64_t>(int fd)> delivered;
        // How many bytes have arrived on it, if known (none given: never known).
        std::function<std::optional<std::uint64_t>(int fd)> received = {};
    };
    static Socket systemSocket();

    class Conn;

    ConnectionTable(ConnectionLimits limits, Socket socket);
    ~ConnectionTable();
    ConnectionTable(const ConnectionTable &) = delete;
    ConnectionTable &operator=(const ConnectionTable &) = delete;

    // A connection has been accepted; `requestArrived` when its request line is there
    // already. To make room it may close others or itself.
    Conn *open(int fd, bool requestArrived, Clock::time_point now);
    // The library has let it go; its socket is not closed yet.
    void close(Conn *c);

    // Nothing has arrived on it since `since`: it is closed once it has been silent for the wait
    // between requests, unless a byte arrives first.
    void silentSince(Conn *c, Clock::time_point since);
    void requestLine(Conn *c, Clock::time_point now);
    // Its request carries the account: it no longer counts against the share without it.
    void accountShown(Conn *c);
    void bodyExpected(Conn *c, std::uint64_t length, Clock::time_point now);
    // False when the connection has been closed already (its request is not to be run).
    bool startWork(Conn *c);
    // Returns how many answers the connection has had, this one included.
    int sending(Conn *c, Clock::time_point now);
    void answered(Conn *c, Clock::time_point now);

    // A request the server will not read: its connection ends now, without an answer.
    void refuse(Conn *c);

    void sweep(Sweep how, Clock::time_point now);
    // Connections open and not being closed.
    std::size_t size() const;
    // Of those, the ones with a request in progress (or not yet sent its first).
    std::size_t busy() const;

private:
    void makeRoom(Conn &newest);
    void shutLocked(Conn &c);
    void unlist(Conn &c);
    void to(Conn &c, Phase phase, Clock::time_point deadline);
    bool due(Conn &c, Sweep how, Clock::time_point now);

    const ConnectionLimits m_limits;
    const Socket m_socket;
    mutable std::mutex m_mutex;
    std::unordered_set<Conn *> m_conns;
    std::list<Conn *> m_withoutAccount; // oldest first
    std::size_t m_closing = 0;
};

} // namespace srv::http
