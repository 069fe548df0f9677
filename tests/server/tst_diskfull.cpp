// The disk under the database. One that fills up and gets space back: saves are refused with
// the reason while it is full and succeed again afterwards, with the same server process. The
// server is held to a file size limit (which fails writes the way a full file system does)
// instead of a small file system, so the test needs no mount. A database file removed or
// replaced while the server runs: saves are refused instead of going where they are lost.
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QFile>
#include <QTest>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <set>
#include <sys/resource.h>
#include <thread>

using namespace proto;

namespace {

std::string saveGroup(ServerProcess &sp, const std::string &name)
{
    return sp
        .call(GroupGeral, EvGrava,
              {{"Flag", FlagGrupos},
               {"Tabela", toJson(oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", name}}))},
               {"Usuario", "1"},
               {"Rotina", "Teste"}})["Resposta"]
        .toString();
}

bool isNumber(const std::string &s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

bool setFileSizeLimit(qint64 pid, rlim_t bytes)
{
    rlimit now{};
    if (prlimit(pid_t(pid), RLIMIT_FSIZE, nullptr, &now) != 0)
        return false;
    rlimit want{std::min(bytes, now.rlim_max), now.rlim_max};
    return prlimit(pid_t(pid), RLIMIT_FSIZE, &want, nullptr) == 0;
}

} // namespace

class TestDiskFull : public QObject {
    Q_OBJECT

private slots:
    void savesResumeWhenSpaceComesBack();
    void aFileRemovedOrReplacedTakesNoSave_data();
    void aFileRemovedOrReplacedTakesNoSave();
};

void TestDiskFull::savesResumeWhenSpaceComesBack()
{
    // Past the limit a write fails instead of ending the process (inherited by the server).
    std::signal(SIGXFSZ, SIG_IGN);
    ServerProcess sp;
    VERIFY_RUNNING(sp);
    QVERIFY(isNumber(saveGroup(sp, "ANTES")));

    // No file may grow past its present size, and a little more.
    qint64 largest = 0;
    for (const char *suffix : {"", "-wal", "-shm"})
        largest = std::max(largest, QFileInfo(sp.dbPath() + suffix).size());
    QVERIFY(setFileSizeLimit(sp.processId(), rlim_t(largest + 65536)));

    std::vector<std::string> saved;
    std::string refusal;
    for (int i = 0; i < 2000 && refusal.empty(); ++i) {
        const std::string name = "CHEIO " + std::to_string(i) + std::string(18, 'X');
        const std::string r = saveGroup(sp, name);
        if (isNumber(r))
            saved.push_back(name);
        else
            refusal = r;
    }
    QVERIFY2(refusal.find("disco do servidor está cheio") != std::string::npos, refusal.c_str());
    // Still full: still refused, on whichever of the server's connections takes the save.
    std::atomic<int> accepted{0};
    std::mutex failuresLock;
    std::string failures; // a call that failed outright, told instead of ending the test program
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t)
        clients.emplace_back([&, t] {
            try {
                for (int k = 0; k < 3; ++k)
                    accepted += isNumber(saveGroup(sp, "AINDA CHEIO " + std::to_string(t * 3 + k)));
            } catch (const std::exception &e) {
                const std::lock_guard<std::mutex> lock(failuresLock);
                failures += e.what() + std::string("\n");
            }
        });
    for (auto &c : clients)
        c.join();
    QVERIFY2(failures.empty(), failures.c_str());
    QCOMPARE(accepted.load(), 0);

    QVERIFY(setFileSizeLimit(sp.processId(), RLIM_INFINITY));
    for (int i = 0; i < 5; ++i) {
        const std::string r = saveGroup(sp, "DEPOIS " + std::to_string(i));
        QVERIFY2(isNumber(r), r.c_str());
    }
    // Whatever was answered as saved is there, and only that.
    auto list = sp.call(GroupGeral, EvConsulta,
                        {{"Flag", FlagGrupos}, {"Filtro", ""}, {"Desativados", true}});
    const Dataset ds = datasetFromJson(list["Tabela"].toString());
    std::set<std::string> names;
    for (std::size_t r = 0; r < ds.rows.size(); ++r)
        names.insert(ds.value(r, "T06_Grupo").toString());
    for (const std::string &n : saved)
        QVERIFY2(names.count(n), n.c_str());
    QCOMPARE(names.size(), saved.size() + 1 + 5);
}

void TestDiskFull::aFileRemovedOrReplacedTakesNoSave_data()
{
    QTest::addColumn<bool>("replaced"); // else removed
    QTest::newRow("removed") << false;
    QTest::newRow("replaced by a copy") << true;
}

void TestDiskFull::aFileRemovedOrReplacedTakesNoSave()
{
    QFETCH(bool, replaced);
    ServerProcess sp;
    VERIFY_RUNNING(sp);
    QVERIFY(isNumber(saveGroup(sp, "ANTES")));
    const QString db = sp.dbPath();
    if (replaced) {
        // A restore: another copy of the file moved over the path.
        QVERIFY(QFile::copy(db, db + ".copia"));
        QVERIFY(std::rename(QFile::encodeName(db + ".copia").constData(),
                            QFile::encodeName(db).constData()) == 0);
    } else {
        QVERIFY(QFile::remove(db));
    }
    // On every connection of the server, however many threads take the saves.
    std::atomic<int> accepted{0};
    std::string refusal;
    std::mutex refusalMutex;
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t)
        clients.emplace_back([&, t] {
            for (int k = 0; k < 3; ++k) {
                const std::string r = saveGroup(sp, "DEPOIS " + std::to_string(t * 3 + k));
                if (isNumber(r)) {
                    ++accepted;
                } else {
                    std::lock_guard lock(refusalMutex);
                    refusal = r;
                }
            }
        });
    for (auto &c : clients)
        c.join();
    QCOMPARE(accepted.load(), 0);
    QVERIFY2(refusal.find("removido ou trocado") != std::string::npos, refusal.c_str());
}

KTEST_GUILESS_MAIN(TestDiskFull)
#include "tst_diskfull.moc"
