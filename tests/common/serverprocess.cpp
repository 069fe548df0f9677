#include "tests/common/serverprocess.h"
#include "protocol/update.h"
#include "protocol/version.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <map>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The inode of the socket listening on a loopback TCP port, 0 when none.
QString listeningSocket(int port)
{
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile f(table);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        f.readLine(); // the titles
        const QString portHex = QString("%1").arg(port, 4, 16, QChar('0')).toUpper();
        while (!f.atEnd()) {
            const QStringList cols =
                QString::fromLatin1(f.readLine()).split(' ', Qt::SkipEmptyParts);
            // local address, remote address, state (0A: listening), ..., inode
            if (cols.size() > 9 && cols[1].endsWith(":" + portHex) && cols[3] == "0A")
                return "socket:[" + cols[9] + "]";
        }
    }
    return {};
}

// The processes that hold `socket` open.
std::set<qint64> holders(const QString &socket)
{
    std::set<qint64> pids;
    if (socket.isEmpty())
        return pids;
    const QStringList all = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : all) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == ::getpid())
            continue;
        const QDir fds("/proc/" + entry + "/fd");
        for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
            char target[64];
            const ssize_t n =
                ::readlink(fds.filePath(fd).toLocal8Bit().constData(), target, sizeof target);
            if (n > 0 && QLatin1String(target, n) == socket) {
                pids.insert(pid);
                break;
            }
        }
    }
    return pids;
}

// A field of /proc/<pid>/stat after the program's name (3: the state, 4: the parent, 22: the
// start time), empty when there is no such process.
QByteArray statField(qint64 pid, int field)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    return fields.size() > field - 3 ? fields[field - 3] : QByteArray();
}

// A process that still runs (a zombie has ended).
bool running(qint64 pid)
{
    const QByteArray state = statField(pid, 3);
    return !state.isEmpty() && state != "Z";
}

// The process of that number that started at `started` (a number is another process's once
// the one it was has ended and been reaped), still running.
bool alive(qint64 pid, const QByteArray &started)
{
    return !started.isEmpty() && statField(pid, 22) == started && running(pid);
}

// The processes a server starts beside itself on an update end up this process's children
// when the one that started them ends: their ends can be waited for.
void adoptOrphans()
{
    static const bool adopting = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    Q_UNUSED(adopting);
}

} // namespace

int closedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

ServerProcess::ServerProcess(const QString &dbPath) : ServerProcess(Launch{.dbPath = dbPath})
{}

ServerProcess::ServerProcess(Launch launch) : m_launch(std::move(launch))
{
    adoptOrphans();
    m_dbPath = m_launch.dbPath.isEmpty() ? m_dir.filePath("KelvadroDB.FDB") : m_launch.dbPath;
    if (!m_launch.updateSite) {
        const QString site = m_dir.filePath("versao.txt");
        QFile info(site);
        if (!info.open(QIODevice::WriteOnly) ||
            info.write("Versao=" + QByteArray::number(proto::releaseNumber()) + "\n") < 0) {
            m_error = "cannot write " + site;
            return;
        }
        m_launch.updateSite = site;
    }
    start(0);
}

ServerProcess::~ServerProcess()
{
    kill9();
}

QString ServerProcess::programPath()
{
    return qEnvironmentVariable("KELVADRO_SERVER");
}

bool ServerProcess::isRunning() const
{
    return m_port > 0 && processId() != 0;
}

void ServerProcess::follow() const
{
    // Each line as the program writes it, the new program of an update included.
    static const QRegularExpression serves("ouvindo na porta (\\d+) \\(processo (\\d+)\\)");
    static const QRegularExpression handsOver("continua atendendo no processo (\\d+)");
    QFile file(m_output);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_outputRead))
        return;
    QByteArray text = file.readAll();
    text.truncate(text.lastIndexOf('\n') + 1); // a line still being written is read later
    m_outputRead += text.size();
    for (const QByteArray &line : text.split('\n')) {
        const QString l = QString::fromUtf8(line);
        if (const auto m = serves.match(l); m.hasMatch()) {
            if (m_serving.empty())
                m_saidPort = m.captured(1).toInt();
            // Known by its start time only if it is one of these (it writes here): one that
            // ended before this was read may have left its number to any other.
            const qint64 pid = m.captured(2).toLongLong();
            const bool ours =
                QFile::symLinkTarget(QString("/proc/%1/fd/1").arg(pid)) == m_outputTarget;
            m_serving.push_back({pid, ours ? statField(pid, 22) : QByteArray()});
        } else if (const auto h = handsOver.match(l); h.hasMatch()) {
            const qint64 pid = h.captured(1).toLongLong();
            for (std::size_t i = m_serving.size(); i-- > 0;)
                if (m_serving[i].pid == pid) {
                    m_handedTo.push_back(i);
                    break;
                }
        }
    }
}

