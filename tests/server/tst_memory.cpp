// The server program gives memory back after a large answer: its resident size returns near
// where it was instead of staying at the answer's peak. What an answer holds counts against the
// request's memory allowance, before it is held; a query that runs short of memory beside
// others runs again once they are done, and nothing else does.
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

#include "server/http/httpserver.h"
#include "tests/server/basicauth.h"
#include "tests/server/rawsocket.h"
#include <poll.h>

#include "protocol/memoryallowance.h"
#include "protocol/workpool.h"
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace proto;

namespace {

// A figure of /proc/<pid>/status in MB: VmRSS (resident now) or VmHWM (resident at its peak).
long statusMb(qint64 pid, const QByteArray &key)
{
    QFile f(QString("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLong() / 1024;
    return -1;
}

// One request's share of a bound, as the HTTP side gives each request one; the bound is the
// request's own unless one is shared. What it took is given back when it ends.
class BoundedAllowance final : public MemoryAllowance {
public:
    explicit BoundedAllowance(std::size_t bound, std::atomic<std::size_t> *shared = nullptr)
        : m_bound(bound), m_shared(shared ? shared : &m_own)
    {}
    ~BoundedAllowance() override { *m_shared -= m_taken; }
    bool take(std::size_t n) override
    {
        std::size_t now = m_shared->load();
        do {
            if (now + n > m_bound) {
                ++m_refused;
                if (m_onRefusal)
                    m_onRefusal(m_refused);
                return false;
            }
        } while (!m_shared->compare_exchange_weak(now, now + n));
        m_taken += n;
        m_peak = std::max(m_peak.load(), m_taken.load());
        return true;
    }
    bool giveBack(std::size_t n) override
    {
        *m_shared -= n;
        m_taken -= n;
        return true;
    }
    std::size_t taken() const { return m_taken; }
    // The most it held at once.
    std::size_t peak() const { return m_peak; }
    // Called with the count of refusals so far at each one.
    void onRefusal(std::function<void(int)> f) { m_onRefusal = std::move(f); }

private:
    const std::size_t m_bound;
    std::atomic<std::size_t> m_own{0};
    std::atomic<std::size_t> *m_shared;
    std::atomic<std::size_t> m_taken{0};
    std::atomic<std::size_t> m_peak{0};
    std::atomic<int> m_refused{0};
    std::function<void(int)> m_onRefusal;
};

// Another request being served, holding memory from the same bound until let go.
class Neighbour {
public:
    Neighbour(std::size_t bound, std::atomic<std::size_t> &shared, std::size_t holds)
        : m_thread([this, bound, &shared, holds] {
              BoundedAllowance allowance(bound, &shared);
              MemoryAllowance::Scope scope(&allowance);
              takeMemory(holds);
              std::unique_lock lock(m_mutex);
              m_holding = true;
              m_changed.notify_all();
              m_changed.wait(lock, [&] { return m_letGo; });
          })
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_holding; });
    }
    ~Neighbour()
    {
        letGo();
        m_thread.join();
    }
    void letGo()
    {
        std::lock_guard lock(m_mutex);
        m_letGo = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    bool m_letGo = false;
    std::thread m_thread;
};

// "Resposta" of an event answered as the HTTP side answers it, within `allowance`.
QString framedResposta(TestServer &ts, std::string_view event, const Params &in,
                       MemoryAllowance &allowance)
{
    MemoryAllowance::Scope scope(&allowance);
    const std::string body = ts.server().framedReply(GroupGeral, event, in);
    const Params out =
        decodeParams(unframeReply(body), *findEvent(GroupGeral, event), Direction::Out);
    return QString::fromStdString(out.at("Resposta").toString());
}

// The most `in` holds at once, asked alone.
std::size_t heldAlone(TestServer &ts, const Params &in)
{
    BoundedAllowance unbounded(SIZE_MAX);
    const QString resposta = framedResposta(ts, EvConsulta, in, unbounded);
    return resposta.isEmpty() ? unbounded.peak() : 0;
}

// The answers of `count` calls made at once, each on a thread of its own.
QStringList atOnce(int count, const std::function<QString()> &call)
{
    QStringList answers;
    std::mutex mutex;
    std::vector<std::thread> calls;
    for (int i = 0; i < count; ++i)
        calls.emplace_back([&] {
            const QString r = call();
            std::lock_guard lock(mutex);
            answers << r;
        });
    for (auto &t : calls)
        t.join();
    return answers;
}

Params sql(const std::string &select)
{
    return {{"Flag", FlagSQL}, {"Filtro", select}, {"Usuario", "ADMIN"}};
}

std::string numbers(int count)
{
    return "with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
           std::to_string(count) + ") select x from c";
}

// Groups to save, numbered from 1, as many as their text takes `rows` rows.
Params gravaGrupos(int rows)
{
    Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("T06_NumGrupo", FieldType::Integer);
    ds.addField("T06_Grupo", FieldType::String, 40);
    for (int i = 1; i <= rows; ++i)
        ds.rows.push_back({std::int64_t(i), "GRUPO " + std::to_string(i)});
    return {{"Flag", FlagGrupos}, {"Tabela", toJson(ds)}, {"Usuario", "1"}, {"Rotina", "Teste"}};
}

} // namespace

