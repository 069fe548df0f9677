// What ends a client text (code 99): its time limit, also inside one long function call, and
// a stopping server; how long texts share their turns with short ones, and how many may wait
// for one. Our own text functions answer as SQLite's own do.
#include <QtTest>

#include "protocol/tablecodes.h"
#include "server/http/httpserver.h"
#include "server/storage/database.h"
#include "server/storage/querywatch.h"
#include "tests/common/scratchdatabase.h"
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <optional>
#include <sqlite3.h>
#include <thread>

using namespace srv;
using proto::Value;

namespace {

const QString kTimeout = "Tempo limite da consulta excedido.";
const QString kStopping =
    "O servidor está sendo encerrado e interrompeu a consulta. Tente de novo em instantes.";
const QString kBusy = "O servidor está ocupado com outras consultas. Tente de novo em instantes.";
const QString kNoMemory =
    "O servidor está sem memória livre para esta consulta agora (ordenar ou agrupar textos muito "
    "longos pede muita memória). Tente de novo em instantes.";

// Runs until stopped: one statement step after another.
const std::string kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
                             " SELECT COUNT(*) FROM c";

// 2 * 10^7 letters "a", made by nested replace from a short literal.
const std::string kLongText =
    "(select replace(replace(replace(replace('" + std::string(2000, 'a') +
    "', 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa') as h)";

// kSortedRows texts of 1 MB, each led by a number that puts them out of order (7919 and 600
// have no common divisor), sorted; the rows come back as the numbers x.
constexpr int kSortedRows = 600;
const std::string kSortOfLongTexts =
    "with recursive c(x) as (select 0 union all select x + 1 from c where x < " +
    std::to_string(kSortedRows - 1) + ") select x from c order by ((x * 7919) % " +
    std::to_string(kSortedRows) + ") || replace(replace(replace('" + std::string(1000, 'a') +
    "', 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa')";

// What SQLite's heap holds now, and resets its high-water mark to that.
sqlite3_int64 sqliteHeapNow()
{
    sqlite3_int64 now = 0, highest = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &highest, 1);
    return now;
}

sqlite3_int64 sqliteHeapHighest()
{
    sqlite3_int64 now = 0, highest = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &highest, 0);
    return highest;
}

QString text(const Value &v)
{
    if (v.isNull())
        return "null";
    if (v.is<std::int64_t>())
        return QString::number(v.get<std::int64_t>());
    if (v.is<double>())
        return QString::number(v.get<double>());
    if (v.is<proto::Blob>())
        return "x'" +
               QString::fromLatin1(QByteArray::fromStdString(v.get<proto::Blob>().bytes).toHex()) +
               "'";
    return "'" + QString::fromStdString(v.toString()) + "'";
}

// The refusal of a client text, or "" when it was answered.
QString refusalOf(Connection &c, const std::string &select, int timeoutMs,
                  proto::Dataset *answer = nullptr)
{
    try {
        proto::Dataset ds = c.queryReadOnly(select, timeoutMs);
        if (answer)
            *answer = std::move(ds);
        return {};
    } catch (const Refusal &r) {
        return QString::fromUtf8(r.what());
    }
}

// Threads that run texts: whatever way the test function ends, `stop` ends their texts and
// they are joined.
class TextThreads {
public:
    explicit TextThreads(std::function<void()> stop) : m_stop(std::move(stop)) {}
    ~TextThreads() { join(); }
    TextThreads(const TextThreads &) = delete;
    TextThreads &operator=(const TextThreads &) = delete;
    void start(const std::function<QString()> &text)
    {
        m_threads.emplace_back([this, text] {
            const QString r = text();
            std::lock_guard lock(m_mutex);
            m_ended << r;
        });
    }
    // What the texts ended with so far.
    QStringList ended()
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }
    void join()
    {
        if (m_stop)
            m_stop();
        m_stop = nullptr;
        for (auto &t : m_threads)
            t.join();
        m_threads.clear();
    }

private:
    std::function<void()> m_stop;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    QStringList m_ended;
};

} // namespace