std::map<qint64, ServerProcess::Known> ServerProcess::current() const
{
    follow();
    std::map<qint64, Known> now;
    const auto add = [&now](qint64 pid, const QByteArray &started) {
        if (alive(pid, started))
            now.emplace(pid, Known{pid, started});
    };
    if (firstRunning())
        add(m_proc->processId(), statField(m_proc->processId(), 22));
    // An old process finishing its requests no longer holds the socket.
    for (const Known &p : m_serving)
        add(p.pid, p.started);
    if (m_port > 0)
        for (const qint64 pid : holders(listeningSocket(m_port)))
            add(pid, statField(pid, 22));
    return now;
}

std::set<qint64> ServerProcess::processes() const
{
    std::set<qint64> pids;
    for (const auto &[pid, known] : current())
        pids.insert(pid);
    return pids;
}

std::set<qint64> ServerProcess::stopTargets() const
{
    follow();
    // The one that announced its end is the parent of the process it named, for as long as it
    // has not ended.
    std::set<qint64> ended;
    for (const std::size_t next : m_handedTo)
        if (alive(m_serving[next].pid, m_serving[next].started))
            ended.insert(statField(m_serving[next].pid, 4).toLongLong());
    std::set<qint64> targets;
    for (const Known &p : m_serving)
        if (alive(p.pid, p.started) && !ended.count(p.pid))
            targets.insert(p.pid);
    return targets;
}

bool ServerProcess::firstRunning() const
{
    // A process that has ended is a zombie until its QProcess, in the event loop, takes it.
    return m_proc && m_proc->state() != QProcess::NotRunning && running(m_proc->processId());
}

qint64 ServerProcess::processId() const
{
    // Told by the order in which they said they serve: process numbers wrap.
    follow();
    for (auto p = m_serving.rbegin(); p != m_serving.rend(); ++p)
        if (alive(p->pid, p->started))
            return p->pid;
    return 0;
}

