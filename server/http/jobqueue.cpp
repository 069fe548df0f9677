#include "server/http/jobqueue.h"

namespace srv::http {

JobQueue::JobQueue(int workers, int spinners, std::chrono::microseconds spinTime)
    : m_spinners(spinners), m_spinTime(spinTime)
{
    m_workers.reserve(std::size_t(workers));
    for (int i = 0; i < workers; ++i) {
        Sleeper *me = m_sleepers.emplace_back(std::make_unique<Sleeper>()).get();
        m_workers.emplace_back([this, me] { work(*me); });
    }
}

JobQueue::~JobQueue()
{
    finish();
}

JobQueue::Sleeper *JobQueue::lastSleeper()
{
    if (m_sleeping.empty())
        return nullptr;
    Sleeper *s = m_sleeping.back();
    m_sleeping.pop_back();
    s->woken = true;
    return s;
}

void JobQueue::wake(Sleeper *s)
{
    if (s)
        s->wake.notify_one();
}

void JobQueue::push(Job *job)
{
    Sleeper *s = nullptr;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(job);
        ++m_queued;
        // The workers looking take one job each; a sleeping one is woken for the rest.
        if (m_jobs.size() > std::size_t(m_spinning))
            s = lastSleeper();
    }
    wake(s);
}

Job *JobQueue::next(Sleeper &me)
{
    std::unique_lock lock(m_mutex);
    bool looked = false;
    for (;;) {
        if (!m_jobs.empty()) {
            Job *job = m_jobs.front();
            m_jobs.pop_front();
            --m_queued;
            // Others were queued while no worker was woken for them (a looking worker was
            // counted on, and it took this one): the next worker goes on with them.
            Sleeper *other = m_jobs.empty() ? nullptr : lastSleeper();
            lock.unlock();
            wake(other);
            return job;
        }
        if (m_quit)
            return nullptr;
        if (!looked && m_spinning < m_spinners) {
            looked = true;
            ++m_spinning;
            lock.unlock();
            const auto until = std::chrono::steady_clock::now() + m_spinTime;
            while (m_queued.load(std::memory_order_relaxed) == 0 &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
            lock.lock();
            --m_spinning;
            continue;
        }
        me.woken = false;
        m_sleeping.push_back(&me);
        me.wake.wait(lock, [&] { return me.woken || m_quit; });
        if (!me.woken) // woken by the end: still listed
            std::erase(m_sleeping, &me);
        looked = false;
    }
}

void JobQueue::work(Sleeper &me)
{
    while (Job *job = next(me))
        job->run();
}

void JobQueue::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        for (Sleeper *s : m_sleeping)
            s->wake.notify_one(); // under the lock: a sleeper leaves the list only with it
    }
    for (auto &t : m_workers)
        if (t.joinable())
            t.join();
    m_workers.clear();
}

} // namespace srv::http
