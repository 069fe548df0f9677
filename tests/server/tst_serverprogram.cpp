// The ServerKelvadro1 program: options, a port in use, the default database.
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <QThread>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

struct Run {
    int exitCode = -1;
    QString out, err;
    bool finished = false;
};

Run runProgram(const QString &program, const QStringList &args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program, args);
    Run r;
    r.finished = p.waitForStarted(30000) && p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Starts `program` with --port 0 and waits for its "ouvindo" line; the caller kills it.
bool startListening(QProcess &p, const QString &program, QStringList args = {})
{
    p.start(program, QStringList{"--port", "0", "--bind", "127.0.0.1"} + args);
    if (!p.waitForStarted(30000))
        return false;
    QByteArray out;
    for (int i = 0; i < 300 && p.state() == QProcess::Running; ++i) {
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
        if (out.contains("ouvindo na porta"))
            return true;
    }
    return false;
}

} // namespace

class TestServerProgram : public QObject {
    Q_OBJECT
private slots:
    void help();
    void badOptions_data();
    void badOptions();
    void portInUseEndsQuietly();
    void handedSocketMustListenOverTcp();
    void stopAtAnyMomentOfAStart();
    void defaultDatabase_data();
    void defaultDatabase();
    void databaseNamesAreFiles_data();
    void databaseNamesAreFiles();
};

void TestServerProgram::help()
{
    Run r = runProgram(ServerProcess::programPath(), {"--help"});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains("--port") && r.out.contains("--db"), qPrintable(r.out));
}

void TestServerProgram::badOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("unknown option") << QStringList{"--porta", "1"};
    QTest::newRow("port not a number") << QStringList{"--port", "abc"};
    QTest::newRow("port out of range") << QStringList{"--port", "70000"};
    QTest::newRow("port missing") << QStringList{"--port"};
    QTest::newRow("database path empty") << QStringList{"--db", ""};
    // One descriptor each: the second would be left open, unused.
    QTest::newRow("listen-fd twice") << QStringList{"--listen-fd", "0", "--listen-fd", "0"};
    QTest::newRow("ready-fd twice") << QStringList{"--ready-fd", "2", "--ready-fd", "2"};
}

void TestServerProgram::badOptions()
{
    QFETCH(QStringList, args);
    Run r = runProgram(ServerProcess::programPath(), args);
    QVERIFY(r.finished);
    QVERIFY(r.exitCode != 0);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(!r.out.contains("ouvindo"));
}

void TestServerProgram::portInUseEndsQuietly()
{
    ServerProcess first;
    VERIFY_RUNNING(first);
    QTemporaryDir dir;
    const QString otherDb = dir.filePath("outro.db");
    Run r = runProgram(ServerProcess::programPath(),
                       {"--port", QString::number(first.port()), "--db", otherDb});
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(QString::number(first.port())) && r.err.contains("em uso"),
             qPrintable(r.err));
    QVERIFY(!r.out.contains("ouvindo"));
    // The second copy never touched a database.
    QVERIFY(!QFile::exists(otherDb));
    // The first one still answers.
    auto out = first.call(proto::GroupFerramentas, proto::EvAtualizaServidor, {});
    QCOMPARE(out["Resposta"].toString(), std::string("OK"));
}

// The socket handed over by an update is served only when it is a listening TCP socket: a
// Unix-domain one would be served with a port that means nothing.
void TestServerProgram::handedSocketMustListenOverTcp()
{
    QTemporaryDir dir;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0); // inherited by the program
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray path = dir.filePath("s").toLocal8Bit();
    std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
    QVERIFY(::listen(fd, 4) == 0);
    Run r = runProgram(ServerProcess::programPath(),
                       {"--listen-fd", QString::number(fd), "--db", dir.filePath("k.db")});
    ::close(fd);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("não é um soquete TCP de escuta"), qPrintable(r.err));
    QVERIFY(!r.out.contains("ouvindo"));
}

// A stop that comes at any moment of a start (options read, port taken, database being
// created, serving) ends the program: none is lost, none left serving.
void TestServerProgram::stopAtAnyMomentOfAStart()
{
    for (int round = 0; round < 24; ++round) {
        QTemporaryDir dir;
        QProcess p;
        p.start(ServerProcess::programPath(),
                {"--port", "0", "--bind", "127.0.0.1", "--db", dir.filePath("k.db")});
        QVERIFY(p.waitForStarted(30000));
        QThread::usleep(std::uint64_t(round * round) * 500);
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY2(p.waitForFinished(15000), qPrintable(QString("round %1 still runs").arg(round)));
        // Before the program has its handler in place the signal's own action ends it.
        QVERIFY2(p.exitStatus() == QProcess::CrashExit || p.exitCode() == 0,
                 qPrintable(QString::number(round)));
    }
}

// A copy of the program in a folder of its own: with a Config1.ini there it opens the
// database that "LocalKelvadroDB" names; without one, KelvadroDB.FDB beside the program.
void TestServerProgram::defaultDatabase_data()
{
    QTest::addColumn<QString>("ini");      // Config1.ini content, empty: no file
    QTest::addColumn<QString>("expected"); // file name expected in the folder
    QTest::newRow("no Config1.ini") << ""
                                    << "KelvadroDB.FDB";
    QTest::newRow("absolute path")
        << "[INDICE]\r\nHost=localhost\r\nLocalKelvadroDB=@DIR@/dados/base.fdb\r\n"
        << "dados/base.fdb";
    QTest::newRow("other letter case, relative path")
        << "\xEF\xBB\xBF[Outra]\nLocalKelvadroDB=errado.fdb\n[indice]\nlocalkelvadrodb = "
           "local.fdb\n"
        << "local.fdb";
    QTest::newRow("key missing") << "[INDICE]\nHost=localhost\n"
                                 << "KelvadroDB.FDB";
}

void TestServerProgram::defaultDatabase()
{
    QFETCH(QString, ini);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString program = dir.filePath("ServerKelvadro1");
    QVERIFY(QFile::copy(ServerProcess::programPath(), program));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QDir(dir.path()).mkdir("dados");
    if (!ini.isEmpty()) {
        QFile f(dir.filePath("Config1.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QString(ini).replace("@DIR@", dir.path()).toUtf8());
    }
    QProcess p;
    QVERIFY(startListening(p, program));
    p.kill();
    p.waitForFinished();
    QVERIFY2(QFile::exists(dir.filePath(expected)), qPrintable(expected));
}

// A relative name is a file in the working folder, whatever SQLite would read in it otherwise
// (an address with options, a database in memory that is never written).
void TestServerProgram::databaseNamesAreFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("an address") << "file:dados.fdb";
    QTest::newRow("an address in memory") << "file:dados.fdb?mode=memory";
    QTest::newRow("memory") << ":memory:";
}

void TestServerProgram::databaseNamesAreFiles()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QVERIFY(startListening(p, ServerProcess::programPath(), {"--db", name}));
    p.kill();
    p.waitForFinished();
    // Joined by hand: to Qt a name starting with ":" is a resource.
    QVERIFY2(QFile::exists(dir.path() + "/" + name),
             qPrintable(QDir(dir.path()).entryList().join(", ")));
    QVERIFY(!QFile::exists(dir.filePath("dados.fdb")));
}

KTEST_GUILESS_MAIN(TestServerProgram)
#include "tst_serverprogram.moc"