class TestMemory : public QObject {
    Q_OBJECT
private slots:
    void largeAnswersGiveMemoryBack();
    void answerRowsCountAgainstTheAllowance();
    void requestLargerThanTheBoundIsNotRunAgain();
    void onlyQueriesRunAgain_data();
    void onlyQueriesRunAgain();
    void largeAnswersAtOnceAreAllAnswered();
    void largeAnswersAtOnceThroughTheServerAreAllAnswered();
    void replyTextIsCountedBeforeItIsWritten_data();
    void replyTextIsCountedBeforeItIsWritten();
    void answersWaitingForSlowReadersKeepToTheBound();
    void smallCallsAfterSlowReadersLeaveAreAnswered();
};

void TestMemory::largeAnswersGiveMemoryBack()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizers' allocators keep freed memory on purpose");
#endif
    ServerProcess sp;
    VERIFY_RUNNING(sp);
    const qint64 pid = sp.processId();
    const long before = statusMb(pid, "VmRSS");
    QVERIFY(before > 0);
    // A result of a few hundred MB in memory, written and compressed into its answer.
    auto out = sp.call(GroupGeral, EvConsulta,
                       {{"Flag", FlagSQL},
                        {"Filtro", "with recursive c(x) as (select 1 union all select x + 1 from c"
                                   " where x < 1200000) select x, 'MATERIAL DE CONSUMO ' || x"
                                   " from c"},
                        {"Usuario", "ADMIN"}});
    QVERIFY2(out["Resposta"].toString().empty(), out["Resposta"].toString().c_str());
    // Measured against this process's own figures, not a fixed size: what it grew by for the
    // answer, and what it keeps of that growth afterwards.
    const long grown = statusMb(pid, "VmHWM") - before;
    QVERIFY2(grown > before,
             qPrintable(QString("%1 MB before, grew by %2 MB").arg(before).arg(grown)));
    // Given back on the server's own threads, shortly after the answer: at most a tenth of
    // the growth stays, or what the server keeps for the next answers (well below the growth).
    const long kept = std::max(before + grown / 10, WorkPool::KeptResidentBytes >> 20);
    QVERIFY(grown > 2 * kept);
    long after = statusMb(pid, "VmRSS");
    for (int i = 0; i < 100 && after > kept; ++i) {
        QTest::qWait(100);
        after = statusMb(pid, "VmRSS");
    }
    QVERIFY2(after <= kept, qPrintable(QString("%1 MB before, %2 MB at the peak, %3 MB after")
                                           .arg(before)
                                           .arg(before + grown)
                                           .arg(after)));
}

