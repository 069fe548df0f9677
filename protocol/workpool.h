#pragma once
// A fixed set of threads for the work around large replies: compressing their parts and
// freeing large answers and requests after they are sent. Requests never start threads of
// their own, however many large replies are made at once.
#include <cstddef>
#include <functional>
#include <memory>

namespace proto {

class WorkPool {
public:
    // The process's pool, started on first use.
    static WorkPool &shared();
    // Until the process holds this much more than the least it held after memory was given back,
    // the heap keeps what answers freed for the next ones: given back, each of them would
    // fault its pages in again, a good part of a report's time.
    static constexpr long KeptResidentBytes = 128L << 20;
    // Lets the heap keep what answers free for the next ones instead of handing it back to
    // the system at once (see giveBackMemory); for a server, at its start.
    static void keepFreedHeap();
    explicit WorkPool(std::size_t threads);
    ~WorkPool(); // runs what was posted, then joins
    WorkPool(const WorkPool &) = delete;
    WorkPool &operator=(const WorkPool &) = delete;

    std::size_t threads() const;
    // Runs `fn` later on one of the threads; the caller does not wait. Exceptions are dropped.
    void post(std::function<void()> fn);
    // Runs fn(0) .. fn(n - 1) and returns when all have run: the pool's free threads take
    // some, the calling thread takes the rest (so a busy pool only makes it slower). The first
    // exception of a part is thrown here once all have run.
    void runParallel(std::size_t n, const std::function<void(std::size_t)> &fn);

    // Frees `big` on the pool and then gives the freed memory back to the system.
    template <class T> void freeLater(T big)
    {
        auto owned = std::make_shared<T>(std::move(big));
        post([this, owned]() mutable {
            owned.reset();
            giveBackMemory();
        });
    }
    // Asks for free heap memory to be returned to the system, on the pool, when the process
    // has grown by more than KeptResidentBytes; a request made while one is waiting joins it.
    void giveBackMemory();
    // Returns free heap memory to the system now, on the calling thread (one thread at a time;
    // one that comes while another trims waits for that trim). For a bound that is about to be
    // passed: memory the heap keeps may be what holds it.
    void giveBackMemoryNow();
    // The process's resident memory, or 0 when it cannot be read.
    static long residentBytes();

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace proto
