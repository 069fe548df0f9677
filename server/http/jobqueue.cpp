#include "server/http/jobqueue.h"

namespace srv::http {

JobQueue::JobQueue(int workers, int spinners, std::chrono::microseconds spinTime)
    : m_spinners(spinners), m_spinTime(spinTime)
{
    m_workers.reserve(std::size_t(workers));
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this] { work(); });
}

JobQueue::~JobQueue()
{
    finish();
}

void JobQueue::push(Job *job)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(job);
        ++m_queued;
        // The workers looking take one job each; a sleeping one is woken for the rest.
        wake = m_jobs.size() > std::size_t(m_spinning);
    }
    if (wake)
        m_ready.notify_one();
}

Job *JobQueue::next()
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
            const bool more = !m_jobs.empty();
            lock.unlock();
            if (more)
                m_ready.notify_one();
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
        m_ready.wait(lock);
        looked = false;
    }
}

void JobQueue::work()
{
    while (Job *job = next())
        job->run();
}

void JobQueue::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_ready.notify_all();
    for (auto &t : m_workers)
        if (t.joinable())
            t.join();
    m_workers.clear();
}

} // namespace srv::http
