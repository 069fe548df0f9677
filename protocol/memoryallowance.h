#pragma once
// The memory one request may take while it is decoded and answered (its parameters, the
// datasets built from them, its reply's text and compression), counted against a bound that
// every request shares. The thread that serves a request sets it; work handed to other threads
// for that request carries it along. A thread without one (tests in-process, tools) is not
// bounded.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace proto {

// The bound would be passed: the request is refused with this text for the user.
class MemoryExhausted : public std::runtime_error {
public:
    MemoryExhausted();
};

class MemoryAllowance {
public:
    virtual ~MemoryAllowance() = default;
    // Takes n more bytes; false when the shared bound would be passed.
    virtual bool take(std::size_t n) = 0;
    // Gives back n bytes taken earlier and freed since. False: this allowance cannot, and
    // what it took stays counted until its request ends (a request short of memory is then
    // refused rather than run again).
    virtual bool giveBack(std::size_t n)
    {
        (void)n;
        return false;
    }
    // n more bytes taken are room not yet made (negative: room made since), see CountedRoom.
    virtual void roomAhead(std::ptrdiff_t n) { (void)n; }
    // Nobody waits for the request's answer any more (its client has gone): a take it cannot
    // make refuses it at once, and it neither waits for room nor runs again.
    virtual bool abandoned() const { return false; }

    // The allowance of the request this thread works for, or null.
    static MemoryAllowance *current();

    // Sets the calling thread's allowance for its lifetime.
    class Scope {
    public:
        explicit Scope(MemoryAllowance *allowance);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        MemoryAllowance *m_previous;
    };
};

// Takes n bytes from the current allowance; throws MemoryExhausted when they do not fit.
void takeMemory(std::size_t n);
// Gives back n bytes taken through takeMemory and freed since, when the allowance can.
void releaseMemory(std::size_t n);

// Room counted before it is made and written: n bytes taken (throws MemoryExhausted), known to
// the allowance as room not yet made until this ends. The server measures what the process
// holds beside the counted memory as its resident size less that memory: counted room not yet
// in the process would pass there for memory held beside it, and be given again meanwhile.
class CountedRoom {
public:
    explicit CountedRoom(std::size_t n);
    ~CountedRoom(); // the room is made
    CountedRoom(const CountedRoom &) = delete;
    CountedRoom &operator=(const CountedRoom &) = delete;

    // Brings room made at p (n bytes) into the process now, before it is written: a large
    // room takes a while to write, and the process would be measured in between.
    void made(void *p, std::size_t n);

private:
    MemoryAllowance *m_allowance;
    std::size_t m_ahead = 0;
};

// Gives `s` room for `want` bytes in all. The new buffer is counted before it is made (as
// CountedRoom) and the old one given back once it is freed; `counted` is what s's buffer is
// counted as.
void reserveCounted(std::string &s, std::size_t want, std::size_t &counted);

// Runs `attempt`, a request that only reads. When it runs short of memory (MemoryExhausted,
// which has freed all it held by the time it leaves `attempt`), what it took is given back and
// it runs again once there is room for it, one such request at a time. Throws MemoryExhausted
// when it would not fit even with the whole bound free (it ran short while no other request
// held memory), when it has waited about 30 s in all, when too many wait already, or once
// `stop` is set. Runs it once when the allowance cannot take memory back.
void runWhenRoom(const std::function<void()> &attempt, const std::atomic<bool> &stop);
// The waits of runWhenRoom look at their `stop` at once.
void wakeRoomWaits();
// How many times runWhenRoom ran a request again, since the process started.
std::uint64_t roomRetries();

// Takes what something that grows a little at a time holds (rows as they are read), in steps
// large enough for the allowance to refuse. The first step is taken once held (a look-up's rows
// take nothing); each one after is taken before what it holds is built, and stays room not yet
// made (see CountedRoom) until the next: what it holds by then is measured twice, never missed.
class GrowingTake {
public:
    GrowingTake() = default;
    ~GrowingTake();
    GrowingTake(const GrowingTake &) = delete;
    GrowingTake &operator=(const GrowingTake &) = delete;

    // n more bytes held; throws MemoryExhausted when the step they begin does not fit.
    void add(std::size_t n)
    {
        if (n <= m_room)
            m_room -= n;
        else
            next(n);
    }

private:
    void next(std::size_t n);
    static constexpr std::size_t Step = std::size_t(1) << 20;
    // What may still be held before the next take.
    std::size_t m_room = Step;
    bool m_taken = false;
    // The step the allowance counts as room not yet made.
    MemoryAllowance *m_allowance = nullptr;
    std::size_t m_ahead = 0;
};

} // namespace proto
