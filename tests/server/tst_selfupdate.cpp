// "AtualizaServidor" on a real server process: a copy of the program in a folder of its own, a
// fresh database, and an update site the test serves on the loopback. The server puts the
// newer program it finds there in place of its own file and starts it beside itself on the same
// socket; once the new one serves, the old one finishes its requests and ends, without a refused
// connection or a failed call. A new program that does not come up is ended and the old file put
// back; every refusal leaves the file and the serving process as they were.
#include "tests/common/filebytes.h"
#include "tests/common/loopbackhttp.h"
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include "tests/server/basicauth.h"
#include "tests/server/heldatexit.h"
#include "tests/server/rawsocket.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "protocol/tablecodes.h"
#include "protocol/update.h"
#include "protocol/version.h"
#include "server/programoptions.h"
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace proto;
namespace pu = proto::update;
using Clock = std::chrono::steady_clock;

namespace {

// The files of a folder over HTTP, each request counted.
class UpdateSite : public LoopbackHttp {
public:
    explicit UpdateSite(QString folder) : m_folder(std::move(folder))
    {
        http().Get(R"(/([^/]+))", [this](const httplib::Request &req, httplib::Response &res) {
            const std::string name = req.matches[1];
            {
                std::lock_guard lock(m_mutex);
                ++m_requests[name];
            }
            QFile file(m_folder + "/" + QString::fromStdString(name));
            if (!file.open(QIODevice::ReadOnly)) {
                res.status = 404;
                return;
            }
            if (m_endless && name == pu::ServerProgram) {
                // A broken site: bytes without end, until the reader goes.
                res.set_chunked_content_provider("application/octet-stream",
                                                 [](std::size_t, httplib::DataSink &sink) {
                                                     static const std::string block(65536, 'x');
                                                     return sink.write(block.data(), block.size());
                                                 });
                return;
            }
            auto bytes = std::make_shared<std::string>(file.readAll().toStdString());
            if (!m_slow || name != pu::ServerProgram) {
                res.set_content(*bytes, "application/octet-stream");
                return;
            }
            // A slow link: 16 KiB every 50 ms, until the reader goes.
            res.set_content_provider(
                bytes->size(), "application/octet-stream",
                [bytes](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    return sink.write(bytes->data() + offset, std::min<std::size_t>(length, 16384));
                });
        });
        start();
    }

    // From now on the server's program is sent slowly, or without end.
    void setSlow() { m_slow = true; }
    void setEndless() { m_endless = true; }

    QString address() const { return QString("http://127.0.0.1:%1/versao.txt").arg(port()); }
    int requests(const std::string &name)
    {
        std::lock_guard lock(m_mutex);
        return m_requests[name];
    }

private:
    QString m_folder;
    std::atomic<bool> m_slow{false};
    std::atomic<bool> m_endless{false};
    std::mutex m_mutex;
    std::map<std::string, int> m_requests;
};

// The file a process runs: its link's text, and the file itself (also when deleted).
// (0 or empty once it has ended.)
QString exeLink(qint64 pid)
{
    return QFile::symLinkTarget(QString("/proc/%1/exe").arg(pid));
}
ino_t exeInode(qint64 pid)
{
    return inodeOf(QString("/proc/%1/exe").arg(pid));
}

// Whoever runs the tests as root writes anywhere: the server that must not write in its
// folder runs as nobody then.
constexpr uid_t Nobody = 65534;

// A copy of the server program in a folder of its own, a folder for its database and the
// update site's folder.
class Installation {
public:
    Installation()
    {
        QDir dir(m_root.path());
        dir.mkdir("programa");
        dir.mkdir("dados");
        dir.mkdir("site");
        // Others may enter (the server may run as another user); only the database folder is
        // theirs to write.
        QFile::setPermissions(m_root.path(), QFileDevice::Permissions(0x7755));
        if (::geteuid() == 0 &&
            ::chown(dir.filePath("dados").toLocal8Bit().constData(), Nobody, Nobody) != 0)
            qWarning("chown: %s", std::strerror(errno));
        m_copied = QFile::copy(ServerProcess::programPath(), program());
    }
    ~Installation() { setProgramFolderWritable(true); }
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;

    bool copied() const { return m_copied; }
    QString program() const { return m_root.filePath("programa/" + QString(pu::ServerProgram)); }
    QString programFolder() const { return m_root.filePath("programa"); }
    UpdateSite &site() { return m_site; }
    QString sitePath(const QString &name) const { return m_root.filePath("site/" + name); }

