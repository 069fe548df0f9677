#include "protocol/memoryallowance.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace proto {

namespace {
thread_local MemoryAllowance *threadAllowance = nullptr;

using Clock = std::chrono::steady_clock;

// When the bound is reached, several large answers built at once have usually all come near
// it together, and whoever asks next is refused; all of them may be, after the memory was
// spent. Instead the request that holds the most waits a moment for room, and the others are
// refused at once: what they hold comes back, and the one furthest on is answered.
struct Holding {
    std::size_t taken = 0; // through takeMemory, less what was given back
    int threads = 0;       // working for the request now
    // Its last shortage: what it would have held, and whether the others held next to nothing.
    std::size_t wanted = 0;
    bool alone = false;
};
std::mutex holdersMutex;
// Under holdersMutex: the requests being worked for, and the one waiting with its threads.
std::unordered_map<const MemoryAllowance *, Holding> holders;
const MemoryAllowance *waiter = nullptr;
int waiting = 0;
constexpr auto WaitForRoom = std::chrono::seconds(2);
constexpr auto LookAgain = std::chrono::milliseconds(10);
// What the other requests hold when they hold less than this could not make room even for a
// step of rows (GrowingTake): a request short of memory beside them would be short alone.
constexpr std::size_t AloneBelow = std::size_t(1) << 20;
// Counted room of this size or more is known as not yet made until it is (see CountedRoom).
constexpr std::size_t LargeRoom = std::size_t(256) << 10;

// Under holdersMutex: what the requests other than `allowance` hold.
std::size_t othersHold(const MemoryAllowance &allowance)
{
    std::size_t others = 0;
    for (const auto &[other, holding] : holders)
        if (other != &allowance)
            others += holding.taken;
    return others;
}

void noteTaken(const MemoryAllowance &allowance, std::size_t n)
{
    std::lock_guard lock(holdersMutex);
    holders[&allowance].taken += n;
}

void noteShortage(const MemoryAllowance &allowance, std::size_t n)
{
    std::lock_guard lock(holdersMutex);
    Holding &mine = holders[&allowance];
    mine.wanted = mine.taken + n;
    mine.alone = othersHold(allowance) < AloneBelow;
}

// Whether `allowance` may wait for room: it holds the most, and no other request waits.
bool mayWait(const MemoryAllowance &allowance)
{
    std::lock_guard lock(holdersMutex);
    if (waiter && waiter != &allowance)
        return false;
    const std::size_t mine = holders[&allowance].taken;
    for (const auto &[other, holding] : holders)
        if (other != &allowance && holding.taken > mine)
            return false;
    waiter = &allowance;
    ++waiting;
    return true;
}

bool waitForRoom(MemoryAllowance &allowance, std::size_t n)
{
    if (!mayWait(allowance))
        return false;
    bool taken = false;
    const auto until = Clock::now() + WaitForRoom;
    while (!taken && !allowance.abandoned() && Clock::now() < until) {
        std::this_thread::sleep_for(LookAgain);
        taken = allowance.take(n);
    }
    std::lock_guard lock(holdersMutex);
    if (--waiting == 0)
        waiter = nullptr;
    return taken;
}

// --- requests that run again once there is room ---------------------------------------------

// How long a request waits in all, from its first shortage; how many may wait (each keeps a
// thread of the server); the pause after a run that fell short again, doubled each time.
constexpr auto Patience = std::chrono::seconds(30);
constexpr std::size_t MaxWaiting = 16;
constexpr auto FirstPause = std::chrono::milliseconds(50);
constexpr auto LongestPause = std::chrono::milliseconds(1600);

// The requests waiting to run again, in turn: the first one waits for room and then runs while
// the others wait behind it.
std::mutex lineMutex;
std::condition_variable lineChanged;
std::deque<const void *> line; // under lineMutex
std::atomic<std::uint64_t> reruns{0};

// Starts a run: what the request holds now stays with it whatever the run does.
std::size_t beginRun(const MemoryAllowance &allowance)
{
    std::lock_guard lock(holdersMutex);
    Holding &mine = holders[&allowance];
    mine.wanted = 0;
    mine.alone = false;
    return mine.taken;
}

// A run fell short; everything it took since `mark` is freed. Gives that back and returns the
// room the run wanted beyond `mark`, or nothing when the request cannot run again.
std::optional<std::size_t> endShortRun(MemoryAllowance &allowance, std::size_t mark)
{
    std::size_t spent = 0;
    Holding shortage;
    {
        std::lock_guard lock(holdersMutex);
        shortage = holders[&allowance];
        spent = shortage.taken > mark ? shortage.taken - mark : 0;
    }
    // Asked even with nothing to give: whether this allowance can give back at all.
    if (!allowance.giveBack(spent))
        return std::nullopt;
    {
        std::lock_guard lock(holdersMutex);
        holders[&allowance].taken -= spent;
    }
    if (shortage.alone)
        return std::nullopt;
    return shortage.wanted > mark ? shortage.wanted - mark : 0;
}

// Whether `need` bytes would fit now. While they are taken to see, the request is seen to hold
// them: one that runs short meanwhile is not alone.
bool roomFor(MemoryAllowance &allowance, std::size_t need)
{
    if (need == 0)
        return true;
    noteTaken(allowance, need);
    const bool fits = allowance.take(need) && allowance.giveBack(need);
    std::lock_guard lock(holdersMutex);
    holders[&allowance].taken -= need;
    return fits;
}

bool aloneNow(const MemoryAllowance &allowance)
{
    std::lock_guard lock(holdersMutex);
    return othersHold(allowance) < AloneBelow;
}

// A place in the line, first once the constructor returns, with room for `need` then. Throws
// MemoryExhausted when the wait is over first.
class LinePlace {
public:
    LinePlace(MemoryAllowance &allowance, std::size_t need, Clock::time_point until,
              const std::atomic<bool> &stop)
    {
        std::unique_lock lock(lineMutex);
        if (line.size() >= MaxWaiting)
            throw MemoryExhausted();
        line.push_back(this);
        auto over = [&] { return stop.load() || allowance.abandoned() || Clock::now() >= until; };
        lineChanged.wait_until(lock, until, [&] { return stop.load() || line.front() == this; });
        // No room while the others hold next to nothing, for as long as a request that holds
        // the most waits for room: the request would not fit with the whole bound free.
        const auto never = Clock::time_point::max();
        auto aloneSince = never;
        bool hopeless = false;
        while (!hopeless && !over() && !roomFor(allowance, need)) {
            const auto now = Clock::now();
            if (!aloneNow(allowance))
                aloneSince = never;
            else if (aloneSince == never)
                aloneSince = now;
            hopeless = aloneSince != never && now - aloneSince >= WaitForRoom;
            if (!hopeless)
                lineChanged.wait_for(lock, LookAgain, [&] { return stop.load(); });
        }
        if (hopeless || over()) {
            leave(lock);
            throw MemoryExhausted();
        }
    }
    ~LinePlace()
    {
        std::unique_lock lock(lineMutex);
        leave(lock);
    }
    LinePlace(const LinePlace &) = delete;
    LinePlace &operator=(const LinePlace &) = delete;

private:
    void leave(std::unique_lock<std::mutex> &lock)
    {
        line.erase(std::find(line.begin(), line.end(), this));
        lock.unlock();
        lineChanged.notify_all();
    }
};

// Waits `pause`; false when the wait is over first.
bool pauseFor(Clock::duration pause, Clock::time_point until, const std::atomic<bool> &stop)
{
    std::unique_lock lock(lineMutex);
    lineChanged.wait_until(lock, std::min(Clock::now() + pause, until),
                           [&] { return stop.load(); });
    return !stop.load() && Clock::now() < until;
}

} // namespace

