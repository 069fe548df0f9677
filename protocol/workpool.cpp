#include "protocol/workpool.h"
#include "protocol/memoryallowance.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <malloc.h>
#include <mutex>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace proto {

namespace {

// Blocks up to this size come from the heap (the most the C library allows), and each thread's
// heap keeps this much free at its top.
constexpr int kHeapBlockBytes = 32 << 20;

} // namespace

long WorkPool::residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE *f = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

struct WorkPool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool quit = false;
    std::vector<std::thread> threads;
    std::atomic<bool> trimWaiting{false};
    std::atomic<long> residentAfterTrim{0};
    std::mutex trimming;

    // Under `trimming`.
    void trim()
    {
        malloc_trim(0);
        const long left = residentBytes();
        const long least = residentAfterTrim;
        residentAfterTrim = least == 0 ? left : std::min(least, left);
    }

    void run()
    {
        for (;;) {
            std::function<void()> fn;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return quit || !queue.empty(); });
                if (queue.empty())
                    return;
                fn = std::move(queue.front());
                queue.pop_front();
            }
            try {
                fn();
            } catch (...) {
            }
        }
    }
};

WorkPool &WorkPool::shared()
{
    // Never destroyed: work posted at exit may still be running in the pool's threads.
    static WorkPool *pool = new WorkPool(std::clamp(std::thread::hardware_concurrency(), 2u, 8u));
    return *pool;
}

WorkPool::WorkPool(std::size_t threads) : m(std::make_unique<State>())
{
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            m->threads.emplace_back([s = m.get()] { s->run(); });
        } catch (const std::system_error &) {
            break; // fewer threads; with none, post() runs the work itself
        }
    }
}

WorkPool::~WorkPool()
{
    {
        std::lock_guard lock(m->mutex);
        m->quit = true;
    }
    m->wake.notify_all();
    for (auto &t : m->threads)
        t.join();
}

std::size_t WorkPool::threads() const
{
    return m->threads.size();
}

void WorkPool::post(std::function<void()> fn)
{
    if (m->threads.empty()) {
        try {
            fn();
        } catch (...) {
        }
        return;
    }
    {
        std::lock_guard lock(m->mutex);
        m->queue.push_back(std::move(fn));
    }
    m->wake.notify_one();
}

void WorkPool::runParallel(std::size_t n, const std::function<void(std::size_t)> &fn)
{
    // Parts are claimed one by one; a helper that starts after all are claimed does nothing
    // (and never touches `fn`, which is gone by then).
    struct Run {
        const std::function<void(std::size_t)> *fn;
        std::size_t n;
        // The memory the parts take is the caller's request's.
        MemoryAllowance *allowance = nullptr;
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable allDone;
        std::size_t done = 0;

        std::exception_ptr error;

        void work()
        {
            MemoryAllowance::Scope scope(allowance);
            for (std::size_t i; (i = next.fetch_add(1)) < n;) {
                std::exception_ptr failed;
                try {
                    (*fn)(i);
                } catch (...) {
                    failed = std::current_exception();
                }
                std::lock_guard lock(mutex);
                if (failed && !error)
                    error = failed;
                if (++done == n)
                    allDone.notify_all();
            }
        }
    };
    if (n == 0)
        return;
    auto run = std::make_shared<Run>();
    run->fn = &fn;
    run->n = n;
    run->allowance = MemoryAllowance::current();
    const std::size_t helpers = std::min(n, threads() + 1) - 1;
    for (std::size_t i = 0; i < helpers; ++i)
        post([run] { run->work(); });
    run->work();
    std::unique_lock lock(run->mutex);
    run->allDone.wait(lock, [&] { return run->done == n; });
    if (run->error)
        std::rethrow_exception(run->error);
}

void WorkPool::keepFreedHeap()
{
    mallopt(M_MMAP_THRESHOLD, kHeapBlockBytes);
    mallopt(M_TRIM_THRESHOLD, kHeapBlockBytes);
}

void WorkPool::giveBackMemory()
{
    if (m->trimWaiting.exchange(true))
        return;
    post([s = m.get()] {
        s->trimWaiting = false;
        // Measured from the least a trim has left (the live data and caches), so that a server
        // holding more than the bound does not give back its working memory after each answer.
        // The least, not the last: a trim while other answers still held their memory would
        // set the mark high and keep their freed memory once they are done.
        if (residentBytes() > s->residentAfterTrim + KeptResidentBytes) {
            std::lock_guard lock(s->trimming);
            s->trim();
        }
    });
}

void WorkPool::giveBackMemoryNow()
{
    if (m->trimming.try_lock()) {
        std::lock_guard lock(m->trimming, std::adopt_lock);
        m->trim();
        return;
    }
    // Another thread trims: its trim is this one's.
    std::lock_guard lock(m->trimming);
}

} // namespace proto