    // The site publishes `release` listing `files`, `bytes` as the server's program and
    // `digestLine` (empty: none) for it.
    bool publish(int release, const QString &files, const QByteArray &bytes,
                 const QByteArray &digestLine)
    {
        QByteArray info = "Versao=" + QByteArray::number(release) +
                          "\nData=01/06/2024\nArquivos=" + files.toUtf8() + "\n";
        if (!digestLine.isEmpty())
            info += digestLine + "\n";
        return writeFile(sitePath(pu::ServerProgram), bytes) &&
               writeFile(sitePath("versao.txt"), info);
    }
    // A newer release whose server program is this one with bytes appended: it runs the same,
    // with another digest.
    QByteArray publishNewer(int ahead = 1)
    {
        const int release = releaseNumber() + ahead;
        const QByteArray bytes = readAll(program()) + "\nKelvadro " + QByteArray::number(release);
        publish(release, pu::ServerProgram, bytes, digestLine(bytes));
        return bytes;
    }
    // A newer release whose server program is a script that answers --version as the program
    // does and runs `serving` when started to serve.
    void publishScript(const QByteArray &serving)
    {
        const QByteArray script = "#!/bin/sh\nif [ \"$1\" = --version ]; then echo "
                                  "ServerKelvadro1; exit 0; fi\n" +
                                  serving + "\n";
        publish(releaseNumber() + 1, pu::ServerProgram, script, digestLine(script));
    }
    static QByteArray digestLine(const QByteArray &bytes)
    {
        return QByteArray("Sha256.") + pu::ServerProgram + "=" +
               QByteArray::fromStdString(pu::sha256Hex(bytes.toStdString()));
    }

    // The server from the copy, its update site given by `launch` or else this one's.
    std::unique_ptr<ServerProcess> start(ServerProcess::Launch launch = {})
    {
        launch.program = program();
        launch.dbPath = m_root.filePath("dados/KelvadroDB.FDB");
        if (!launch.updateSite)
            launch.updateSite = m_site.address();
        return std::make_unique<ServerProcess>(std::move(launch));
    }