void TestMemory::answerRowsCountAgainstTheAllowance()
{
    TestServer ts;
    // A million rows of one number: their text and its compression take a few MB, the rows
    // themselves (a row and a value each) several times that.
    constexpr std::size_t kRows = 1000000;
    const Params select = sql(numbers(int(kRows)));
    BoundedAllowance small(std::size_t(32) << 20);
    QCOMPARE(framedResposta(ts, EvConsulta, select, small), QString(MemoryExhausted().what()));
    BoundedAllowance ample(std::size_t(512) << 20);
    QCOMPARE(framedResposta(ts, EvConsulta, select, ample), QString());
    QVERIFY2(ample.taken() >= kRows * (sizeof(std::vector<Value>) + sizeof(Value)),
             qPrintable(QString("%1 MB taken").arg(ample.taken() >> 20)));
}

// A query that runs short of memory while no other request holds any would not fit with the
// whole bound free: it is refused with the reason, and not run again to find that out.
void TestMemory::requestLargerThanTheBoundIsNotRunAgain()
{
    TestServer ts;
    const std::uint64_t retriesBefore = roomRetries();
    BoundedAllowance small(std::size_t(16) << 20);
    QCOMPARE(framedResposta(ts, EvConsulta, sql(numbers(1000000)), small),
             QString(MemoryExhausted().what()));
    QCOMPARE(roomRetries(), retriesBefore);
}

void TestMemory::onlyQueriesRunAgain_data()
{
    QTest::addColumn<bool>("query");
    QTest::addColumn<bool>("stopping");
    QTest::addColumn<bool>("answered");
    QTest::newRow("Consulta: runs again, answered") << true << false << true;
    QTest::newRow("Consulta, server stopping: refused") << true << true << false;
    QTest::newRow("Grava: refused") << false << false << false;
}

// A request that fits within the bound alone but runs short beside another one: a query gives
// back what it took and runs again once the other lets go, unless the server is stopping; a
// save is refused, and never runs again even once the memory is there.
void TestMemory::onlyQueriesRunAgain()
{
    QFETCH(bool, query);
    QFETCH(bool, stopping);
    QFETCH(bool, answered);
    TestServer ts;
    const Params select = sql(numbers(200000));
    const std::size_t alone = heldAlone(ts, select);
    QVERIFY(alone > 0);
    // A save whose rows take about half as much again as the query, alone.
    Params grava = gravaGrupos(1000);
    {
        BoundedAllowance unbounded(SIZE_MAX);
        MemoryAllowance::Scope scope(&unbounded);
        datasetFromJson(grava.at("Tabela").toString());
        const std::size_t rows = alone * 3 / 2 / std::max<std::size_t>(1, unbounded.peak() / 1000);
        grava = gravaGrupos(int(rows));
    }
    if (stopping)
        ts.server().stopQueries();
    // Beside the other request there is room for half the query.
    std::atomic<std::size_t> shared{0};
    const std::size_t bound = alone * 5 / 2;
    Neighbour other(bound, shared, alone * 2);
    BoundedAllowance allowance(bound, &shared);
    // Refused once it ran short; refused again only while it waits for room to run again.
    allowance.onRefusal([&](int refusals) {
        if (refusals >= 2)
            other.letGo();
    });
    const std::uint64_t retriesBefore = roomRetries();
    const QString resposta =
        framedResposta(ts, query ? EvConsulta : EvGrava, query ? select : grava, allowance);
    other.letGo();
    if (answered) {
        QCOMPARE(resposta, QString());
        return;
    }
    QCOMPARE(roomRetries(), retriesBefore);
    // A stopping server may refuse the query itself first.
    if (!stopping)
        QCOMPARE(resposta, QString(MemoryExhausted().what()));
    QVERIFY(!resposta.isEmpty());
}

// Three answers, each within the bound but not all three at once, built together: all are
// answered.
void TestMemory::largeAnswersAtOnceAreAllAnswered()
{
    TestServer ts;
    const Params select = sql(numbers(1000000));
    const std::size_t alone = heldAlone(ts, select);
    QVERIFY(alone > 0);
    std::atomic<std::size_t> shared{0};
    const std::size_t bound = alone * 5 / 2;
    const QStringList answers = atOnce(3, [&] {
        BoundedAllowance a(bound, &shared);
        return framedResposta(ts, EvConsulta, select, a);
    });
    QVERIFY2(answers.count(QString()) == 3, qPrintable(answers.join(" | ")));
}

