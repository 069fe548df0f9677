// A switch to the program of an update that does not come to serve: the new program that hangs
// is ended at the first stop, and a switch whose old process was killed while it waited is undone
// at the next start. The programs are copies in a folder of their own; the update site is a
// folder beside it.
#include "tests/common/filebytes.h"
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "protocol/tablecodes.h"
#include "protocol/update.h"
#include "protocol/version.h"
#include "server/update/childprocess.h"
#include "server/update/programfile.h"
#include "server/update/programrecovery.h"
#include <csignal>
#include <memory>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pu = proto::update;

namespace {

// A copy of the server program in a folder of its own, and an update site in another.
class Folder {
public:
    Folder()
    {
        QDir(m_root.path()).mkdir("programa");
        QDir(m_root.path()).mkdir("site");
        m_copied = QFile::copy(ServerProcess::programPath(), program());
    }
    bool copied() const { return m_copied; }
    QString program() const { return m_root.filePath("programa/" + QString(pu::ServerProgram)); }
    QString programFolder() const { return m_root.filePath("programa"); }
    QString database(int n = 0) const { return m_root.filePath(QString("k%1.db").arg(n)); }
    QString site() const { return m_root.filePath("site/versao.txt"); }

    // The next release, `bytes` its server program.
    bool publish(const QByteArray &bytes)
    {
        const QByteArray info =
            "Versao=" + QByteArray::number(proto::releaseNumber() + 1) +
            "\nArquivos=" + pu::ServerProgram + "\nSha256." + pu::ServerProgram + "=" +
            QByteArray::fromStdString(pu::sha256Hex(bytes.toStdString())) + "\n";
        return writeFile(m_root.filePath("site/" + QString(pu::ServerProgram)), bytes) &&
               writeFile(site(), info);
    }

    std::unique_ptr<ServerProcess> start(const QString &readySeconds)
    {
        return std::make_unique<ServerProcess>(
            ServerProcess::Launch{.program = program(),
                                  .dbPath = database(),
                                  .arguments = {"--update-ready-seconds", readySeconds},
                                  .updateSite = site()});
    }

private:
    QTemporaryDir m_root;
    bool m_copied = false;
};

std::string atualizaServidor(ServerProcess &sp)
{
    return sp.call(proto::GroupFerramentas, proto::EvAtualizaServidor, {})["Resposta"].toString();
}

// The program started on its own, until it says it serves; its log is kept.
struct Start {
    QProcess process;
    QByteArray out, err;

    // `through`: a command the program is started through.
    void begin(const QString &program, const QString &database, QStringList through = {})
    {
        process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        through << program << "--port"
                << "0"
                << "--bind"
                << "127.0.0.1"
                << "--db" << database;
        process.start(through.takeFirst(), through);
    }
    bool serves()
    {
        while (!out.contains("ouvindo na porta") && process.waitForReadyRead(60000)) {
            out += process.readAllStandardOutput();
            err += process.readAllStandardError();
        }
        err += process.readAllStandardError();
        return out.contains("ouvindo na porta");
    }
    ~Start()
    {
        process.kill();
        process.waitForFinished();
    }
};

} // namespace

class TestFailedSwitch : public QObject {
    Q_OBJECT
private slots:
    void hangingNewProgramEndsAtTheFirstStop();
    void switchLeftUnconfirmedIsUndoneAtTheNextStart_data();
    void switchLeftUnconfirmedIsUndoneAtTheNextStart();
    void unwritableFolderServesOn();
};

// A new program that hangs without handling any signal: the first stop ends it (the stop
// signals, blocked in the thread that started it, are not blocked in it), and the refusal says
// so.
void TestFailedSwitch::hangingNewProgramEndsAtTheFirstStop()
{
    Folder folder;
    QVERIFY(folder.copied());
    QVERIFY(folder.publish("#!/bin/sh\nif [ \"$1\" = --version ]; then exit 0; fi\n"
                           "exec sleep 600\n"));
    auto sp = folder.start("2");
    VERIFY_RUNNING(*sp);
    const QString answer = QString::fromStdString(atualizaServidor(*sp));
    QVERIFY2(answer.startsWith("O servidor não foi atualizado. ") &&
                 answer.contains(QString::fromStdString(srv::update::howItEnded(SIGTERM))),
             qPrintable(answer));
    QCOMPARE(sp->stop(SIGTERM, 30000), 0);
}

// The old process is killed while it waits for the new one (held at its start by the database's
// write lock), and the new one is killed too: the newer program stays installed, the proven one
// kept beside it. The next start, or two at once, puts the proven one back and serves with it;
// a working file of a process that ended goes, one of a process that runs stays.
void TestFailedSwitch::switchLeftUnconfirmedIsUndoneAtTheNextStart_data()
{
    QTest::addColumn<int>("starts");
    QTest::newRow("one start") << 1;
    QTest::newRow("two starts at once") << 2;
}

