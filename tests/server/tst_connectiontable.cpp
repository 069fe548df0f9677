// The connection table without the network: each phase of a connection is given the time its
// deadline promises and no more, an answer is cut only when it stops moving, a stop closes
// what it does not wait for, and connections without the account keep to their share.
#include "server/http/connectiontable.h"
#include "tests/common/testmain.h"
#include <QTest>

#include <map>
#include <set>

using srv::http::Clock;
using srv::http::ConnectionLimits;
using srv::http::ConnectionTable;
using Phase = ConnectionTable::Phase;
using Sweep = ConnectionTable::Sweep;
using std::chrono::milliseconds;
using std::chrono::seconds;

Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(Sweep)

namespace {

// Sockets as numbers: which were closed, and what each has delivered.
struct FakeSockets {
    std::set<int> shut;
    std::map<int, std::uint64_t> delivered;

    ConnectionTable::Socket socket()
    {
        return {[this](int fd) { shut.insert(fd); },
                [this](int fd) -> std::optional<std::uint64_t> {
                    auto it = delivered.find(fd);
                    if (it == delivered.end())
                        return std::nullopt;
                    return it->second;
                }};
    }
};

// A connection brought to `phase` at `start`, as the HTTP side does it.
ConnectionTable::Conn *inPhase(ConnectionTable &table, int fd, Phase phase, Clock::time_point start,
                               std::uint64_t bodyLength = 1024)
{
    auto *c = table.open(fd, false, start);
    if (phase == Phase::Waiting)
        return c;
    table.requestLine(c, start);
    if (phase == Phase::Head)
        return c;
    table.accountShown(c);
    table.bodyExpected(c, bodyLength, start);
    if (phase == Phase::Body)
        return c;
    table.startWork(c);
    if (phase == Phase::Working)
        return c;
    table.sending(c, start);
    return c;
}

} // namespace

class TestConnectionTable : public QObject {
    Q_OBJECT
private slots:
    void deadlines_data();
    void deadlines();
    void answersAreCutOnlyWhenTheyStopMoving();
    void answersOfUnknownProgressHaveTheStall();
    void stopsCloseWhatTheyDoNotWaitFor_data();
    void stopsCloseWhatTheyDoNotWaitFor();
    void handOverClosesKeptConnections();
    void connectionsWithoutAccountKeepToTheirShare();
    void aClosedConnectionIsNotWorkedOn();
};

// The documented deadlines with the default limits: inside them nothing is closed, past them
// the connection is.
void TestConnectionTable::deadlines_data()
{
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<qint64>("bodyLength");
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<bool>("closed");
    QTest::newRow("between requests, 14 s") << Phase::Waiting << qint64(0) << 14000 << false;
    QTest::newRow("between requests, 16 s") << Phase::Waiting << qint64(0) << 16000 << true;
    QTest::newRow("head, 7 s") << Phase::Head << qint64(0) << 7000 << false;
    QTest::newRow("head, 11 s") << Phase::Head << qint64(0) << 11000 << true;
    QTest::newRow("1 KB body, 7 s") << Phase::Body << qint64(1024) << 7000 << false;
    QTest::newRow("1 KB body, 11 s") << Phase::Body << qint64(1024) << 11000 << true;
    QTest::newRow("10 MiB body, 19 s") << Phase::Body << qint64(10 << 20) << 19000 << false;
    QTest::newRow("10 MiB body, 21 s") << Phase::Body << qint64(10 << 20) << 21000 << true;
    QTest::newRow("being answered, an hour") << Phase::Working << qint64(0) << 3600000 << false;
}

void TestConnectionTable::deadlines()
{
    QFETCH(Phase, phase);
    QFETCH(qint64, bodyLength);
    QFETCH(int, afterMs);
    QFETCH(bool, closed);
    FakeSockets sockets;
    ConnectionTable table(ConnectionLimits{}, sockets.socket());
    const auto start = Clock::now();
    inPhase(table, 7, phase, start, std::uint64_t(bodyLength));
    table.sweep(Sweep::Deadlines, start + milliseconds(afterMs));
    QCOMPARE(sockets.shut.count(7), std::size_t(closed));
}

// A large answer to a slow link: as long as some bytes reach the client within each stall,
// it goes on for as long as it takes; once nothing moves for the stall it is cut.
void TestConnectionTable::answersAreCutOnlyWhenTheyStopMoving()
{
    FakeSockets sockets;
    ConnectionLimits limits;
    limits.writeStall = seconds(60);
    ConnectionTable table(limits, sockets.socket());
    const auto start = Clock::now();
    sockets.delivered[7] = 0;
    inPhase(table, 7, Phase::Sending, start);
    // Twenty minutes, 80 KB a second, looked at every 25 ms... every 10 s here.
    for (int s = 0; s <= 1200; s += 10) {
        sockets.delivered[7] = std::uint64_t(s) * 80000;
        table.sweep(Sweep::Deadlines, start + seconds(s));
        QVERIFY2(sockets.shut.empty(), qPrintable(QString("cut at %1 s").arg(s)));
    }
    // Then the client stops reading.
    for (int s = 1210; s <= 1300; s += 10)
        table.sweep(Sweep::Deadlines, start + seconds(s));
    QCOMPARE(sockets.shut.count(7), std::size_t(1));
}

