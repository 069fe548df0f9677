#pragma once
// The real ServerKelvadro1 program (path in $KELVADRO_SERVER) on a free loopback port,
// for tests that go through HTTP or kill the server on purpose.
// Qt first: moc, following the includes of a test file, chokes on some standard headers
// when they come before any Qt header.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "protocol/client.h"
#include "protocol/message.h"
#include <memory>
#include <optional>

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

    // True once the server said it is listening; errorString() tells why not.
    bool isRunning() const;
    QString errorString() const { return m_error; }

    std::string host() const { return "127.0.0.1"; }
    int port() const { return m_port; }
    // The running program's process id, 0 when it is not running.
    qint64 processId() const { return m_proc ? m_proc->processId() : 0; }
    QString dbPath() const { return m_dbPath; }
    proto::ClientConfig clientConfig() const;
    // One event through proto::Client (throws proto::TransportError).
    proto::Params call(std::string_view group, std::string_view event, const proto::Params &in);

    // Crash: SIGKILL and wait for the process to end.
    void kill9();
    // Sends `signal` and waits for the process to end; its exit code, or -1 when it did not
    // exit normally (killed by the signal, or still running after `waitMs`).
    int stop(int signal, int waitMs = 60000);
    // Starts the program again on the same database and the same port; false on failure.
    bool restart();

    static QString programPath();

private:
    bool start(int port);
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
