#pragma once
// The program's start-up, apart from the main window that runs it: the single-copy lock, the
// local server program, the screen check, formats, version and style; after the window shows,
// the wait for a server started here, the login, and the configuration and rights it needs.
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

class ProgramStart {
public:
    // `janela` owns the dialogs of the start-up.
    explicit ProgramStart(QWidget *janela);
    ~ProgramStart();

    // The single-copy lock file (default: the temp folder, "SoftKelvadro1.OnlyOne.lock").
    static void setLockFilePath(const QString &path);
    static QString lockFilePath();

    // The creation steps. False when this copy ends (another copy runs, or the configured
    // server program is missing): the program was asked to end and shows no login.
    bool prepare();

    // What the login leaves for the main window.
    struct Session {
        QStringList deniedActions; // captions of the actions this user may not run
        bool hasConfig = false;
        bool createShortcut = false;
    };
    // Waits for a server started by prepare(), runs `login` (modal; sets DM's login state), then
    // reads the configuration and the user's rights into DM. False when the program ends.
    bool logIn(const std::function<void()> &login, Session *sessao);

private:
    void notice(const QString &text, const QString &caption);
    bool startServer();
    void waitForServer();

    QWidget *m_window;
    std::unique_ptr<QLockFile> m_lock;
    bool m_serverStarted = false;
};