class TestQueryLimits : public QObject {
    Q_OBJECT

private slots:
    void init() { m_scratch.emplace(); }
    void cleanup() { m_scratch.reset(); }

    // The same answer as SQLite's own function, on the server's own connection.
    void textFunctionsAnswerAsSQLitesOwn_data()
    {
        QTest::addColumn<QString>("expr");
        for (const char *e : {"instr('abcabc', 'ca')",
                              "instr('aé b', 'b')",
                              "instr('ééé', 'é')",
                              "instr('abc', '')",
                              "instr('', 'a')",
                              "instr(null, 'a')",
                              "instr('a', null)",
                              "instr(x'616263', x'63')",
                              "instr(x'00ff00', x'ff')",
                              "instr('aé', x'a9')",
                              "instr(123456, 45)",
                              "instr('abc', 'abcd')",
                              "instr(x'e9', 'é')",
                              "replace('aaaa', 'aa', 'b')",
                              "replace('abc', '', 'x')",
                              "replace(5, '', 'x')",
                              "replace('abc', 'b', null)",
                              "replace(null, 'a', 'b')",
                              "replace('aéa', 'é', 'e')",
                              "replace('abc', 'abc', '')",
                              "replace(12345, 3, 'x')",
                              "replace('ab', 'abc', 'x')",
                              "trim('xxabcxx', 'x')",
                              "ltrim('  ab  ', ' ')",
                              "rtrim('abcba', 'ab')",
                              "trim('ééaéé', 'é')",
                              "trim('abc', '')",
                              "trim(null, 'a')",
                              "trim('abc', null)",
                              "trim(123, 1)",
                              "rtrim('aéé', 'é')",
                              "ltrim('ab', 'ba')",
                              "trim('', 'a')",
                              "'abc' like 'a%'",
                              "'abc' like 'A%'",
                              "'abc' like '_b_'",
                              "'a%c' like 'a\\%c' escape '\\'",
                              "'abc' like '%'",
                              "'éxé' like '_x_'",
                              "'abc' like 'a%%c'",
                              "'abc' like '%b'",
                              "null like 'a'",
                              "'a' like null",
                              "'a_c' like 'a!_c' escape '!'",
                              "'aXc' like 'a!_c' escape '!'",
                              "'a%c' like 'a%%c' escape '%'",
                              "'abc' like 'a%c' escape '%'",
                              "'abc' like 'abc' escape null",
                              "'aéb' like '%é%'",
                              "'ab' like 'ab_'",
                              "'abc' glob 'a*'",
                              "'abc' glob 'A*'",
                              "'abc' glob '?b?'",
                              "'abc' glob '[a-c]bc'",
                              "'abc' glob '[^a]bc'",
                              "'a]c' glob 'a[]]c'",
                              "'abc' glob '*[c]'",
                              "'a-c' glob 'a[-]c'",
                              "'éa' glob '[é]a'",
                              "'abc' glob '*b*'",
                              "'ab' glob 'a[b'",
                              "'a*b' glob 'a[*]b'",
                              "'abcabd' glob '*ab?'"})
            QTest::newRow(e) << QString::fromUtf8(e);
    }
    void textFunctionsAnswerAsSQLitesOwn()
    {
        QFETCH(QString, expr);
        const std::string e = expr.toStdString();
        const std::string select = "select " + e + " as v, typeof(" + e + ") as t";
        proto::Dataset own;
        QCOMPARE(refusalOf(c(), select, 5000, &own), QString());
        const proto::Dataset builtin = c().query(select);
        QCOMPARE(text(own.rows.at(0).at(0)), text(builtin.rows.at(0).at(0)));
        QCOMPARE(text(own.rows.at(0).at(1)), text(builtin.rows.at(0).at(1)));
    }