    // The program's folder closed to the server: to a server run as nobody (see start()),
    // else to everyone but root.
    void setProgramFolderWritable(bool writable)
    {
        QFile::setPermissions(programFolder(),
                              QFileDevice::Permissions(writable ? 0x7755 : 0x5555));
    }
    static QStringList asNobody()
    {
        if (::geteuid() != 0)
            return {};
        return {"setpriv", "--reuid=" + QString::number(Nobody),
                "--regid=" + QString::number(Nobody), "--clear-groups", "--"};
    }

private:
    QTemporaryDir m_root;
    UpdateSite m_site{m_root.filePath("site")};
    bool m_copied = false;
};

std::string atualizaServidor(ServerProcess &sp)
{
    return sp.call(GroupFerramentas, EvAtualizaServidor, {})["Resposta"].toString();
}

// "1" when the server (the new program, after a switch) lets ADMIN in.
std::string adminLogin(ServerProcess &sp)
{
    return sp.call(GroupUsuarios, EvValidaUsuario, {{"Usuario", "ADMIN"}, {"Senha", "ADMIN"}})
        .at("Resposta")
        .toString();
}

Params saveGroupParams(const std::string &name)
{
    return {{"Flag", FlagGrupos},
            {"Tabela", toJson(oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", name}}))},
            {"Usuario", "1"},
            {"Rotina", "Teste"}};
}

// The groups' names, through `client`.
std::vector<std::string> groups(Client &client)
{
    const Params out = client.call(GroupGeral, EvConsulta,
                                   {{"Flag", FlagGrupos}, {"Filtro", ""}, {"Desativados", true}});
    const Dataset ds = datasetFromJson(out.at("Tabela").toString());
    std::vector<std::string> names;
    for (std::size_t r = 0; r < ds.rows.size(); ++r)
        names.push_back(ds.value(r, "T06_Grupo").toString());
    return names;
}

// True when a socket could take the port: the server's is gone.
bool portFree(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(port));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return bound;
}

// A client calling in a loop until stopped, each call on a new connection or all through
// one kept client; every call must list `group`.
class CallingLoop {
public:
    CallingLoop(const ServerProcess &sp, bool newConnections, std::string group)
        : m_config(sp.clientConfig()), m_group(std::move(group))
    {
        m_thread = std::thread([this, newConnections] { run(newConnections); });
    }
    ~CallingLoop() { stop(); }
    CallingLoop(const CallingLoop &) = delete;
    CallingLoop &operator=(const CallingLoop &) = delete;

    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int calls() const { return m_calls; }
    // After stop():
    QStringList failures() const { return m_failures; }
    int portFoundFree() const { return m_portFree; }
    // Each call's start and length.
    const std::vector<std::pair<Clock::time_point, Clock::duration>> &timings() const
    {
        return m_timings;
    }

private:
    void run(bool newConnections)
    {
        auto kept = std::make_unique<Client>(m_config);
        while (!m_stop) {
            const auto started = Clock::now();
            try {
                std::unique_ptr<Client> own;
                if (newConnections)
                    own = std::make_unique<Client>(m_config);
                const std::vector<std::string> names = groups(own ? *own : *kept);
                if (std::find(names.begin(), names.end(), m_group) == names.end())
                    m_failures << "the group saved before is missing";
            } catch (const std::exception &e) {
                m_failures << QString::fromUtf8(e.what());
            }
            m_timings.emplace_back(started, Clock::now() - started);
            ++m_calls;
            // Also a client starting a server of its own meanwhile: the port is never free.
            if (newConnections && portFree(m_config.port))
                ++m_portFree;
        }
    }

    ClientConfig m_config;
    std::string m_group;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_calls{0};
    QStringList m_failures;
    int m_portFree = 0;
    std::vector<std::pair<Clock::time_point, Clock::duration>> m_timings;
    std::thread m_thread;
};

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The longest call that started after `from`, and the median of those that ended before it.
void reportTimings(const char *what, const CallingLoop &loop, Clock::time_point from)
{
    std::vector<double> before;
    double longest = 0;
    for (const auto &[start, took] : loop.timings()) {
        if (start + took < from)
            before.push_back(ms(took));
        else
            longest = std::max(longest, ms(took));
    }
    std::sort(before.begin(), before.end());
    const double median = before.empty() ? 0 : before[before.size() / 2];
    qInfo("%s: %d calls; before the update a call took %.2f ms (median), through the switch "
          "at most %.2f ms",
          what, loop.calls(), median, longest);
}

// A save whose request is still arriving when the server switches: the head and part of the
// body are sent now, the rest by finish().
class SaveInFlight {
public:
    SaveInFlight(int port, const std::string &group, std::size_t sentNow) : m_fd(connectTo(port))
    {
        const std::string body = encodeParams(saveGroupParams(group));
        m_request = "POST /" + std::string(GroupGeral) + "/" + std::string(EvGrava) +
                    " HTTP/1.1\r\nHost: x\r\nAuthorization: " + GoodAccount +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        // Never all of it, and never less than a part of the head.
        m_sent = std::clamp<std::size_t>(sentNow, 20, m_request.size() - 1);
        if (m_fd >= 0)
            ::send(m_fd, m_request.data(), m_sent, MSG_NOSIGNAL);
    }
    ~SaveInFlight()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SaveInFlight(const SaveInFlight &) = delete;
    SaveInFlight &operator=(const SaveInFlight &) = delete;

    // One more byte, as from a slow client; never the last.
    void trickle()
    {
        if (m_fd >= 0 && m_sent + 1 < m_request.size() &&
            ::send(m_fd, m_request.data() + m_sent, 1, MSG_NOSIGNAL) == 1)
            ++m_sent;
    }

    // The rest, then the answer's "Resposta" (what went wrong instead, when it did not come).
    std::string finish()
    {
        if (m_fd < 0)
            return "no connection";
        const std::string rest = m_request.substr(m_sent);
        if (::send(m_fd, rest.data(), rest.size(), MSG_NOSIGNAL) != ssize_t(rest.size()))
            return "the rest could not be sent: " + std::string(std::strerror(errno));
        std::string got;
        char buf[65536];
        ssize_t n = 0;
        while ((n = ::recv(m_fd, buf, sizeof buf, 0)) > 0)
            got.append(buf, std::size_t(n));
        const auto end = got.find("\r\n\r\n");
        if (got.rfind("HTTP/1.1 200", 0) != 0 || end == std::string::npos)
            return "no answer: \"" + got.substr(0, 80) + "\"";
        return decodeParams(unframeReply(got.substr(end + 4)), *findEvent(GroupGeral, EvGrava),
                            Direction::Out)
            .at("Resposta")
            .toString();
    }

private:
    int m_fd;
    std::string m_request;
    std::size_t m_sent = 0;
};

// The process of the new program once it serves alone: the one that served before has gone.
qint64 switchedFrom(ServerProcess &sp, qint64 before, const QString &program)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const qint64 now = sp.processId();
        if (now != 0 && now != before && sp.processes() == std::set<qint64>{now} &&
            exeLink(now) == program && exeInode(now) == inodeOf(program))
            return now;
        QTest::qWait(20);
    }
    return 0;
}

bool isNumber(const std::string &s)
{
    return !s.empty() && s != "0" && s.find_first_not_of("0123456789") == std::string::npos;
}

// The peak of a process's resident memory, in KiB.
long peakMemory(qint64 pid)
{
    const QStringList lines =
        QString::fromLatin1(readAll(QString("/proc/%1/status").arg(pid))).split('\n');
    for (const QString &line : lines)
        if (line.startsWith("VmHWM:"))
            return line.section(' ', 1, 1, QString::SectionSkipEmpty).toLong();
    return -1;
}

} // namespace

