#include "tests/common/serverprocess.h"
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <csignal>
#include <sys/prctl.h>

ServerProcess::ServerProcess(const QString &dbPath)
{
    m_dbPath = dbPath.isEmpty() ? m_dir.filePath("KelvadroDB.FDB") : dbPath;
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
    const QString program = programPath();
    if (program.isEmpty()) {
        m_error = "KELVADRO_SERVER is not set";
        return false;
    }
    m_proc = std::make_unique<QProcess>();
    // The server's complaints go straight to the test's output: a pipe nobody reads would
    // fill up and stall the server.
    m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc->setProgram(program);
    // A test that dies (qFatal, crash) must not leave its server behind holding the test's
    // output open: ctest would wait on it.
    m_proc->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_proc->setArguments(
        {"--port", QString::number(port), "--bind", "127.0.0.1", "--db", m_dbPath});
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