// Where the system cannot tell what was delivered, the stall is the answer's whole time.
void TestConnectionTable::answersOfUnknownProgressHaveTheStall()
{
    FakeSockets sockets;
    ConnectionTable table(ConnectionLimits{}, sockets.socket());
    const auto start = Clock::now();
    inPhase(table, 7, Phase::Sending, start);
    table.sweep(Sweep::Deadlines, start + seconds(1));
    table.sweep(Sweep::Deadlines, start + seconds(59));
    QVERIFY(sockets.shut.empty());
    table.sweep(Sweep::Deadlines, start + seconds(61));
    QCOMPARE(sockets.shut.count(7), std::size_t(1));
}

// A stop waits for the requests already read (being answered, or their answers being sent)
// and closes the others at once: between requests, or with their head or body still coming.
// A hand-over to a successor program waits for every request under way.
void TestConnectionTable::stopsCloseWhatTheyDoNotWaitFor_data()
{
    QTest::addColumn<Sweep>("sweep");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<bool>("closed");
    for (auto [name, sweep] :
         {std::pair("stopping", Sweep::Stopping), std::pair("all", Sweep::All)}) {
        const bool all = sweep == Sweep::All;
        QTest::addRow("%s, between requests", name) << sweep << Phase::Waiting << true;
        QTest::addRow("%s, head coming", name) << sweep << Phase::Head << true;
        QTest::addRow("%s, body coming", name) << sweep << Phase::Body << true;
        QTest::addRow("%s, being answered", name) << sweep << Phase::Working << all;
        QTest::addRow("%s, answer being sent", name) << sweep << Phase::Sending << all;
    }
    // A hand-over closes only connections between two requests (handOverClosesKeptConnections):
    // the others' requests are served.
    for (Phase busy : {Phase::Head, Phase::Body, Phase::Working, Phase::Sending})
        QTest::addRow("handing over, phase %d", int(busy)) << Sweep::HandingOver << busy << false;
    // Nor one that has not yet sent its first request: it came before the other program.
    QTest::newRow("handing over, new connection") << Sweep::HandingOver << Phase::Waiting << false;
}

void TestConnectionTable::stopsCloseWhatTheyDoNotWaitFor()
{
    QFETCH(Sweep, sweep);
    QFETCH(Phase, phase);
    QFETCH(bool, closed);
    FakeSockets sockets;
    ConnectionTable table(ConnectionLimits{}, sockets.socket());
    const auto now = Clock::now();
    // A 256 MiB body has minutes left; the stop does not wait for them.
    inPhase(table, 7, phase, now, std::uint64_t(256) << 20);
    table.sweep(sweep, now);
    QCOMPARE(sockets.shut.count(7), std::size_t(closed));
    QCOMPARE(table.size(), std::size_t(closed ? 0 : 1));
}

// A hand-over closes a kept connection once its answer has gone, and waits for every other:
// busy() counts what it waits for.
void TestConnectionTable::handOverClosesKeptConnections()
{
    FakeSockets sockets;
    ConnectionTable table(ConnectionLimits{}, sockets.socket());
    const auto now = Clock::now();
    auto *kept = inPhase(table, 7, Phase::Sending, now);
    inPhase(table, 8, Phase::Body, now);
    inPhase(table, 9, Phase::Waiting, now);
    QCOMPARE(table.busy(), std::size_t(3));
    table.answered(kept, now);
    QCOMPARE(table.busy(), std::size_t(2));
    table.sweep(Sweep::HandingOver, now);
    QCOMPARE(sockets.shut.count(7), std::size_t(1));
    QCOMPARE(sockets.shut.count(8) + sockets.shut.count(9), std::size_t(0));
    // Its next request makes it busy again.
    auto *again = inPhase(table, 10, Phase::Sending, now);
    table.answered(again, now);
    table.requestLine(again, now);
    table.sweep(Sweep::HandingOver, now);
    QCOMPARE(sockets.shut.count(10), std::size_t(0));
    QCOMPARE(table.busy(), std::size_t(3));
}

// Beyond their share, connections without the account make room: the oldest between
// requests first, else the oldest; the ones with the account are never closed for them.
void TestConnectionTable::connectionsWithoutAccountKeepToTheirShare()
{
    FakeSockets sockets;
    ConnectionLimits limits;
    limits.maxConnections = 4;
    limits.maxWithoutAccount = 2;
    ConnectionTable table(limits, sockets.socket());
    const auto now = Clock::now();
    auto *logged = table.open(1, false, now);
    table.accountShown(logged);
    inPhase(table, 2, Phase::Head, now); // a head trickling, oldest
    table.open(3, false, now);           // between requests
    table.open(4, false, now);
    QCOMPARE(sockets.shut, (std::set<int>{3}));
    table.open(5, true, now); // its request line is there already
    QCOMPARE(sockets.shut, (std::set<int>{3, 4}));
    table.open(6, true, now);
    QCOMPARE(sockets.shut, (std::set<int>{2, 3, 4}));
    QVERIFY(!sockets.shut.count(1));
}

void TestConnectionTable::aClosedConnectionIsNotWorkedOn()
{
    FakeSockets sockets;
    ConnectionTable table(ConnectionLimits{}, sockets.socket());
    const auto now = Clock::now();
    auto *c = inPhase(table, 7, Phase::Body, now);
    table.sweep(Sweep::Stopping, now);
    QVERIFY(!table.startWork(c));
    table.close(c);
    QCOMPARE(table.size(), std::size_t(0));
}

KTEST_APPLESS_MAIN(TestConnectionTable)
#include "tst_connectiontable.moc"