class TestSelfUpdate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void switchesWithoutAFailedCall();
    void newProgramThatDoesNotServe_data();
    void newProgramThatDoesNotServe();
    void requestsArrivingAtTheSwitchAreAnswered();
    void stalledReaderHoldsNothing();
    void callsDuringOneUpdateShareItsAnswer();
    void endlessDownloadIsRefused();
    void stopAtAnyMomentOfAnUpdate();
    void stopWhileTheOldProcessEnds();
    void stopAskedDuringTheDownload();
    void ignoredHangUpStaysIgnoredAcrossTheSwitch();
    void refusedOrNothingToDo_data();
    void refusedOrNothingToDo();
};

void TestSelfUpdate::initTestCase()
{
    // A file size limit (the full disk below) fails a write instead of ending the server,
    // which inherits this.
    std::signal(SIGXFSZ, SIG_IGN);
}

// The arguments a process was started with, its program's name first.
QStringList commandLine(qint64 pid)
{
    QStringList args =
        QString::fromLocal8Bit(readAll(QString("/proc/%1/cmdline").arg(pid))).split(QChar('\0'));
    args.removeLast(); // after the last one's end
    return args;
}

// The newer program is fetched, checked and put in place; it serves on the same port and
// database with the same options, while clients call without a failure, and the old process
// ends. Twice: a program that took the socket over hands it over again.
void TestSelfUpdate::switchesWithoutAFailedCall()
{
    Installation inst;
    QVERIFY(inst.copied());
    // The option names the site; the environment's (a dead one) is not used.
    auto sp = inst.start(
        {.arguments = {"--update-site", inst.site().address()},
         .updateSite = QString("http://127.0.0.1:%1/versao.txt").arg(closedLoopbackPort())});
    VERIFY_RUNNING(*sp);
    qint64 pid = sp->processId();
    const QStringList started = commandLine(pid);
    const std::string saved =
        sp->call(GroupGeral, EvGrava, saveGroupParams("ANTES"))["Resposta"].toString();
    QVERIFY2(isNumber(saved), saved.c_str());

    CallingLoop newConnections(*sp, true, "ANTES");
    CallingLoop keptConnection(*sp, false, "ANTES");
    auto calls = [&] { return newConnections.calls() + keptConnection.calls(); };
    QTRY_VERIFY(newConnections.calls() > 50 && keptConnection.calls() > 50);
    const auto asked = Clock::now();
    for (int ahead = 1; ahead <= 2; ++ahead) {
        const QByteArray published = inst.publishNewer(ahead);
        QCOMPARE(atualizaServidor(*sp), std::string("OK"));
        const qint64 next = switchedFrom(*sp, pid, inst.program());
        QVERIFY2(next != 0, "the new program does not serve alone");
        QCOMPARE(readAll(inst.program()), published);
        // The options it was started with, and the socket and the pipe handed over once.
        const QStringList now = commandLine(next);
        QCOMPARE(now.mid(0, started.size()), started);
        QCOMPARE(now.size(), started.size() + 4);
        QCOMPARE(now[started.size()], QString(srv::ListenFdOption));
        QCOMPARE(now[started.size() + 2], QString(srv::ReadyFdOption));
        // The old program's file was kept only until the new one served.
        QCOMPARE(QDir(inst.programFolder()).entryList(QDir::Files), QStringList{pu::ServerProgram});
        pid = next;
        const int callsAtSwitch = calls();
        QTRY_VERIFY(calls() > callsAtSwitch + 100);
    }
    newConnections.stop();
    keptConnection.stop();

    QVERIFY2(newConnections.failures().isEmpty(),
             qPrintable(newConnections.failures().join(" | ")));
    QVERIFY2(keptConnection.failures().isEmpty(),
             qPrintable(keptConnection.failures().join(" | ")));
    QCOMPARE(newConnections.portFoundFree(), 0);
    reportTimings("new connection per call", newConnections, asked);
    reportTimings("kept connection", keptConnection, asked);
    // The new program saves into the same database, and stops as the first did.
    QCOMPARE(sp->call(GroupGeral, EvGrava, saveGroupParams("DEPOIS"))["Resposta"].toString(),
             std::to_string(std::stoi(saved) + 1));
    QCOMPARE(sp->stop(SIGTERM, 30000), 0);
}

// A published program that passes the --version check but does not serve: it ends with an
// error, is killed by a signal, or takes longer than the bound. The answer gives the reason,
// the program's file is the old one byte for byte, and the old process served throughout.
void TestSelfUpdate::newProgramThatDoesNotServe_data()
{
    QTest::addColumn<QByteArray>("serving"); // what the new program does when started to serve
    QTest::addColumn<QString>("reason");
    QTest::newRow("exits 1") << QByteArray("exit 1") << "O novo programa terminou com o código 1";
    QTest::newRow("killed") << QByteArray("kill -SEGV $$")
                            << "O novo programa foi interrompido pelo sinal 11";
    QTest::newRow("never serves") << QByteArray("exec sleep 60")
                                  << "O novo programa não passou a atender em 2 segundos";
}