MemoryExhausted::MemoryExhausted()
    : std::runtime_error("O servidor está sem memória livre para este pedido agora. Tente de "
                         "novo em instantes.")
{}

MemoryAllowance *MemoryAllowance::current()
{
    return threadAllowance;
}

MemoryAllowance::Scope::Scope(MemoryAllowance *allowance) : m_previous(threadAllowance)
{
    threadAllowance = allowance;
    if (allowance) {
        std::lock_guard lock(holdersMutex);
        ++holders[allowance].threads;
    }
}

MemoryAllowance::Scope::~Scope()
{
    if (MemoryAllowance *allowance = threadAllowance) {
        std::lock_guard lock(holdersMutex);
        const auto it = holders.find(allowance);
        if (it != holders.end() && --it->second.threads == 0)
            holders.erase(it);
    }
    threadAllowance = m_previous;
}

void takeMemory(std::size_t n)
{
    MemoryAllowance *allowance = threadAllowance;
    if (!allowance)
        return;
    if (!allowance->take(n) && (allowance->abandoned() || !waitForRoom(*allowance, n))) {
        noteShortage(*allowance, n);
        throw MemoryExhausted();
    }
    noteTaken(*allowance, n);
}

void releaseMemory(std::size_t n)
{
    MemoryAllowance *allowance = threadAllowance;
    if (!allowance || n == 0 || !allowance->giveBack(n))
        return;
    std::lock_guard lock(holdersMutex);
    holders[allowance].taken -= n;
}

