#include "tests/common/serverprocess.h"
#include "protocol/update.h"
#include "protocol/version.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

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
    return m_proc && m_proc->state() == QProcess::Running && m_port > 0;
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
    if (!m_proc)
        return;
    if (m_proc->state() != QProcess::NotRunning) {
        m_proc->kill();
        m_proc->waitForFinished(30000);
    }
    m_proc.reset();
}

int ServerProcess::stop(int signal, int waitMs)
{
    if (!m_proc || m_proc->state() == QProcess::NotRunning)
        return -1;
    ::kill(pid_t(m_proc->processId()), signal);
    if (!m_proc->waitForFinished(waitMs))
        return -1;
    return m_proc->exitStatus() == QProcess::NormalExit ? m_proc->exitCode() : -1;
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