int ServerProcess::waitOther(const Known &process, const QDeadlineTimer &deadline)
{
    for (;;) {
        // Once reaped by its parent, its number may be another process's.
        if (statField(process.pid, 22) != process.started)
            return -1;
        int status = 0;
        const pid_t ended = ::waitpid(pid_t(process.pid), &status, WNOHANG);
        if (ended == process.pid)
            return status;
        if ((ended < 0 && !running(process.pid)) || deadline.hasExpired())
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

proto::ClientConfig ServerProcess::clientConfig() const
{
    proto::ClientConfig cfg;
    cfg.host = host();
    cfg.port = m_port;
    cfg.readTimeoutMs = 120000;
    cfg.connectTimeoutMs = 5000;
    return cfg;
}

proto::Params ServerProcess::call(std::string_view group, std::string_view event,
                                  const proto::Params &in)
{
    proto::Client client(clientConfig());
    return client.call(group, event, in);
}

void ServerProcess::kill9()
{
    const std::map<qint64, Known> others = current();
    for (const auto &[pid, known] : others)
        ::kill(pid_t(pid), SIGKILL);
    if (m_proc && m_proc->state() != QProcess::NotRunning)
        m_proc->waitForFinished(30000);
    const QDeadlineTimer deadline(30000);
    for (const auto &[pid, known] : others)
        if (!m_proc || pid != m_proc->processId())
            waitOther(known, deadline);
    m_proc.reset();
}

int ServerProcess::stop(int signal, int waitMs)
{
    std::set<qint64> signalled;
    const auto send = [&](const std::set<qint64> &to) {
        for (const qint64 pid : to)
            if (signalled.insert(pid).second)
                ::kill(pid_t(pid), signal);
    };
    send(stopTargets());
    if (signalled.empty())
        return -1;
    const QDeadlineTimer deadline(waitMs);
    const qint64 first = m_proc ? m_proc->processId() : 0;
    std::map<qint64, Known> all;
    std::map<qint64, int> statuses; // of those that ended as this process's children
    const QDeadlineTimer now(0);
    for (;;) {
        // One that announced its end had not taken the signal: the process it named serves.
        std::set<qint64> named;
        for (const std::size_t next : m_handedTo)
            named.insert(m_serving[next].pid);
        std::set<qint64> targets = stopTargets();
        std::erase_if(targets, [&](qint64 pid) { return !named.count(pid); });
        send(targets);
        all.merge(current());
        // The first is waited for before the others: once it has ended, those it started are
        // this process's children.
        const bool firstRuns =
            m_proc && m_proc->state() != QProcess::NotRunning && !m_proc->waitForFinished(20);
        bool othersRun = false;
        for (const auto &[pid, known] : all) {
            if (pid == first || statuses.count(pid))
                continue;
            if (const int status = waitOther(known, now); status >= 0)
                statuses[pid] = status;
            else if (alive(pid, known.started))
                othersRun = true;
        }
        if (!firstRuns && !othersRun)
            break;
        if (deadline.hasExpired())
            return -1;
        if (!firstRuns)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Those whose starter ended last are this process's children only now.
    for (const auto &[pid, known] : all)
        if (pid != first && !statuses.count(pid))
            if (const int status = waitOther(known, now); status >= 0)
                statuses[pid] = status;
    int code = -1;
    if (m_proc)
        code = m_proc->exitStatus() == QProcess::NormalExit ? m_proc->exitCode() : -1;
    // The last to say it serves gives the code; one that its starter gave up (and waited for
    // itself) never served.
    for (const Known &p : m_serving)
        if (p.pid != first && statuses.count(p.pid))
            code = WIFEXITED(statuses[p.pid]) ? WEXITSTATUS(statuses[p.pid]) : -1;
    return code;
}

bool ServerProcess::restart()
{
    kill9();
    return start(m_port);
}

// Port 0 lets the server take a free port; it tells which one in its "ouvindo" line.
bool ServerProcess::start(int port)
{
    m_error.clear();
    const QString program = m_launch.program.isEmpty() ? programPath() : m_launch.program;
    if (program.isEmpty()) {
        m_error = "KELVADRO_SERVER is not set";
        return false;
    }
    m_proc = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(proto::update::AddressVariable, *m_launch.updateSite);
    m_proc->setProcessEnvironment(env);
    // The output goes to a file that every process of the server writes, also once the first
    // has ended; the complaints straight to the test's output.
    m_output = m_dir.filePath("saida.txt");
    m_outputRead = 0;
    m_saidPort = 0;
    m_serving.clear();
    m_handedTo.clear();
    m_proc->setStandardOutputFile(m_output, QIODevice::Truncate);
    m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies (qFatal, crash) must not leave its server behind holding the test's
    // output open: ctest would wait on it.
    m_proc->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QStringList args = m_launch.through;
    args << program << "--port" << QString::number(port) << "--bind"
         << "127.0.0.1"
         << "--db" << m_dbPath << m_launch.arguments;
    m_proc->setProgram(args.takeFirst());
    m_proc->setArguments(args);
    m_proc->start();
    m_outputTarget = QFileInfo(m_output).canonicalFilePath();
    if (!m_proc->waitForStarted(30000)) {
        m_error = "cannot start " + program + ": " + m_proc->errorString();
        return false;
    }
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        follow();
        if (m_saidPort > 0) {
            m_port = m_saidPort;
            return true;
        }
        if (m_proc->waitForFinished(20))
            break;
    }
    QFile out(m_output);
    out.open(QIODevice::ReadOnly);
    m_error = "server did not start (its messages are above): " + QString::fromUtf8(out.readAll());
    m_proc->kill();
    m_proc->waitForFinished(30000);
    m_proc.reset();
    return false;
}
