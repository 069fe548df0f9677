// Which I/O thread gets a new connection, and when a request is answered on its own I/O
// thread: never beside another connection, and no connection is given to a thread while it
// answers one itself.
#include "server/http/ioload.h"
#include "tests/common/testmain.h"
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using srv::http::IoLoad;

class TestIoLoad : public QObject {
    Q_OBJECT
private slots:
    void connectionsSpreadOverTheThreads();
    void onlyALoneConnectionIsAnsweredOnItsThread();
    void oneThreadIsLeftForNewConnections();
    void aThreadAnsweringGetsNoConnection();
    void newConnectionsNeverJoinAThreadAnswering();
};

void TestIoLoad::connectionsSpreadOverTheThreads()
{
    IoLoad load(4);
    std::vector<int> per(4);
    for (int i = 0; i < 12; ++i)
        ++per[std::size_t(load.assign())];
    QCOMPARE(per, (std::vector<int>{3, 3, 3, 3}));
    load.release(2);
    QCOMPARE(load.assign(), 2);
}

void TestIoLoad::onlyALoneConnectionIsAnsweredOnItsThread()
{
    IoLoad load(2);
    const int a = load.assign();
    QVERIFY(load.answerHere(a));
    load.answered(a);
    // A second connection on the same thread (the other thread has one already).
    const int b = load.assign();
    QVERIFY(b != a);
    QCOMPARE(load.assign(), a);
    QVERIFY(!load.answerHere(a));
    QVERIFY(load.answerHere(b));
    load.answered(b);
}

// With every other thread answering, the last one keeps taking connections.
void TestIoLoad::oneThreadIsLeftForNewConnections()
{
    IoLoad load(3);
    const int a = load.assign(), b = load.assign(), c = load.assign();
    QVERIFY(load.answerHere(a));
    QVERIFY(load.answerHere(b));
    QVERIFY(!load.answerHere(c));
    QCOMPARE(load.assign(), c);
    load.answered(a);
    load.answered(b);
}

void TestIoLoad::aThreadAnsweringGetsNoConnection()
{
    IoLoad load(3);
    const int busy = load.assign();
    QVERIFY(load.answerHere(busy));
    // Even though it has the fewest connections.
    for (int i = 0; i < 10; ++i)
        QVERIFY(load.assign() != busy);
    load.answered(busy);
    QCOMPARE(load.assign(), busy);
}

// Threads answering alone and connections arriving at once: whenever a thread answers a
// request itself, its connection is the only one it has.
void TestIoLoad::newConnectionsNeverJoinAThreadAnswering()
{
    constexpr int Threads = 4;
    IoLoad load(Threads);
    std::vector<int> mine(Threads);
    for (int t = 0; t < Threads; ++t)
        mine[std::size_t(t)] = load.assign();
    std::atomic<bool> done{false};
    std::atomic<int> answeredAlone{0};
    std::atomic<int> joined{0}; // connections given to a thread while it answered
    std::vector<std::atomic<bool>> answering(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            while (!done) {
                if (!load.answerHere(t))
                    continue;
                answering[std::size_t(t)] = true;
                ++answeredAlone;
                answering[std::size_t(t)] = false;
                load.answered(t);
            }
        });
    // Arrivals go on until the threads have had their chance too: on a busy machine they may
    // not have run at all in the first twenty thousand.
    std::thread arriving([&] {
        for (int i = 0; i < 20000 || (answeredAlone == 0 && i < 20000000); ++i) {
            const int t = load.assign();
            if (answering[std::size_t(t)])
                ++joined;
            load.release(t);
        }
        done = true;
    });
    arriving.join();
    for (auto &t : threads)
        t.join();
    QCOMPARE(joined.load(), 0);
    QVERIFY(answeredAlone > 0);
}

KTEST_APPLESS_MAIN(TestIoLoad)
#include "tst_ioload.moc"