CountedRoom::CountedRoom(std::size_t n) : m_allowance(threadAllowance)
{
    takeMemory(n);
    // A small room is written at once: a look-up's reply tells the allowance nothing.
    if (m_allowance && n >= LargeRoom) {
        m_ahead = n;
        m_allowance->roomAhead(std::ptrdiff_t(n));
    }
}

CountedRoom::~CountedRoom()
{
    if (m_ahead)
        m_allowance->roomAhead(-std::ptrdiff_t(m_ahead));
}

void CountedRoom::made(void *p, std::size_t n)
{
    if (!m_ahead || n == 0)
        return;
    static const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    auto *const room = static_cast<char *>(p);
    const std::size_t offset = reinterpret_cast<std::uintptr_t>(room) & (page - 1);
    if (madvise(room - offset, n + offset, MADV_POPULATE_WRITE) == 0)
        return;
    // A system without that advice: a byte written in each page (the room holds nothing yet).
    auto *const bytes = static_cast<volatile char *>(room);
    for (std::size_t at = 0; at < n; at += page)
        bytes[at] = 0;
    bytes[n - 1] = 0;
}

GrowingTake::~GrowingTake()
{
    if (m_ahead)
        m_allowance->roomAhead(-std::ptrdiff_t(m_ahead));
}

void GrowingTake::next(std::size_t n)
{
    // What is held and not yet taken (the first step, or what passed the last), and a step.
    const std::size_t held = n - m_room + (m_taken ? 0 : Step);
    takeMemory(held + Step);
    m_taken = true;
    m_room = Step;
    MemoryAllowance *allowance = threadAllowance;
    if (!allowance)
        return;
    if (m_ahead)
        m_allowance->roomAhead(-std::ptrdiff_t(m_ahead));
    m_allowance = allowance;
    m_ahead = Step;
    allowance->roomAhead(std::ptrdiff_t(Step));
}

void reserveCounted(std::string &s, std::size_t want, std::size_t &counted)
{
    if (want <= s.capacity())
        return;
    {
        CountedRoom room(want);
        std::string bigger;
        bigger.reserve(want);
        bigger.append(s);
        room.made(bigger.data() + bigger.size(), bigger.capacity() - bigger.size());
        s.swap(bigger);
    }
    releaseMemory(counted);
    counted = want;
}

void runWhenRoom(const std::function<void()> &attempt, const std::atomic<bool> &stop)
{
    MemoryAllowance *allowance = threadAllowance;
    if (!allowance) {
        attempt();
        return;
    }
    std::optional<Clock::time_point> until; // from the first shortage
    std::size_t need = 0;
    Clock::duration pause = FirstPause;
    for (;;) {
        // A run again holds the first place in the line until it ends.
        std::optional<LinePlace> place;
        if (until) {
            place.emplace(*allowance, need, *until, stop);
            ++reruns;
        }
        const std::size_t mark = beginRun(*allowance);
        try {
            attempt();
            return;
        } catch (const MemoryExhausted &) {
            const std::optional<std::size_t> wanted = endShortRun(*allowance, mark);
            if (!wanted || stop.load() || allowance->abandoned())
                throw;
            need = *wanted;
            if (place) {
                // Fell short again: the others in line go first for a while.
                place.reset();
                if (!pauseFor(pause, *until, stop))
                    throw;
                pause = std::min<Clock::duration>(pause * 2, LongestPause);
            } else {
                until = Clock::now() + Patience;
            }
        }
    }
}

void wakeRoomWaits()
{
    {
        std::lock_guard lock(lineMutex);
    }
    lineChanged.notify_all();
}

std::uint64_t roomRetries()
{
    return reruns.load();
}

} // namespace proto
