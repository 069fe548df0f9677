#pragma once
// The worker threads and the requests waiting for them. Nothing here knows about HTTP: the
// server hands it jobs, the tests count what runs.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace srv::http {

class Job {
public:
    virtual void run() = 0;

protected:
    ~Job() = default;
};

class JobQueue {
public:
    // Under load the next job comes within moments: `spinners` workers at most keep looking
    // for it for `spinTime` before they sleep, and a job handed to them wakes no thread.
    explicit JobQueue(int workers, int spinners = 2,
                      std::chrono::microseconds spinTime = std::chrono::microseconds(50));
    ~JobQueue();
    JobQueue(const JobQueue &) = delete;
    JobQueue &operator=(const JobQueue &) = delete;

    // Any thread. A job waits only while every worker has one: a worker that is free is
    // looking for it or is woken. The worker woken is the one that went to sleep last, so that
    // a quiet server's requests run on the thread whose memory and caches are still warm.
    void push(Job *job);
    // Runs the jobs queued, then ends the workers and joins them; push() must not follow.
    void finish();

private:
    struct Sleeper {
        std::condition_variable wake;
        bool woken = false;
    };

    Job *next(Sleeper &me);
    void work(Sleeper &me);
    // With the lock held: takes the worker that slept last off the list, if any sleeps; it is
    // woken by wake() once the lock is let go.
    Sleeper *lastSleeper();
    static void wake(Sleeper *s);

    const int m_spinners;
    const std::chrono::microseconds m_spinTime;
    std::mutex m_mutex;
    std::deque<Job *> m_jobs;
    std::vector<Sleeper *> m_sleeping; // the last to sleep at the back
    // One per worker, kept until the queue goes: a thread woken while it was ending is no
    // harm then.
    std::vector<std::unique_ptr<Sleeper>> m_sleepers;
    bool m_quit = false;
    int m_spinning = 0; // workers looking without the lock
    std::atomic<std::size_t> m_queued{0};
    std::vector<std::thread> m_workers;
};

} // namespace srv::http
