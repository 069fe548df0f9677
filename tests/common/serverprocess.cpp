#include "tests/common/serverprocess.h"
#include "protocol/update.h"
#include "protocol/version.h"
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <csignal>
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

// A process that still runs (a zombie has ended).
bool running(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int close = text.lastIndexOf(')');
    return close > 0 && text.size() > close + 2 && text[close + 2] != 'Z';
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

std::set<qint64> ServerProcess::processes() const
{
    std::set<qint64> pids;
    if (firstRunning())
        pids.insert(m_proc->processId());
    if (m_port > 0)
        for (const qint64 pid : holders(listeningSocket(m_port)))
            if (running(pid))
                pids.insert(pid);
    return pids;
}

bool ServerProcess::firstRunning() const
{
    // A process that has ended is a zombie until its QProcess, in the event loop, takes it.
    return m_proc && m_proc->state() != QProcess::NotRunning && running(m_proc->processId());
}

qint64 ServerProcess::processId() const
{
    if (firstRunning())
        return m_proc->processId();
    const std::set<qint64> pids = processes();
    // Once the first has gone, at most one holds the socket but in a second update's overlap:
    // the newest then.
    return pids.empty() ? 0 : *pids.rbegin();
}

int ServerProcess::waitOther(qint64 pid, const QDeadlineTimer &deadline)
{
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid_t(pid), &status, WNOHANG);
        if (ended == pid)
            return status;
        if (ended < 0 && !running(pid))
            return -1;
        if (deadline.hasExpired())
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
    const std::set<qint64> others = processes();
    for (const qint64 pid : others)
        ::kill(pid_t(pid), SIGKILL);
    if (m_proc && m_proc->state() != QProcess::NotRunning)
        m_proc->waitForFinished(30000);
    const QDeadlineTimer deadline(30000);
    for (const qint64 pid : others)
        if (!m_proc || pid != m_proc->processId())
            waitOther(pid, deadline);
    m_proc.reset();
}

int ServerProcess::stop(int signal, int waitMs)
{
    const qint64 target = processId();
    if (target == 0)
        return -1;
    // Sent at once: the process that serves can hand over and end within milliseconds.
    ::kill(pid_t(target), signal);
    const QDeadlineTimer deadline(waitMs);
    // Those that run when the signal went, and any that the first starts meanwhile.
    std::set<qint64> all = processes();
    all.insert(target);
    const qint64 first = m_proc ? m_proc->processId() : 0;
    int code = -1;
    if (m_proc && m_proc->state() != QProcess::NotRunning) {
        for (;;) {
            for (const qint64 pid : processes())
                all.insert(pid);
            if (m_proc->waitForFinished(20) || deadline.hasExpired())
                break;
        }
        if (m_proc->state() != QProcess::NotRunning)
            return -1;
        code = m_proc->exitStatus() == QProcess::NormalExit ? m_proc->exitCode() : -1;
    }
    for (const qint64 pid : processes())
        all.insert(pid);
    all.erase(first);
    // The processes that served after the first: the newest gives the code.
    for (const qint64 pid : all) {
        const int status = waitOther(pid, deadline);
        if (running(pid))
            return -1;
        // One that the first gave up (and waited for itself) never served.
        if (status >= 0)
            code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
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
    // The server's complaints go straight to the test's output: a pipe nobody reads would
    // fill up and stall the server.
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
    if (!m_proc->waitForStarted(30000)) {
        m_error = "cannot start " + program + ": " + m_proc->errorString();
        return false;
    }
    static const QRegularExpression ready("ouvindo na porta (\\d+)");
    QByteArray out;
    QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (m_proc->canReadLine() || m_proc->waitForReadyRead(200)) {
            out += m_proc->readAllStandardOutput();
            auto m = ready.match(QString::fromUtf8(out));
            if (m.hasMatch()) {
                m_port = m.captured(1).toInt();
                return true;
            }
        }
        if (m_proc->state() == QProcess::NotRunning)
            break;
    }
    m_error = "server did not start (its messages are above): " + QString::fromUtf8(out);
    m_proc->kill();
    m_proc->waitForFinished(30000);
    m_proc.reset();
    return false;
}
