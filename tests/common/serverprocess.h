#pragma once
// The real ServerKelvadro1 program (path in $KELVADRO_SERVER) on a free loopback port,
// for tests that go through HTTP or kill the server on purpose. After an update the server is
// another process, started by the first on the same listening socket: it is followed.
// Qt first: moc, following the includes of a test file, chokes on some standard headers
// when they come before any Qt header.
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "protocol/client.h"
#include "protocol/message.h"
#include <memory>
#include <optional>
#include <set>

class ServerProcess {
public:
    // How to start it, beyond a free loopback port.
    struct Launch {
        QString program = {};       // empty: programPath()
        QString dbPath = {};        // empty: a fresh database in a temporary folder
        QStringList arguments = {}; // after the usual ones
        // KELVADRO_ATUALIZACAO for the server; unset: a site of its own that publishes this
        // very release, so that "AtualizaServidor" finds nothing to do.
        std::optional<QString> updateSite = {};
        // A command the program is started through (e.g. one that changes the user).
        QStringList through = {};
    };

    // Starts the server on a fresh database in a temporary folder, or on `dbPath` when given.
    explicit ServerProcess(const QString &dbPath = {});
    explicit ServerProcess(Launch launch);
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // True once the server said it is listening, while it runs; errorString() tells why not.
    bool isRunning() const;
    QString errorString() const { return m_error; }

    std::string host() const { return "127.0.0.1"; }
    int port() const { return m_port; }
    // The process that serves: the one started, or the one an update handed the port to once
    // the first has ended; 0 when none runs.
    qint64 processId() const;
    // Every process of this server that runs now: also, during an update, both programs.
    std::set<qint64> processes() const;
    QString dbPath() const { return m_dbPath; }
    proto::ClientConfig clientConfig() const;
    // One event through proto::Client (throws proto::TransportError).
    proto::Params call(std::string_view group, std::string_view event, const proto::Params &in);

    // Crash: SIGKILL to every process of the server, and wait for them to end.
    void kill9();
    // Sends `signal` to processId() and waits for every process of the server to end; the exit
    // code of the last to serve, or -1 when it did not exit normally (killed by the signal, or
    // still running after `waitMs`).
    int stop(int signal, int waitMs = 60000);
    // Starts the program again on the same database and the same port; false on failure.
    bool restart();

    static QString programPath();

private:
    bool start(int port);
    bool firstRunning() const;
    // Waits for a process that is not the started one; its exit status as waitpid() gives it,
    // -1 when it is not this process's child (or is still running after the deadline).
    static int waitOther(qint64 pid, const QDeadlineTimer &deadline);
    QTemporaryDir m_dir;
    Launch m_launch;
    QString m_dbPath;
    int m_port = 0;
    QString m_error;
    std::unique_ptr<QProcess> m_proc;
};

// A loopback port that was free a moment ago and is closed again: nothing answers there.
int closedLoopbackPort();

// Fails the test function, in the server's own words, unless `server` came up; like QVERIFY2
// it leaves the function then.
#define VERIFY_RUNNING(server) QVERIFY2((server).isRunning(), qPrintable((server).errorString()))