// The same through the server program, on connections of their own, with answers that
// together hold more than its bound.
void TestMemory::largeAnswersAtOnceThroughTheServerAreAllAnswered()
{
    ServerProcess sp;
    VERIFY_RUNNING(sp);
    // About 114 MB of text each, and several hundred MB held while it is made.
    const Params select = sql("with recursive c(x) as (select 1 union all select x + 1 from c"
                              " where x < 1000000) select x, 'MATERIAL DE CONSUMO MATERIAL DE"
                              " CONSUMO MATERIAL DE CONSUMO MATERIAL DE CONSUMO MATERIAL DE"
                              " CONSUMO ' || x from c");
    const QStringList answers = atOnce(3, [&] {
        try {
            Client client(sp.clientConfig());
            return QString::fromStdString(
                client.call(GroupGeral, EvConsulta, select).at("Resposta").toString());
        } catch (const std::exception &e) {
            return QString(e.what());
        }
    });
    QVERIFY2(answers.count(QString()) == 3, qPrintable(answers.join(" | ")));
}

void TestMemory::replyTextIsCountedBeforeItIsWritten_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("textBytes");
    QTest::addColumn<char>("fill");
    // Texts of about 48 MB.
    QTest::newRow("written on one thread") << 500 << 100000 << 'x';
    QTest::newRow("written on several threads") << 10000 << 5000 << 'x';
    // Escaped twice (inside "Tabela"), a quote takes four times what the rows hold.
    QTest::newRow("texts to escape") << 10000 << 1250 << '"';
}

// A reply's text is counted before it is written: one that does not fit is refused before the
// memory is spent, and one that fits never holds more than it counted.
void TestMemory::replyTextIsCountedBeforeItIsWritten()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("the sanitizers' allocators keep freed memory on purpose");
#endif
    QFETCH(int, rows);
    QFETCH(int, textBytes);
    QFETCH(char, fill);
    Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("N", FieldType::Integer);
    ds.addField("Texto", FieldType::String, textBytes);
    for (int i = 0; i < rows; ++i)
        ds.rows.push_back({std::int64_t(i), std::string(std::size_t(textBytes), fill)});
    const std::string expected = encodeQueryReply(ds, {});
    const std::size_t textMb = expected.size() >> 20;
    const qint64 pid = QCoreApplication::applicationPid();
    // From here the peak resident size counts again from the size now.
    auto restartPeak = [] {
        QFile f("/proc/self/clear_refs");
        return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
    };

    Dataset copy = ds;
    BoundedAllowance small(std::size_t(16) << 20);
    long before = statusMb(pid, "VmRSS");
    QVERIFY(restartPeak());
    {
        MemoryAllowance::Scope scope(&small);
        QVERIFY_THROWS_EXCEPTION(MemoryExhausted, frameQueryReply(std::move(copy)));
    }
    long grown = statusMb(pid, "VmHWM") - before;
    QVERIFY2(std::size_t(grown) < textMb / 4,
             qPrintable(QString("grew by %1 MB for a text of %2 MB").arg(grown).arg(textMb)));

    copy = ds;
    BoundedAllowance ample(std::size_t(2) << 30);
    std::string frame;
    before = statusMb(pid, "VmRSS");
    QVERIFY(restartPeak());
    {
        MemoryAllowance::Scope scope(&ample);
        frame = frameQueryReply(std::move(copy));
    }
    grown = statusMb(pid, "VmHWM") - before;
    // Beside what it counted: rows written a few at a time, and the allocator's own.
    const long counted = long(ample.peak() >> 20);
    QVERIFY2(grown <= counted + 8,
             qPrintable(QString("grew by %1 MB, counted %2 MB").arg(grown).arg(counted)));
    QVERIFY(unframeReply(frame) == expected);
}

