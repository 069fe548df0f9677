#pragma once
// What ends a client text (code 99) and how client texts share the processors. Client texts
// can spend a long time inside one step of SQLite (a function call on a large text, a sort),
// where SQLite's own progress handler does not look; so the progress handler, our own text
// functions and the text order all ask the same watch whether to go on.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

namespace srv {

using QueryClock = std::chrono::steady_clock;

// The moment a database stops client texts (max while it serves), shared by its connections.
using StopTime = std::atomic<QueryClock::rep>;

class QueryTurns;

// The limits of the client text running on one connection.
class QueryWatch {
public:
    explicit QueryWatch(std::shared_ptr<const StopTime> stop) : m_stop(std::move(stop)) {}

    void start(QueryClock::duration limit)
    {
        m_deadline = QueryClock::now() + limit;
        m_shortOfMemory = false;
    }
    void finish() { m_deadline = QueryClock::time_point::max(); }
    QueryClock::time_point deadline() const { return m_deadline; }
    // The server is stopping: its grace for running texts is over.
    bool stopped() const;
    // Its time limit is over, or the server stopped.
    bool expired() const { return stopped() || QueryClock::now() >= m_deadline; }
    // Whether the text may go on: false once expired, or once SQLite's heap is short for
    // client texts. Steps aside first when other texts wait for a turn and this one has had a
    // slice.
    bool proceed();
    // The text was stopped because SQLite's heap was short.
    bool shortOfMemory() const { return m_shortOfMemory; }

private:
    friend class QueryTurns;
    std::shared_ptr<const StopTime> m_stop;
    QueryClock::time_point m_deadline = QueryClock::time_point::max();
    bool m_shortOfMemory = false;
    QueryTurns *m_turns = nullptr; // while the text holds a place among them
    bool m_admitted = false;
    bool m_underWay = false;
    bool m_holdsTurn = false;
    bool m_granted = false;
    QueryClock::time_point m_turnStart;
};

// Counts the work of one long loop and asks the watch every so often.
class WorkMeter {
public:
    explicit WorkMeter(QueryWatch *watch) : m_watch(watch) {}
    // False: stop now.
    bool add(std::size_t units)
    {
        m_count += units;
        if (m_count < kEvery)
            return true;
        m_count = 0;
        return !m_watch || m_watch->proceed();
    }

private:
    static constexpr std::size_t kEvery = std::size_t(1) << 16;
    QueryWatch *m_watch;
    std::size_t m_count = 0;
};

// Client texts take turns: at most `running` run at once and at most `underWay` have begun
// (each may hold a large result). One that has run for a slice while others wait steps aside
// to the back of the line, so a short text never waits for long ones to end. Each text waits on
// the thread that serves its request, so no more than `waiting` wait beside those running: a
// text beyond them is refused at once, and the other requests always find threads free.
class QueryTurns {
public:
    enum class Entry { Granted, Full, Expired };

    QueryTurns(int running, int underWay, int waiting, QueryClock::duration slice)
        : m_maxRunning(running), m_maxUnderWay(underWay), m_maxAdmitted(running + waiting),
          m_slice(slice)
    {}
    // A place and a first turn. Full: too many texts run or wait already; Expired: the watch
    // expired first.
    Entry enter(QueryWatch &w);
    void leave(QueryWatch &w);
    // See QueryWatch::proceed.
    bool stepAsideIfDue(QueryWatch &w);
    // Waiters look at their watches again (a database began to stop).
    void wakeAll();
    int running() const;
    // How many texts may run or wait at once.
    int admits() const { return m_maxAdmitted; }

private:
    bool takeTurn(std::unique_lock<std::mutex> &lock, QueryWatch &w);
    void passTurn(QueryWatch &w);

    const int m_maxRunning;
    const int m_maxUnderWay;
    const int m_maxAdmitted;
    const QueryClock::duration m_slice;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_running = 0;
    int m_underWay = 0;
    int m_admitted = 0;
    std::deque<QueryWatch *> m_line;
    std::atomic<std::size_t> m_waiting{0};
};

// The turns all client texts of this process share.
QueryTurns &clientQueryTurns();

} // namespace srv
