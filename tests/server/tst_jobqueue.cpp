// The workers and their queue, without the network: a queued job never waits while a worker
// sleeps, every job runs once, and finishing runs what was queued.
#include "server/http/jobqueue.h"
#include "tests/common/testmain.h"
#include <QTest>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using srv::http::JobQueue;

namespace {

// Jobs that each wait until `size` of them are running at once: they all finish only when
// every one of them found a worker while the others were still running.
class Meeting {
public:
    explicit Meeting(int size) : m_size(size) {}

    class Guest final : public srv::http::Job {
    public:
        explicit Guest(Meeting &m) : m_meeting(m) {}
        void run() override { m_meeting.arrive(); }

    private:
        Meeting &m_meeting;
    };

    // True when all met; false when some never came (10 s, far beyond any scheduling delay).
    bool waitAll()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_left == m_size; });
    }

private:
    void arrive()
    {
        std::unique_lock lock(m_mutex);
        ++m_here;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_here >= m_size; });
        ++m_left;
        m_changed.notify_all();
    }

    const int m_size;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_here = 0;
    int m_left = 0;
};

class Counting final : public srv::http::Job {
public:
    void run() override { ++runs; }
    std::atomic<int> runs{0};
};

} // namespace

class TestJobQueue : public QObject {
    Q_OBJECT
private slots:
    void queuedJobsFindTheFreeWorkers_data();
    void queuedJobsFindTheFreeWorkers();
    void aQuietQueueKeepsToTheLastWorker();
    void everyJobRunsOnce();
    void finishRunsWhatIsQueued();
};

// As many jobs as workers, queued together, must all run at once. Workers that look for the
// next job before they sleep (long here, so that they surely are looking when the jobs come)
// take one each; the rest must wake the sleeping ones, whichever way the jobs are queued.
void TestJobQueue::queuedJobsFindTheFreeWorkers_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("spinners");
    QTest::newRow("3 workers, 2 looking") << 3 << 2;
    QTest::newRow("8 workers, 1 looking") << 8 << 1;
    QTest::newRow("4 workers, none looking") << 4 << 0;
}

void TestJobQueue::queuedJobsFindTheFreeWorkers()
{
    QFETCH(int, workers);
    QFETCH(int, spinners);
    // Kept beyond the queue: a job left waiting still runs when the queue finishes.
    std::vector<std::unique_ptr<Meeting>> meetings;
    std::vector<std::unique_ptr<Meeting::Guest>> guests;
    JobQueue queue(workers, spinners, std::chrono::milliseconds(300));
    // Between rounds the workers go back to looking, and then to sleep.
    for (int round = 0; round < 20; ++round) {
        meetings.push_back(std::make_unique<Meeting>(workers));
        for (int i = 0; i < workers; ++i) {
            guests.push_back(std::make_unique<Meeting::Guest>(*meetings.back()));
            queue.push(guests.back().get());
        }
        QVERIFY2(meetings.back()->waitAll(), qPrintable(QString("round %1").arg(round)));
    }
}

// One job at a time, with pauses: each should run on the worker that slept last, the one
// whose memory and caches are warm, not on each sleeping worker in turn.
void TestJobQueue::aQuietQueueKeepsToTheLastWorker()
{
    class Noting final : public srv::http::Job {
    public:
        void run() override
        {
            std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
            done.notify_all();
        }
        std::mutex mutex;
        std::condition_variable done;
        std::vector<std::thread::id> threads;
    } job;
    constexpr int Jobs = 30;
    JobQueue queue(4, 0);
    for (int i = 0; i < Jobs; ++i) {
        // Time for the worker to go back to sleep, even on a loaded machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.push(&job);
        std::unique_lock lock(job.mutex);
        QVERIFY(job.done.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return job.threads.size() == std::size_t(i + 1); }));
    }
    queue.finish();
    // Taken in turn, each of the four would have run about a quarter of them.
    const auto most = std::count(job.threads.begin(), job.threads.end(), job.threads.back());
    QVERIFY2(most >= Jobs * 2 / 3,
             qPrintable(QString("the last worker ran %1 of %2").arg(most).arg(Jobs)));
}

void TestJobQueue::everyJobRunsOnce()
{
    constexpr int Threads = 8;
    constexpr int PerThread = 5000;
    std::vector<Counting> jobs(Threads * PerThread);
    {
        JobQueue queue(4);
        std::vector<std::thread> pushers;
        for (int t = 0; t < Threads; ++t)
            pushers.emplace_back([&, t] {
                for (int i = 0; i < PerThread; ++i)
                    queue.push(&jobs[std::size_t(t * PerThread + i)]);
            });
        for (auto &p : pushers)
            p.join();
        queue.finish();
    }
    for (const auto &j : jobs)
        QCOMPARE(j.runs.load(), 1);
}

void TestJobQueue::finishRunsWhatIsQueued()
{
    std::vector<Counting> jobs(100);
    JobQueue queue(1, 0);
    Meeting blocker(2); // holds the only worker until the test joins the meeting
    Meeting::Guest first(blocker);
    queue.push(&first);
    for (auto &j : jobs)
        queue.push(&j);
    std::thread release([&] {
        Meeting::Guest test(blocker);
        test.run();
    });
    queue.finish();
    release.join();
    for (const auto &j : jobs)
        QCOMPARE(j.runs.load(), 1);
}

KTEST_APPLESS_MAIN(TestJobQueue)
#include "tst_jobqueue.moc"
