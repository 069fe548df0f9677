// The server program gives memory back after a large answer: its resident size returns near
// where it was instead of staying at the answer's peak. What an answer's rows hold counts
// against the request's memory allowance.
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QFile>
#include <QTest>

#include "protocol/memoryallowance.h"
#include <atomic>
#include <cstdint>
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
            if (now + n > m_bound)
                return false;
        } while (!m_shared->compare_exchange_weak(now, now + n));
        m_taken += n;
        return true;
    }
    std::size_t taken() const { return m_taken; }

private:
    const std::size_t m_bound;
    std::atomic<std::size_t> m_own{0};
    std::atomic<std::size_t> *m_shared;
    std::atomic<std::size_t> m_taken{0};
};

// "Resposta" of a code-99 text answered as the HTTP side answers it, within `allowance`.
QString framedResposta(TestServer &ts, const std::string &select, MemoryAllowance &allowance)
{
    MemoryAllowance::Scope scope(&allowance);
    const std::string body = ts.server().framedReply(
        GroupGeral, EvConsulta, {{"Flag", FlagSQL}, {"Filtro", select}, {"Usuario", "ADMIN"}});
    const Params out =
        decodeParams(unframeReply(body), *findEvent(GroupGeral, EvConsulta), Direction::Out);
    return QString::fromStdString(out.at("Resposta").toString());
}

} // namespace

class TestMemory : public QObject {
    Q_OBJECT
private slots:
    void largeAnswersGiveMemoryBack();
    void answerRowsCountAgainstTheAllowance();
    void largeAnswersAtOnceDoNotAllFail();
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
    // the growth stays.
    long after = statusMb(pid, "VmRSS");
    for (int i = 0; i < 100 && after - before > grown / 10; ++i) {
        QTest::qWait(100);
        after = statusMb(pid, "VmRSS");
    }
    QVERIFY2(after - before <= grown / 10,
             qPrintable(QString("%1 MB before, %2 MB at the peak, %3 MB after")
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
    const std::string select = "with recursive c(x) as (select 1 union all select x + 1 from c"
                               " where x < " +
                               std::to_string(kRows) + ") select x from c";
    BoundedAllowance small(std::size_t(32) << 20);
    QCOMPARE(framedResposta(ts, select, small), QString(MemoryExhausted().what()));
    BoundedAllowance ample(std::size_t(512) << 20);
    QCOMPARE(framedResposta(ts, select, ample), QString());
    QVERIFY2(ample.taken() >= kRows * (sizeof(std::vector<Value>) + sizeof(Value)),
             qPrintable(QString("%1 MB taken").arg(ample.taken() >> 20)));
}

// Three answers, each within the bound but not all three at once, built together: each is
// answered or refused with the reason, and not all are refused.
void TestMemory::largeAnswersAtOnceDoNotAllFail()
{
    TestServer ts;
    const std::string select = "with recursive c(x) as (select 1 union all select x + 1 from c"
                               " where x < 1000000) select x from c";
    std::size_t alone = 0;
    {
        BoundedAllowance unbounded(SIZE_MAX);
        QCOMPARE(framedResposta(ts, select, unbounded), QString());
        alone = unbounded.taken();
    }
    std::atomic<std::size_t> shared{0};
    const std::size_t bound = alone * 5 / 2;
    QStringList answers;
    std::mutex mutex;
    std::vector<std::thread> calls;
    for (int i = 0; i < 3; ++i)
        calls.emplace_back([&] {
            BoundedAllowance a(bound, &shared);
            const QString r = framedResposta(ts, select, a);
            std::lock_guard lock(mutex);
            answers << r;
        });
    for (auto &t : calls)
        t.join();
    QVERIFY2(answers.count(QString()) >= 1, qPrintable(answers.join(" | ")));
    QCOMPARE(answers.count(QString()) + answers.count(MemoryExhausted().what()), 3);
}

KTEST_GUILESS_MAIN(TestMemory)
#include "tst_memory.moc"