void TestFailedSwitch::switchLeftUnconfirmedIsUndoneAtTheNextStart()
{
    QFETCH(int, starts);
    Folder folder;
    QVERIFY(folder.copied());
    const QByteArray proven = readAll(folder.program());
    const QByteArray newer = proven + "\nKelvadro " + QByteArray::number(proto::releaseNumber());
    QVERIFY(folder.publish(newer));
    auto sp = folder.start("3600");
    VERIFY_RUNNING(*sp);
    const qint64 old = sp->processId();

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(folder.database().toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread asker([&sp] {
        try {
            atualizaServidor(*sp);
        } catch (...) { // the server is killed before it answers
        }
    });
    // The new program holds the listening socket: the old one has installed it and waits.
    QTRY_VERIFY_WITH_TIMEOUT(sp->processes().size() == 2, 60000);
    ::kill(pid_t(old), SIGKILL);
    QTRY_VERIFY_WITH_TIMEOUT(!sp->processes().contains(old), 30000);
    sp->kill9();
    asker.join();
    sqlite3_close(db);
    const QString kept =
        QString::fromStdString(srv::update::ProgramSwap::keptName(folder.program().toStdString()));
    QVERIFY(readAll(folder.program()) == newer);
    QVERIFY(readAll(kept) == proven);
    const QString prefix = QString::fromStdString(
        srv::update::ProgramSwap::workingPrefix(folder.program().toStdString()));
    QVERIFY(writeFile(prefix + QString::number(old), "x"));
    QVERIFY(writeFile(prefix + QString::number(::getpid()), "x"));

    std::vector<std::unique_ptr<Start>> started;
    for (int i = 0; i < starts; ++i) {
        started.push_back(std::make_unique<Start>());
        started.back()->begin(folder.program(), folder.database(i + 1));
    }
    int told = 0;
    for (const auto &s : started) {
        QVERIFY2(s->serves(), s->err.constData());
        // It runs the proven program, not the newer one it was started from.
        QCOMPARE(inodeOf(QString("/proc/%1/exe").arg(s->process.processId())),
                 inodeOf(folder.program()));
        told += s->err.count(srv::update::UnconfirmedSwitchUndone);
    }
    QCOMPARE(told, 1);
    QVERIFY(readAll(folder.program()) == proven);
    QCOMPARE(QDir(folder.programFolder()).entryList(QDir::Files),
             (QStringList{pu::ServerProgram,
                          QFileInfo(prefix).fileName() + QString::number(::getpid())}));
}

// The program's folder cannot be written: the start says why the kept program stays where it
// is, and serves with the program installed.
void TestFailedSwitch::unwritableFolderServesOn()
{
    Folder folder;
    QVERIFY(folder.copied());
    const QString kept =
        QString::fromStdString(srv::update::ProgramSwap::keptName(folder.program().toStdString()));
    QVERIFY(QFile::copy(folder.program(), kept));
    const QByteArray newer = readAll(folder.program()) + "\nKelvadro";
    QVERIFY(writeFile(folder.program(), newer));
    // Root writes anywhere: the server runs as nobody then, its database in a folder of nobody.
    const QString data = QFileInfo(folder.database()).absolutePath() + "/dados";
    QVERIFY(QDir().mkdir(data));
    QStringList asNobody;
    if (::geteuid() == 0) {
        constexpr uid_t Nobody = 65534;
        QCOMPARE(::chown(data.toLocal8Bit().constData(), Nobody, Nobody), 0);
        QVERIFY(QFile::setPermissions(QFileInfo(data).absolutePath(),
                                      QFileDevice::Permissions(0x7755)));
        asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
    }
    QVERIFY(QFile::setPermissions(folder.programFolder(), QFileDevice::Permissions(0x5555)));
    Start start;
    start.begin(folder.program(), data + "/k.db", asNobody);
    const bool served = start.serves();
    QFile::setPermissions(folder.programFolder(), QFileDevice::Permissions(0x7755));
    QVERIFY2(served, start.err.constData());
    QVERIFY2(start.err.contains("não pôde ser posto de volta"), start.err.constData());
    QVERIFY(readAll(folder.program()) == newer);
    QVERIFY(QFile::exists(kept));
    QCOMPARE(inodeOf(QString("/proc/%1/exe").arg(start.process.processId())),
             inodeOf(folder.program()));
}

KTEST_GUILESS_MAIN(TestFailedSwitch)
#include "tst_failedswitch.moc"