void TestSelfUpdate::newProgramThatDoesNotServe()
{
    QFETCH(QByteArray, serving);
    QFETCH(QString, reason);
    Installation inst;
    QVERIFY(inst.copied());
    const QByteArray original = readAll(inst.program());
    const ino_t inode = inodeOf(inst.program());
    inst.publishScript(serving);
    auto sp = inst.start({.arguments = {"--update-ready-seconds", "2"}});
    VERIFY_RUNNING(*sp);
    const qint64 pid = sp->processId();
    QVERIFY(isNumber(sp->call(GroupGeral, EvGrava, saveGroupParams("G"))["Resposta"].toString()));
    CallingLoop loop(*sp, true, "G");
    QTRY_VERIFY(loop.calls() > 20);

    const QString answer = QString::fromStdString(atualizaServidor(*sp));
    QVERIFY2(answer.startsWith("O servidor não foi atualizado. ") && answer.contains(reason),
             qPrintable(answer));
    const int callsAtAnswer = loop.calls();
    QTRY_VERIFY(loop.calls() > callsAtAnswer + 20);
    loop.stop();
    QVERIFY2(loop.failures().isEmpty(), qPrintable(loop.failures().join(" | ")));
    QCOMPARE(loop.portFoundFree(), 0);
    QVERIFY(readAll(inst.program()) == original);
    QCOMPARE(inodeOf(inst.program()), inode);
    QCOMPARE(QDir(inst.programFolder()).entryList(QDir::Files), QStringList{pu::ServerProgram});
    // The same process serves alone; the new one was ended.
    QCOMPARE(sp->processes(), std::set<qint64>{pid});
    QCOMPARE(exeInode(pid), inode);
    QCOMPARE(sp->stop(SIGTERM, 30000), 0);
}

// Requests whose head or body is still arriving when the new program takes over are read to
// their end by the old process and answered, their saves stored; idle kept connections may be
// closed, and the client's retry covers them.
void TestSelfUpdate::requestsArrivingAtTheSwitchAreAnswered()
{
    Installation inst;
    QVERIFY(inst.copied());
    inst.publishNewer();
    auto sp = inst.start();
    VERIFY_RUNNING(*sp);
    const qint64 pid = sp->processId();
    QVERIFY(isNumber(sp->call(GroupGeral, EvGrava, saveGroupParams("G"))["Resposta"].toString()));
    CallingLoop loop(*sp, true, "G");
    std::vector<std::unique_ptr<SaveInFlight>> saves;
    // Part of the head; the head and part of the body.
    saves.push_back(std::make_unique<SaveInFlight>(sp->port(), "CABECA", 40));
    saves.push_back(std::make_unique<SaveInFlight>(sp->port(), "CORPO", 200));
    // Taken by the old process before the switch.
    QTest::qWait(300);
    // However long the update takes, the head keeps arriving: a connection silent for the wait
    // between requests before its request line is closed.
    auto update = std::async(std::launch::async, [&] { return atualizaServidor(*sp); });
    while (update.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready)
        saves.front()->trickle();
    QCOMPARE(update.get(), std::string("OK"));
    QTRY_VERIFY(sp->processes().size() == 2 || sp->processId() != pid);
    QTest::qWait(500);
    std::vector<std::string> answers;
    for (auto &save : saves)
        answers.push_back(save->finish());
    for (const std::string &a : answers)
        QVERIFY2(isNumber(a), a.c_str());
    QVERIFY(switchedFrom(*sp, pid, inst.program()) != 0);
    loop.stop();
    QVERIFY2(loop.failures().isEmpty(), qPrintable(loop.failures().join(" | ")));
    Client client(sp->clientConfig());
    const std::vector<std::string> names = groups(client);
    for (const char *name : {"CABECA", "CORPO"})
        QVERIFY2(std::find(names.begin(), names.end(), name) != names.end(), name);
}

