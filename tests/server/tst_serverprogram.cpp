// The ServerKelvadro1 program: options, a port in use, the default database.
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "server/programoptions.h"
#include <QThread>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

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
    void handedSocketMustListenOverTcp_data();
    void handedSocketMustListenOverTcp();
    void readyPipeMustBeOpenForWriting_data();
    void readyPipeMustBeOpenForWriting();
    void stopAtAnyMomentOfAStart();
    void ignoredStopSignalsStayIgnored_data();
    void ignoredStopSignalsStayIgnored();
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

// The socket handed over by an update is served only when it is one listening TCP socket: a
// Unix-domain one would be served with a port that means nothing, and of two the first would be
// left open, unused.
void TestServerProgram::handedSocketMustListenOverTcp_data()
{
    QTest::addColumn<bool>("unixDomain");
    QTest::addColumn<int>("sockets");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("Unix-domain") << true << 1 << "não é um soquete TCP de escuta";
    QTest::newRow("two") << false << 2 << "--listen-fd informado mais de uma vez";
}

void TestServerProgram::handedSocketMustListenOverTcp()
{
    QFETCH(bool, unixDomain);
    QFETCH(int, sockets);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    QStringList args{"--db", dir.filePath("k.db")};
    std::vector<int> fds; // inherited by the program
    for (int i = 0; i < sockets; ++i) {
        const int fd = ::socket(unixDomain ? AF_UNIX : AF_INET, SOCK_STREAM, 0);
        sockaddr_un local{};
        sockaddr_in loopback{};
        local.sun_family = AF_UNIX;
        const QByteArray path = dir.filePath(QString::number(i)).toLocal8Bit();
        std::strncpy(local.sun_path, path.constData(), sizeof local.sun_path - 1);
        loopback.sin_family = AF_INET;
        loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool bound =
            unixDomain ? ::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0
                       : ::bind(fd, reinterpret_cast<sockaddr *>(&loopback), sizeof loopback) == 0;
        QVERIFY(bound && ::listen(fd, 4) == 0);
        fds.push_back(fd);
        args << "--listen-fd" << QString::number(fd);
    }
    Run r = runProgram(ServerProcess::programPath(), args, 10000);
    for (const int fd : fds)
        ::close(fd);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(refusal), qPrintable(r.err));
    QVERIFY(!r.out.contains("ouvindo"));
}

// The descriptor on which the program tells it serves is one the program that started it
// handed over, a pipe open for writing; any other (one this program would open itself later)
// is refused before the program opens anything.
void TestServerProgram::readyPipeMustBeOpenForWriting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("closed") << "closed";
    QTest::newRow("a regular file") << "file";
    QTest::newRow("a pipe's read end") << "pipe";
    QTest::newRow("a socket") << "socket";
}

void TestServerProgram::readyPipeMustBeOpenForWriting()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    int fds[2] = {-1, -1}; // inherited by the program
    if (kind == "file")
        fds[0] = ::open(dir.filePath("f").toLocal8Bit().constData(), O_RDWR | O_CREAT, 0600);
    else if (kind == "socket")
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    else
        QCOMPARE(::pipe(fds), 0);
    const int handed = fds[0];
    if (kind == "closed") {
        ::close(fds[0]);
        ::close(fds[1]);
        fds[0] = fds[1] = -1;
    }
    QVERIFY(handed >= 0);
    Run r = runProgram(ServerProcess::programPath(),
                       {"--db", dir.filePath("k.db"), "--port", "0", "--bind", "127.0.0.1",
                        srv::ReadyFdOption, QString::number(handed)},
                       10000);
    for (const int fd : fds)
        if (fd >= 0)
            ::close(fd);
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QString("o descritor %1 de %2 não é um pipe aberto para escrita")
                                .arg(handed)
                                .arg(srv::ReadyFdOption)),
             qPrintable(r.err));
    QVERIFY(!r.out.contains("ouvindo"));
    QVERIFY(!QFile::exists(dir.filePath("k.db")));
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

// A signal ignored when the program starts (nohup, a background job of a shell) stays ignored;
// the others still stop it.
void TestServerProgram::ignoredStopSignalsStayIgnored_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
}

void TestServerProgram::ignoredStopSignalsStayIgnored()
{
    QFETCH(int, signal);
    ServerProcess server(ServerProcess::Launch{
        .through = {"sh", "-c", "trap '' " + QString::number(signal) + "; exec \"$0\" \"$@\""}});
    VERIFY_RUNNING(server);
    const qint64 pid = server.processId();
    ::kill(pid_t(pid), signal);
    QTest::qWait(300);
    QCOMPARE(server.processId(), pid);
    QCOMPARE(server
                 .call(proto::GroupUsuarios, proto::EvValidaUsuario,
                       {{"Usuario", "ADMIN"}, {"Senha", "ADMIN"}})["Resposta"]
                 .toString(),
             std::string("1"));
    QCOMPARE(server.stop(SIGTERM, 30000), 0);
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
