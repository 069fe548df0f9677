#pragma once
// The real ServerKelvadro1 program (path in $KELVADRO_SERVER) on a free loopback port,
// for tests that go through HTTP or kill the server on purpose. After an update the server is
// another process, started by the first on the same listening socket: it is followed by what
// the processes say on their output (a file they all write), as an operator follows it.
// Qt first: moc, following the includes of a test file, chokes on some standard headers
// when they come before any Qt header.
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "protocol/client.h"
#include "protocol/message.h"
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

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
    // The process that serves: the newest that said it listens and still runs (the one started,
    // or the one an update started, from the moment it serves); 0 when none runs.
    qint64 processId() const;
    // Every process of this server that runs now: also, during an update, both programs.
    std::set<qint64> processes() const;
    QString dbPath() const { return m_dbPath; }
    proto::ClientConfig clientConfig() const;
    // One event through proto::Client (throws proto::TransportError).
    proto::Params call(std::string_view group, std::string_view event, const proto::Params &in);

    // Crash: SIGKILL to every process of the server, and wait for them to end.
    void kill9();
    // Sends `signal` as an operator must, also during an update: to the process that serves and
    // to an older one that still finishes requests, never to one that announced its end (a
    // signal that reaches a process in its exit is lost with it); should one announce its end
    // without having taken the signal, to the process it names. Then waits for every process
    // of the server to end; the exit code of the last to serve, or -1 when it did not exit
    // normally (killed by the signal, or still running after `waitMs`).
    int stop(int signal, int waitMs = 60000);
    // Starts the program again on the same database and the same port; false on failure.
    bool restart();

    static QString programPath();

private:
    // A process of the server: its number, and its start time, which tells it from a later
    // process given the same number once it has ended.
    struct Known {
        qint64 pid = 0;
        QByteArray started;
    };
    // Reads what the processes said on their output since the last time: the port, each
    // process that came to serve, in the order it said so, and each that an ending one named
    // as serving in its place.
    void follow() const;
    // Every process of the server that runs now, by number.
    std::map<qint64, Known> current() const;
    // The running processes a stop goes to: those that said they serve and did not announce
    // their end.
    std::set<qint64> stopTargets() const;
    bool start(int port);
    bool firstRunning() const;
    // Waits for a process that is not the started one; its exit status as waitpid() gives it,
    // -1 when it is not this process's child (or is still running after the deadline).
    static int waitOther(const Known &process, const QDeadlineTimer &deadline);
    QTemporaryDir m_dir;
    Launch m_launch;
    QString m_dbPath;
    QString m_output;       // the file the processes write their output to
    QString m_outputTarget; // its canonical path, as their output's link shows it
    int m_port = 0;
    mutable qint64 m_outputRead = 0;
    mutable int m_saidPort = 0;
    mutable std::vector<Known> m_serving;
    mutable std::vector<std::size_t> m_handedTo; // into m_serving
    QString m_error;
    std::unique_ptr<QProcess> m_proc;
};

// A loopback port that was free a moment ago and is closed again: nothing answers there.
int closedLoopbackPort();

// Fails the test function, in the server's own words, unless `server` came up; like QVERIFY2
// it leaves the function then.
#define VERIFY_RUNNING(server) QVERIFY2((server).isRunning(), qPrintable((server).errorString()))