// A client that asked for a large answer and stops reading it holds nothing: the new program
// serves while the old one still waits for that reader, which ends when the reader goes.
void TestSelfUpdate::stalledReaderHoldsNothing()
{
    Installation inst;
    QVERIFY(inst.copied());
    inst.publishNewer();
    auto sp = inst.start();
    VERIFY_RUNNING(*sp);
    const qint64 pid = sp->processId();
    // Numbers that compress little: megabytes that the socket's buffers cannot take.
    const std::string body = encodeParams(
        {{"Flag", FlagSQL},
         {"Filtro", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 600000) "
                    "SELECT x * 2654435761 % 4294967291 AS a, x * 40503 % 2147483647 AS b, "
                    "x * 69069 % 1000000007 AS d, x * 1103515245 % 2147483648 AS e FROM c"},
         {"Desativados", false}});
    const int fd = connectTo(sp->port());
    QVERIFY(fd >= 0);
    const std::string request = "POST /" + std::string(GroupGeral) + "/" + std::string(EvConsulta) +
                                " HTTP/1.1\r\nHost: x\r\nAuthorization: " + GoodAccount +
                                "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                                body;
    QCOMPARE(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    // The answer is made and waits for the reader.
    QTest::qWait(3000);
    QCOMPARE(atualizaServidor(*sp), std::string("OK"));
    QTRY_VERIFY_WITH_TIMEOUT(sp->processes().size() == 2, 10000);
    const qint64 next = sp->processId();
    QVERIFY(next != pid);
    QCOMPARE(exeInode(next), inodeOf(inst.program()));
    QCOMPARE(adminLogin(*sp), std::string("1"));
    QVERIFY(sp->processes().count(pid) == 1);
    ::close(fd);
    QVERIFY(switchedFrom(*sp, pid, inst.program()) == next);
}

// Calls that arrive while an update runs take its answer: twenty clients asking while the
// program arrives slowly are all told "OK", and the program is fetched once.
void TestSelfUpdate::callsDuringOneUpdateShareItsAnswer()
{
    Installation inst;
    QVERIFY(inst.copied());
    const QByteArray published = inst.publishNewer();
    inst.site().setSlow();
    auto sp = inst.start();
    VERIFY_RUNNING(*sp);
    const qint64 pid = sp->processId();
    std::vector<std::string> answers(20);
    std::vector<std::thread> askers;
    for (std::string &answer : answers)
        askers.emplace_back([&] {
            try {
                answer = atualizaServidor(*sp);
            } catch (const std::exception &e) {
                answer = e.what();
            }
        });
    for (auto &t : askers)
        t.join();
    for (const std::string &answer : answers)
        QCOMPARE(answer, std::string("OK"));
    QCOMPARE(inst.site().requests(pu::ServerProgram), 1);
    QVERIFY(switchedFrom(*sp, pid, inst.program()) != 0);
    QCOMPARE(readAll(inst.program()), published);
    QCOMPARE(QDir(inst.programFolder()).entryList(QDir::Files), QStringList{pu::ServerProgram});
}

// A site that sends the program without end: refused once the bound is passed, with the
// server's memory nowhere near it (the bytes go to the working file, which then goes too).
void TestSelfUpdate::endlessDownloadIsRefused()
{
    Installation inst;
    QVERIFY(inst.copied());
    const QByteArray original = readAll(inst.program());
    inst.publishNewer();
    inst.site().setEndless();
    auto sp = inst.start();
    VERIFY_RUNNING(*sp);
    const qint64 pid = sp->processId();
    const long before = peakMemory(pid);
    const QString answer = QString::fromStdString(atualizaServidor(*sp));
    QVERIFY2(answer.startsWith("O servidor não foi atualizado. ") &&
                 answer.contains("grande demais para uma atualização"),
             qPrintable(answer));
    const long grown = peakMemory(pid) - before;
    qInfo("peak memory grew by %ld KiB over a download of %zu MiB", grown, pu::MaxFileBytes >> 20);
#if !defined(__SANITIZE_ADDRESS__)
    // (The address sanitizer keeps freed memory aside for a while.)
    QVERIFY2(grown < long(pu::MaxFileBytes >> 10) / 4, qPrintable(QString::number(grown)));
#endif
    QVERIFY(readAll(inst.program()) == original);
    QCOMPARE(QDir(inst.programFolder()).entryList(QDir::Files), QStringList{pu::ServerProgram});
    QCOMPARE(sp->processId(), pid);
}

// A stop asked for at any moment of an update (the download, the check, the start of the new
// program, the switch, the old one finishing) ends the server: every process of it exits, and
// the program's file is the old or the new one, whole.
void TestSelfUpdate::stopAtAnyMomentOfAnUpdate()
{
    for (int round = 0; round < 10; ++round) {
        Installation inst;
        QVERIFY(inst.copied());
        const QByteArray original = readAll(inst.program());
        const QByteArray published = inst.publishNewer();
        auto sp = inst.start();
        VERIFY_RUNNING(*sp);
        std::thread asker([&] {
            try {
                atualizaServidor(*sp);
            } catch (const std::exception &) {
                // the stop may close the call's connection; the server's end is what counts
            }
        });
        // From the call's start to well after the switch.
        QTest::qWait(round * round * 15);
        const int exitCode = sp->stop(SIGTERM, 30000);
        asker.join();
        QString left;
        for (const qint64 pid : sp->processes())
            left += " " + QString::number(pid) + " " + exeLink(pid);
        QVERIFY2(exitCode == 0,
                 qPrintable(QString("round %1: exit %2;%3").arg(round).arg(exitCode).arg(left)));
        QVERIFY(sp->processes().empty());
        const QByteArray now = readAll(inst.program());
        QVERIFY2(now == original || now == published, qPrintable(QString::number(round)));
        QCOMPARE(QDir(inst.programFolder()).entryList(QDir::Files), QStringList{pu::ServerProgram});
    }
}

