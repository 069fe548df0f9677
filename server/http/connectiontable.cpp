#include "server/http/connectiontable.h"
#include "protocol/tcpcounters.h"

#include <algorithm>
#include <cstddef>
#include <sys/socket.h>

namespace srv::http {

class ConnectionTable::Conn {
public:
    int fd = -1;
    int answers = 0; // on its I/O thread only
    // The phase is read without the lock (to choose whom to close first); changing it, the
    // deadline or closing the connection take it.
    std::mutex mutex;
    std::atomic<Phase> phase{Phase::Waiting};
    Clock::time_point deadline;
    // Closed then unless a byte has arrived (see silentSince).
    Clock::time_point silentUntil = Clock::time_point::max();
    // While sending: the bytes that had reached the client when last looked.
    bool looked = false;
    std::optional<std::uint64_t> delivered;
    // Waiting after an answer: a kept connection between two requests.
    bool between = false;
    // Under the table's lock (and, to set it, the connection's):
    bool shut = false;
    bool listed = false; // among those without the account
    std::list<Conn *>::iterator pos;
};

ConnectionTable::Socket ConnectionTable::systemSocket()
{
    return {[](int fd) { ::shutdown(fd, SHUT_RDWR); },
            [](int fd) { return proto::acknowledgedBytes(fd); },
            [](int fd) { return proto::receivedBytes(fd); }};
}

ConnectionTable::ConnectionTable(ConnectionLimits limits, Socket socket)
    : m_limits(limits), m_socket(std::move(socket))
{}

ConnectionTable::~ConnectionTable()
{
    for (Conn *c : m_conns)
        delete c;
}

ConnectionTable::Conn *ConnectionTable::open(int fd, bool requestArrived, Clock::time_point now)
{
    auto *c = new Conn;
    c->fd = fd;
    // One whose request line came whole is a request already, not an idle connection to make
    // room with.
    c->phase = requestArrived ? Phase::Head : Phase::Waiting;
    c->deadline = now + m_limits.idle + m_limits.head;
    std::lock_guard lock(m_mutex);
    m_conns.insert(c);
    c->pos = m_withoutAccount.insert(m_withoutAccount.end(), c);
    c->listed = true;
    makeRoom(*c);
    return c;
}

void ConnectionTable::close(Conn *c)
{
    {
        std::lock_guard lock(m_mutex);
        m_conns.erase(c);
        unlist(*c);
        if (c->shut)
            --m_closing;
    }
    delete c;
}

// Connections that have not shown the account keep to their share and make room for the
// others: the oldest of them that is between requests goes first, else the oldest of all (a
// head that trickles). Only when every other connection has the account is the new one
// turned away. Connections being closed are not counted.
void ConnectionTable::makeRoom(Conn &newest)
{
    auto over = [&] {
        return m_withoutAccount.size() > m_limits.maxWithoutAccount ||
               m_conns.size() - m_closing > m_limits.maxConnections;
    };
    while (over()) {
        auto idle = std::find_if(m_withoutAccount.begin(), m_withoutAccount.end(),
                                 [](Conn *c) { return c->phase == Phase::Waiting; });
        Conn *victim = idle != m_withoutAccount.end() ? *idle
                       : !m_withoutAccount.empty()    ? m_withoutAccount.front()
                                                      : &newest;
        {
            std::lock_guard lock(victim->mutex);
            shutLocked(*victim);
        }
        if (victim == &newest)
            break;
    }
}

void ConnectionTable::shutLocked(Conn &c)
{
    unlist(c);
    c.shut = true;
    ++m_closing;
    m_socket.shut(c.fd);
}

void ConnectionTable::unlist(Conn &c)
{
    if (c.listed)
        m_withoutAccount.erase(c.pos);
    c.listed = false;
}

void ConnectionTable::to(Conn &c, Phase phase, Clock::time_point deadline)
{
    std::lock_guard lock(c.mutex);
    c.phase = phase;
    c.deadline = deadline;
    c.looked = false;
    // Only an answer sends a connection back to waiting.
    c.between = phase == Phase::Waiting;
}

void ConnectionTable::silentSince(Conn *c, Clock::time_point since)
{
    std::lock_guard lock(c->mutex);
    c->silentUntil = since + m_limits.idle;
}

void ConnectionTable::requestLine(Conn *c, Clock::time_point now)
{
    std::lock_guard lock(c->mutex);
    c->phase = Phase::Head;
    c->deadline = std::min(c->deadline, now + m_limits.head);
}

void ConnectionTable::accountShown(Conn *c)
{
    std::lock_guard lock(m_mutex);
    unlist(*c);
}

void ConnectionTable::bodyExpected(Conn *c, std::uint64_t length, Clock::time_point now)
{
    const auto perByte =
        std::chrono::duration<double>(double(length) / double(m_limits.bodyBytesPerSecond));
    to(*c, Phase::Body,
       now + m_limits.body + std::chrono::duration_cast<std::chrono::milliseconds>(perByte));
}

bool ConnectionTable::startWork(Conn *c)
{
    std::lock_guard lock(c->mutex);
    if (c->shut)
        return false;
    c->phase = Phase::Working;
    c->deadline = Clock::time_point::max();
    return true;
}

int ConnectionTable::sending(Conn *c, Clock::time_point now)
{
    to(*c, Phase::Sending, now + m_limits.writeStall);
    return ++c->answers;
}

void ConnectionTable::answered(Conn *c, Clock::time_point now)
{
    to(*c, Phase::Waiting, now + m_limits.idle + m_limits.head);
}

// Under both locks.
bool ConnectionTable::due(Conn &c, Sweep how, Clock::time_point now)
{
    const Phase phase = c.phase;
    if (how == Sweep::All ||
        (how == Sweep::Stopping &&
         (phase == Phase::Waiting || phase == Phase::Head || phase == Phase::Body)) ||
        (how == Sweep::HandingOver && phase == Phase::Waiting && c.between))
        return true;
    if (phase == Phase::Waiting && now >= c.silentUntil) {
        const auto received = m_socket.received ? m_socket.received(c.fd) : std::nullopt;
        if (received == std::uint64_t(0))
            return true;
        c.silentUntil = Clock::time_point::max();
    }
    if (phase != Phase::Sending)
        return now >= c.deadline;
    // An answer is cut only once nothing of it has moved for the whole stall: any byte that
    // reached the client since the last look starts the stall again.
    if (!c.looked) {
        c.looked = true;
        c.delivered = m_socket.delivered(c.fd);
        return false;
    }
    if (now < c.deadline)
        return false;
    const auto delivered = m_socket.delivered(c.fd);
    if (!delivered || delivered == c.delivered)
        return true;
    c.delivered = delivered;
    c.deadline = now + m_limits.writeStall;
    return false;
}

void ConnectionTable::refuse(Conn *c)
{
    std::lock_guard lock(m_mutex);
    std::lock_guard connLock(c->mutex);
    if (!c->shut)
        shutLocked(*c);
}

void ConnectionTable::sweep(Sweep how, Clock::time_point now)
{
    std::lock_guard lock(m_mutex);
    for (Conn *c : m_conns) {
        std::lock_guard connLock(c->mutex);
        if (!c->shut && due(*c, how, now))
            shutLocked(*c);
    }
}

std::size_t ConnectionTable::busy() const
{
    std::lock_guard lock(m_mutex);
    std::size_t n = 0;
    for (Conn *c : m_conns) {
        std::lock_guard connLock(c->mutex);
        n += !c->shut && !(c->phase == Phase::Waiting && c->between) ? 1 : 0;
    }
    return n;
}

std::size_t ConnectionTable::size() const
{
    std::lock_guard lock(m_mutex);
    return m_conns.size() - m_closing;
}

} // namespace srv::http
