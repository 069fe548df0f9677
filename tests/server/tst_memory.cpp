// The server program gives memory back after a large answer: its resident size returns near
// where it was instead of staying at the answer's peak.
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QFile>
#include <QTest>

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

} // namespace

class TestMemory : public QObject {
    Q_OBJECT
private slots:
    void largeAnswersGiveMemoryBack();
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

KTEST_GUILESS_MAIN(TestMemory)
#include "tst_memory.moc"