// A stop asked for once the old process has announced its end, while it still ends, goes to the
// process that announcement names: the new program serves and ends on it, and so does the
// server. (The old one is held in its exit, where a signal to it is lost.)
void TestSelfUpdate::stopWhileTheOldProcessEnds()
{
    Installation inst;
    QVERIFY(inst.copied());
    inst.publishNewer();
    // The leak check would stop the held process's threads as a tracer does: not in this one.
    const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
    auto sp = inst.start({.through = {"env", "ASAN_OPTIONS=" + asan + (asan.isEmpty() ? "" : ":") +
                                                 "detect_leaks=0"}});
    VERIFY_RUNNING(*sp);
    const qint64 pid = sp->processId();
    std::atomic<qint64> next{0};
    HeldAtExit old(pid_t(pid), [&] { return next != 0 && exeLink(next).isEmpty(); });
    if (!old.attached())
        QSKIP("this process may not trace the server's");
    QCOMPARE(atualizaServidor(*sp), std::string("OK"));
    QTRY_VERIFY_WITH_TIMEOUT(old.held(), 30000);
    std::set<qint64> others = sp->processes();
    others.erase(pid);
    QCOMPARE(others.size(), std::size_t(1));
    next = *others.begin();
    QCOMPARE(sp->stop(SIGTERM, 20000), 0);
    QVERIFY(sp->processes().empty());
}

// A stop while the newer program arrives from a slow site ends the download at once: the
// server exits, its program as it was, and the update is refused with the reason.
void TestSelfUpdate::stopAskedDuringTheDownload()
{
    Installation inst;
    QVERIFY(inst.copied());
    const QByteArray before = readAll(inst.program());
    inst.publishNewer();
    inst.site().setSlow();
    auto sp = inst.start();
    VERIFY_RUNNING(*sp);
    std::string answer;
    std::thread asker([&] {
        try {
            Client client(sp->clientConfig());
            answer = client.call(GroupFerramentas, EvAtualizaServidor, {})["Resposta"].toString();
        } catch (const std::exception &e) {
            answer = e.what();
        }
    });
    QTRY_COMPARE(inst.site().requests(pu::ServerProgram), 1);
    // The whole program would take a minute or more to arrive.
    const int exitCode = sp->stop(SIGTERM, 20000);
    asker.join();
    QCOMPARE(exitCode, 0);
    QCOMPARE(readAll(inst.program()), before);
    QVERIFY2(answer.find(pu::CancelledReason) != std::string::npos, answer.c_str());
}

// Started with the hang-up signal ignored (nohup), the server ignores it, and so does the new
// program an update starts.
void TestSelfUpdate::ignoredHangUpStaysIgnoredAcrossTheSwitch()
{
    Installation inst;
    QVERIFY(inst.copied());
    inst.publishNewer();
    auto sp = inst.start({.through = {"nohup"}});
    VERIFY_RUNNING(*sp);
    const qint64 pid = sp->processId();
    ::kill(pid_t(pid), SIGHUP);
    QTest::qWait(300);
    QCOMPARE(adminLogin(*sp), std::string("1"));
    QCOMPARE(sp->processId(), pid);
    QCOMPARE(atualizaServidor(*sp), std::string("OK"));
    const qint64 next = switchedFrom(*sp, pid, inst.program());
    QVERIFY(next != 0);
    ::kill(pid_t(next), SIGHUP);
    QTest::qWait(300);
    QCOMPARE(adminLogin(*sp), std::string("1"));
    QCOMPARE(sp->processId(), next);
    QCOMPARE(sp->stop(SIGTERM, 30000), 0);
}