namespace {

// Eighty clients that ask for an answer of about 9.5 MB each and never read it; closing them is
// the clients going away.
class UnreadAnswers {
public:
    explicit UnreadAnswers(int port)
    {
        // Numbers that compress little.
        const std::string body = encodeParams(
            sql("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 450000) "
                "SELECT x * 2654435761 % 4294967291 AS a, x * 40503 % 2147483647 AS b, "
                "x * 69069 % 1000000007 AS d, x * 1103515245 % 2147483648 AS e FROM c"));
        const std::string request =
            "POST /" + std::string(GroupGeral) + "/" + std::string(EvConsulta) +
            " HTTP/1.1\r\nHost: x\r\nAuthorization: " + GoodAccount +
            "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        for (int i = 0; i < 80; ++i) {
            const int fd = connectTo(port);
            if (fd < 0)
                return;
            const int small = 4096;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            m_readers.push_back({fd, POLLIN, 0});
            if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
                return;
        }
        m_sent = true;
    }
    ~UnreadAnswers() { goAway(); }

    // Waits until every answer, made or refused, has begun to arrive (nothing more is built);
    // false when it does not within two minutes.
    bool allArrive()
    {
        return waitUntil([&] {
            return std::all_of(m_readers.begin(), m_readers.end(),
                               [](const pollfd &p) { return p.revents != 0; });
        });
    }
    // Waits until `reached` holds, looking again every 100 ms; false when it does not within
    // two minutes.
    bool waitUntil(const std::function<bool()> &reached)
    {
        QDeadlineTimer deadline(120000);
        bool done = false;
        while (m_sent && !done && !deadline.hasExpired()) {
            ::poll(m_readers.data(), m_readers.size(), 100);
            done = reached();
        }
        return done;
    }
    void goAway()
    {
        for (const pollfd &p : m_readers)
            ::close(p.fd);
        m_readers.clear();
    }

private:
    std::vector<pollfd> m_readers;
    bool m_sent = false;
};

} // namespace

// The answers wait in the server for their readers, the ones that do not fit are refused, and
// the server's memory keeps to its bound all along, what it holds beside the counted answers
// included.
void TestMemory::answersWaitingForSlowReadersKeepToTheBound()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer's own memory is no part of the server's");
#endif
    ServerProcess sp;
    VERIFY_RUNNING(sp);
    UnreadAnswers unread(sp.port());
    QVERIFY(unread.allArrive());
    const long peak = statusMb(sp.processId(), "VmHWM");
    const long bound = long(srv::HttpLimits{}.maxInFlight >> 20);
    qInfo("peak %ld MB, bound %ld MB", peak, bound);
    // What requests build before they count it passes the bound by at most 1 %: the first step
    // of rows of each query running (the first build: by 270 MB; room counted before it was
    // made, taken for free memory meanwhile: by up to 30 MB).
    QVERIFY2(peak <= bound + bound / 100, qPrintable(QString::number(peak)));
}

// The slow readers go away while their answers are being built and wait for them, the server
// holding most of its bound: from then their answers hold no memory, and small calls on 32
// connections are all answered, none refused for memory.
void TestMemory::smallCallsAfterSlowReadersLeaveAreAnswered()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer's own memory is no part of the server's");
#endif
    ServerProcess sp;
    VERIFY_RUNNING(sp);
    const long bound = long(srv::HttpLimits{}.maxInFlight >> 20);
    UnreadAnswers unread(sp.port());
    QVERIFY(unread.waitUntil([&] { return statusMb(sp.processId(), "VmRSS") >= bound * 3 / 4; }));
    unread.goAway();
    // A material by its number, the call the material strip makes.
    const Params material{{"Flag", FlagMaterialCodigo}, {"Filtro", "1"}, {"Usuario", "ADMIN"}};
    QStringList refused = atOnce(32, [&] {
        try {
            Client client(sp.clientConfig());
            for (int i = 0; i < 1000; ++i) {
                const std::string resposta =
                    client.call(GroupGeral, EvConsulta, material).at("Resposta").toString();
                if (!resposta.empty())
                    return QString::fromStdString(resposta);
            }
            return QString();
        } catch (const std::exception &e) {
            return QString(e.what());
        }
    });
    refused.removeAll(QString());
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(" | ")));
}

KTEST_GUILESS_MAIN(TestMemory)
#include "tst_memory.moc"