    // One function call on long texts: answered when it can be done in linear time, else
    // ended at the text's limit like any other long text.
    void oneLongCallEndsAtTheLimit_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QString>("answer"); // "": ended by the limit
        QTest::newRow("instr") << "instr(h, substr(h, 1, 10000000) || 'b')"
                               << "0";
        QTest::newRow("replace") << "length(replace(h, substr(h, 1, 10000000) || 'b', 'x'))"
                                 << "20000000";
        QTest::newRow("like") << "h like '%' || substr(h, 1, 40000) || 'b'"
                              << "";
        QTest::newRow("glob") << "h glob '*' || substr(h, 1, 40000) || 'b'"
                              << "";
        QTest::newRow("trim") << "length(trim(h, replace(substr(h, 1, 1000000), 'a', 'b') || 'a'))"
                              << "";
    }
    void oneLongCallEndsAtTheLimit()
    {
        QFETCH(QString, expr);
        QFETCH(QString, answer);
        // A limit far beyond the work of a linear search, and a short one for the rest.
        proto::Dataset ds;
        const QString refusal =
            refusalOf(c(), "select " + expr.toStdString() + " as v from " + kLongText,
                      answer.isEmpty() ? 500 : 600000, &ds);
        if (answer.isEmpty()) {
            QCOMPARE(refusal, kTimeout);
            return;
        }
        QCOMPARE(refusal, QString());
        QCOMPARE(text(ds.rows.at(0).at(0)), answer);
    }

    // A stop ends the texts running (after its grace) and refuses new ones.
    void stopEndsRunningTexts_data()
    {
        QTest::addColumn<QString>("select");
        QTest::newRow("many steps") << QString::fromStdString(kEndless);
        QTest::newRow("one long call") << QString::fromStdString(
            "select h like '%' || substr(h, 1, 40000) || 'b' from " + kLongText);
    }
    void stopEndsRunningTexts()
    {
        QFETCH(QString, select);
        QString refusal = "not answered";
        std::thread running([&] {
            auto c = database().connect();
            refusal = refusalOf(*c, select.toStdString(), 600000);
        });
        QTRY_COMPARE_WITH_TIMEOUT(clientQueryTurns().running(), 1, 60000);
        database().stopQueries(std::chrono::milliseconds(0));
        running.join();
        QCOMPARE(refusal, kStopping);
        QCOMPARE(refusalOf(c(), "select 1", 600000), kStopping);
    }

    // Four long texts run; a short one is answered while they all still run.
    void shortTextRunsBesideLongOnes()
    {
        constexpr int kLong = 4;
        std::atomic<int> ended{0};
        QStringList refusals;
        std::mutex mutex;
        std::vector<std::thread> longOnes;
        for (int i = 0; i < kLong; ++i) {
            longOnes.emplace_back([&] {
                auto c = database().connect();
                const QString r = refusalOf(*c, kEndless, 600000);
                ++ended;
                std::lock_guard lock(mutex);
                refusals << r;
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(clientQueryTurns().running(), kLong, 60000);
        proto::Dataset ds;
        QCOMPARE(refusalOf(c(), "select 1 as n", 600000, &ds), QString());
        QCOMPARE(ended.load(), 0);
        QCOMPARE(text(ds.rows.at(0).at(0)), QString("1"));
        database().stopQueries(std::chrono::milliseconds(0));
        for (auto &t : longOnes)
            t.join();
        QCOMPARE(refusals, QStringList(kLong, kStopping));
    }

    // A sort of long texts writes them to disk in runs and holds a small part of them while it
    // merges the runs; the rows come in the texts' order.
    void sortOfLongTextsHoldsLittleOfThem()
    {
        const sqlite3_int64 before = sqliteHeapNow();
        proto::Dataset ds;
        QCOMPARE(refusalOf(c(), kSortOfLongTexts, 600000, &ds), QString());
        const sqlite3_int64 grown = sqliteHeapHighest() - before;
        std::vector<int> expected(kSortedRows);
        for (int x = 0; x < kSortedRows; ++x)
            expected[std::size_t(x)] = x;
        // Numbers then letters: the order of the numbers' digits as texts.
        std::sort(expected.begin(), expected.end(), [](int a, int b) {
            return std::to_string(a * 7919 % kSortedRows) + "a" <
                   std::to_string(b * 7919 % kSortedRows) + "a";
        });
        QCOMPARE(ds.rows.size(), std::size_t(kSortedRows));
        for (int i = 0; i < kSortedRows; ++i)
            QCOMPARE(text(ds.rows[std::size_t(i)].at(0)),
                     QString::number(expected[std::size_t(i)]));
        const sqlite3_int64 sorted = sqlite3_int64(kSortedRows) << 20;
        QVERIFY2(grown < sorted / 4, qPrintable(QString("SQLite's heap grew by %1 MB sorting %2 MB")
                                                    .arg(grown >> 20)
                                                    .arg(sorted >> 20)));
    }

    // A text that needs more of SQLite's heap than is left is refused with the reason; the
    // connection answers the next one.
    void textShortOfMemoryIsRefused()
    {
        struct Restore {
            sqlite3_int64 limit = sqlite3_hard_heap_limit64(-1);
            ~Restore() { sqlite3_hard_heap_limit64(limit); }
        } restore;
        sqlite3_hard_heap_limit64(sqlite3_memory_used() + (64 << 20));
        QCOMPARE(refusalOf(c(), kSortOfLongTexts, 600000), kNoMemory);
        sqlite3_hard_heap_limit64(restore.limit);
        proto::Dataset ds;
        QCOMPARE(refusalOf(c(), "select 1 as n", 600000, &ds), QString());
        QCOMPARE(text(ds.rows.at(0).at(0)), QString("1"));
    }

    // Texts beyond those that may run or wait are refused at once; the others go on.
    void textsBeyondTheWaitingAreRefused()
    {
        const int admitted = clientQueryTurns().admits();
        constexpr int kBeyond = 3;
        TextThreads texts([&] { database().stopQueries(std::chrono::milliseconds(0)); });
        for (int i = 0; i < admitted + kBeyond; ++i)
            texts.start([&] {
                auto c = database().connect();
                return refusalOf(*c, kEndless, 600000);
            });
        QTRY_COMPARE_WITH_TIMEOUT(texts.ended().size(), kBeyond, 60000);
        QCOMPARE(texts.ended(), QStringList(kBeyond, kBusy));
        QCOMPARE(clientQueryTurns().running(), 4);
        // Still full for the next one.
        QCOMPARE(refusalOf(c(), "select 1", 600000), kBusy);
        texts.join();
        QCOMPARE(texts.ended().count(kStopping), admitted);
    }

    // Through the server program: more long texts than it has request threads. Those beyond
    // the waiting ones are refused at once, and another call is answered while the rest run.
    void waitingTextsLeaveRequestThreadsFree()
    {
        ServerProcess sp;
        VERIFY_RUNNING(sp);
        const int count = HttpLimits{}.workers + 6;
        const int refused = count - clientQueryTurns().admits();
        int exitCode = -2;
        TextThreads texts([&] { exitCode = sp.stop(SIGTERM); });
        for (int i = 0; i < count; ++i)
            texts.start([&] {
                try {
                    return QString::fromStdString(
                        sp.call(proto::GroupGeral, proto::EvConsulta,
                                {{"Flag", proto::FlagSQL}, {"Filtro", kEndless}})["Resposta"]
                            .toString());
                } catch (const std::exception &e) {
                    return QString("falha: ") + e.what();
                }
            });
        QTRY_COMPARE_WITH_TIMEOUT(texts.ended().size(), refused, 60000);
        QCOMPARE(texts.ended(), QStringList(refused, kBusy));
        auto out = sp.call(proto::GroupGeral, proto::EvConsulta,
                           {{"Flag", proto::FlagMaterialCodigo}, {"Filtro", "1"}});
        QCOMPARE(QString::fromStdString(out["Resposta"].toString()), QString());
        // Answered while every admitted text still ran.
        QCOMPARE(texts.ended().size(), refused);
        texts.join();
        QCOMPARE(exitCode, 0);
        QCOMPARE(texts.ended().count(kStopping), count - refused);
    }

private:
    Connection &c() { return m_scratch->connection(); }
    Database &database() { return m_scratch->database(); }
    std::optional<ScratchDatabase> m_scratch;
};

KTEST_GUILESS_MAIN(TestQueryLimits)
#include "tst_querylimits.moc"