// Nothing newer for the server: "OK" and nothing changes. Any failure: the reason, and the
// program file and the running server as they were.
void TestSelfUpdate::refusedOrNothingToDo_data()
{
    QTest::addColumn<int>("release");     // published, relative to this one's
    QTest::addColumn<QString>("files");   // "Arquivos"
    QTest::addColumn<QString>("program"); // the published program: copy, script, bytes
    QTest::addColumn<QString>("digest");  // its "Sha256" line: right, other, none
    QTest::addColumn<QString>("setting"); // the server's: "", site down, read-only, disk full
    QTest::addColumn<QString>("answer");  // "OK", or a part of the reason

    const QString server = pu::ServerProgram;
    QTest::newRow("same release") << 0 << server << "copy"
                                  << "right"
                                  << ""
                                  << "OK";
    QTest::newRow("older release") << -1 << server << "copy"
                                   << "right"
                                   << ""
                                   << "OK";
    QTest::newRow("server not listed") << 1 << "Kelvadro"
                                       << "copy"
                                       << "right"
                                       << ""
                                       << "OK";
    QTest::newRow("other digest") << 1 << "Kelvadro;" + server << "copy"
                                  << "other"
                                  << ""
                                  << "não confere com o resumo SHA-256";
    QTest::newRow("no digest line") << 1 << server << "copy"
                                    << "none"
                                    << ""
                                    << "não traz o resumo SHA-256 de " + server;
    QTest::newRow("malformed version file") << 1 << server << "copy"
                                            << "malformed"
                                            << ""
                                            << "Arquivo de versão inválido";
    QTest::newRow("site unreachable") << 1 << server << "copy"
                                      << "right"
                                      << "site down"
                                      << "Não foi possível obter http://127.0.0.1:";
    QTest::newRow("exits with an error") << 1 << server << "exit 3"
                                         << "right"
                                         << ""
                                         << "terminou com o código 3";
    QTest::newRow("not a program") << 1 << server << "bytes"
                                   << "right"
                                   << ""
                                   << "não pôde ser executado";
    QTest::newRow("does not answer") << 1 << server << "hangs"
                                     << "right"
                                     << ""
                                     << "não respondeu em 5 segundos";
    QTest::newRow("read-only program folder") << 1 << server << "copy"
                                              << "right"
                                              << "read-only"
                                              << "Sem permissão para gravar";
    QTest::newRow("full disk") << 1 << server << "copy"
                               << "right"
                               << "disk full"
                               << "Não há espaço em disco";
}

void TestSelfUpdate::refusedOrNothingToDo()
{
    QFETCH(int, release);
    QFETCH(QString, files);
    QFETCH(QString, program);
    QFETCH(QString, digest);
    QFETCH(QString, setting);
    QFETCH(QString, answer);

    Installation inst;
    QVERIFY(inst.copied());
    const QByteArray original = readAll(inst.program());
    QByteArray bytes = original + "\nnova\n";
    if (program == "exit 3")
        bytes = "#!/bin/sh\nexit 3\n";
    else if (program == "hangs")
        bytes = "#!/bin/sh\nexec sleep 60\n";
    else if (program == "bytes")
        bytes = QByteArray(4096, '\0') + "não é um programa";
    QByteArray line = Installation::digestLine(bytes);
    if (digest == "other")
        line = Installation::digestLine(original);
    else if (digest == "none")
        line.clear();
    QVERIFY(inst.publish(releaseNumber() + release, files, bytes, line));
    if (digest == "malformed")
        QVERIFY(writeFile(inst.sitePath("versao.txt"), "Versao=dezenove\n"));

    ServerProcess::Launch launch;
    if (setting == "site down")
        launch.updateSite = QString("http://127.0.0.1:%1/versao.txt").arg(closedLoopbackPort());
    if (setting == "read-only") {
        launch.through = Installation::asNobody();
        inst.setProgramFolderWritable(false);
    }
    auto sp = inst.start(launch);
    VERIFY_RUNNING(*sp);
    const qint64 pid = sp->processId();
    const ino_t inode = inodeOf(inst.program());
    QCOMPARE(exeInode(pid), inode);
    if (setting == "disk full") {
        // No file of the server may grow past half the program's size, whatever the build.
        const rlimit limit{rlim_t(original.size() / 2), RLIM_INFINITY};
        QVERIFY(::prlimit(pid_t(pid), RLIMIT_FSIZE, &limit, nullptr) == 0);
    }

    const QString resposta = QString::fromStdString(atualizaServidor(*sp));
    if (answer == "OK") {
        QCOMPARE(resposta, answer);
    } else {
        QVERIFY2(resposta.startsWith("O servidor não foi atualizado. ") &&
                     resposta.contains(answer),
                 qPrintable(resposta));
    }
    // Nothing moved: the same file, byte for byte, run by the same process, which answers.
    QCOMPARE(inodeOf(inst.program()), inode);
    QVERIFY(readAll(inst.program()) == original);
    QCOMPARE(QDir(inst.programFolder()).entryList(QDir::Files), QStringList{pu::ServerProgram});
    QCOMPARE(sp->processId(), pid);
    QCOMPARE(exeLink(pid), inst.program());
    QCOMPARE(exeInode(pid), inode);
    if (answer == "OK")
        QCOMPARE(inst.site().requests(pu::ServerProgram), 0);
    Client client(sp->clientConfig());
    QVERIFY_THROWS_NO_EXCEPTION(groups(client));
    // Nothing was kept from the refusal: asked again, the server tries again.
    QCOMPARE(atualizaServidor(*sp), resposta.toStdString());
}

KTEST_GUILESS_MAIN(TestSelfUpdate)
#include "tst_selfupdate.moc"
