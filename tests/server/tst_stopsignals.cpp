// The server's stop signals, taken in this very process: a stop that comes before the server is
// known, or after it has handed over to the program of an update, is not lost.
#include "server/http/httpserver.h"
#include "server/stopsignals.h"
#include "tests/common/testmain.h"
#include <QDir>
#include <QTest>

#include <chrono>
#include <csignal>
#include <future>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

class TestStopSignals : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void aStopIsKeptUntilThereIsSomethingToStop();

private:
    pid_t m_signalThread = 0;
};

namespace {

QStringList threads()
{
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

void TestStopSignals::initTestCase()
{
    // The thread that takes the signals is the one this starts. The test's signals go to it
    // alone: the threads the test program started before do not block them.
    const QStringList before = threads();
    srv::StopSignals::instance();
    for (const QString &t : threads())
        if (!before.contains(t))
            m_signalThread = t.toInt();
    QVERIFY(m_signalThread > 0);
}

// The stop comes while the program still opens its database: the server it then serves, and the
// program it hands over to later, are stopped as soon as they are known.
void TestStopSignals::aStopIsKeptUntilThereIsSomethingToStop()
{
    srv::StopSignals &stops = srv::StopSignals::instance();
    QVERIFY(!stops.stopAsked());
    QCOMPARE(::syscall(SYS_tgkill, ::getpid(), m_signalThread, SIGTERM), 0L);
    QTRY_VERIFY(stops.stopAsked());

    srv::HttpServer http;
    QVERIFY(http.bind("127.0.0.1", 0) > 0);
    stops.watch(&http, nullptr, nullptr);
    auto serving = std::async(std::launch::async, [&] { return http.listen(); });
    QCOMPARE(serving.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    QVERIFY(serving.get());
    stops.watch(nullptr, nullptr, nullptr);

    // A program that takes SIGTERM as programs do when started from a shell.
    pid_t successor = 0;
    char sleep[] = "sleep";
    char seconds[] = "30";
    char *argv[] = {sleep, seconds, nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    const int spawned = ::posix_spawnp(&successor, "sleep", nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    QCOMPARE(spawned, 0);
    stops.passOnTo(successor);
    int status = 0;
    QCOMPARE(::waitpid(successor, &status, 0), successor);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    stops.passOnTo(0);
}

KTEST_GUILESS_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
