#include "server/storage/querywatch.h"
#include "server/storage/sqliteheap.h"

#include <algorithm>

namespace srv {

namespace {

// Four texts run at once (each may keep a processor busy); four more may wait their turn in
// the middle of their work, holding what they have read so far. Sixteen may wait beside the
// running ones: a few users' screens and reports opening at once find a place, while texts
// never hold more than a third of the HTTP side's request threads.
constexpr int kRunning = 4;
constexpr int kUnderWay = 8;
constexpr int kWaiting = 16;
constexpr auto kSlice = std::chrono::milliseconds(100);

} // namespace

bool QueryWatch::stopped() const
{
    return m_stop &&
           QueryClock::now().time_since_epoch().count() >= m_stop->load(std::memory_order_relaxed);
}

bool QueryWatch::proceed()
{
    if (expired())
        return false;
    if (sqliteHeapShortForClientTexts()) {
        m_shortOfMemory = true;
        return false;
    }
    return !m_turns || m_turns->stepAsideIfDue(*this);
}

QueryTurns::Entry QueryTurns::enter(QueryWatch &w)
{
    std::unique_lock lock(m_mutex);
    if (w.expired())
        return Entry::Expired;
    if (m_admitted >= m_maxAdmitted)
        return Entry::Full;
    ++m_admitted;
    w.m_admitted = true;
    w.m_turns = this;
    const bool placed = m_changed.wait_until(
        lock, w.deadline(), [&] { return w.expired() || m_underWay < m_maxUnderWay; });
    if (!placed || w.expired())
        return Entry::Expired;
    ++m_underWay;
    w.m_underWay = true;
    return takeTurn(lock, w) ? Entry::Granted : Entry::Expired;
}

bool QueryTurns::takeTurn(std::unique_lock<std::mutex> &lock, QueryWatch &w)
{
    if (m_line.empty() && m_running < m_maxRunning) {
        ++m_running;
    } else {
        w.m_granted = false;
        m_line.push_back(&w);
        m_waiting = m_line.size();
        m_changed.wait_until(lock, w.deadline(), [&] { return w.m_granted || w.expired(); });
        if (!w.m_granted) {
            m_line.erase(std::find(m_line.begin(), m_line.end(), &w));
            m_waiting = m_line.size();
            return false;
        }
    }
    w.m_holdsTurn = true;
    w.m_turnStart = QueryClock::now();
    return true;
}

// Hands the turn of `w` to the first in line, or frees it.
void QueryTurns::passTurn(QueryWatch &w)
{
    w.m_holdsTurn = false;
    if (m_line.empty()) {
        --m_running;
        return;
    }
    m_line.front()->m_granted = true;
    m_line.pop_front();
    m_waiting = m_line.size();
    m_changed.notify_all();
}

bool QueryTurns::stepAsideIfDue(QueryWatch &w)
{
    if (m_waiting.load(std::memory_order_relaxed) == 0 ||
        QueryClock::now() - w.m_turnStart < m_slice)
        return true;
    std::unique_lock lock(m_mutex);
    if (m_line.empty() || !w.m_holdsTurn)
        return true;
    passTurn(w);
    return takeTurn(lock, w);
}

void QueryTurns::leave(QueryWatch &w)
{
    {
        std::lock_guard lock(m_mutex);
        if (w.m_holdsTurn)
            passTurn(w);
        if (w.m_underWay)
            --m_underWay;
        if (w.m_admitted)
            --m_admitted;
        w.m_underWay = false;
        w.m_admitted = false;
        w.m_turns = nullptr;
    }
    m_changed.notify_all();
}

void QueryTurns::wakeAll()
{
    // Taken and let go, so no waiter misses the news between its check and its wait.
    {
        std::lock_guard lock(m_mutex);
    }
    m_changed.notify_all();
}

int QueryTurns::running() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

QueryTurns &clientQueryTurns()
{
    static QueryTurns turns(kRunning, kUnderWay, kWaiting, kSlice);
    return turns;
}

} // namespace srv
