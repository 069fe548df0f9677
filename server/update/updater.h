#pragma once
// "AtualizaServidor": the server puts the newer program its update site publishes in place of
// its own file and starts it beside itself on the same listening socket (see successor.h). Only
// once the new program serves does this one stop taking requests, finish those it has and end;
// until then it serves on, and a new program that does not come up is ended and the old file put
// back.
#include "protocol/update.h"
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace srv::update {

struct UpdaterSettings {
    // The running program's file, resolved when the program started (before any update).
    std::string programPath;
    // The address of the site's version-info file.
    std::string siteAddress;
    // This program's release; the site's must be greater.
    int releaseNumber = 0;
    proto::update::Timeouts timeouts = {};
    // How the new program is started: its name and this program's options.
    std::string argv0;
    std::vector<std::string> arguments;
    // How long the new program may take to serve.
    std::chrono::milliseconds readyWithin{30000};
    // The signal mask the new program starts with: the one this program started with.
    sigset_t signalMask = [] {
        sigset_t none;
        sigemptyset(&none);
        return none;
    }();
};

class Updater {
public:
    explicit Updater(UpdaterSettings settings);
    // The listening socket the new program is handed, and what makes this program stop taking
    // requests and finish those it has, once the new one serves.
    void serveOn(int listenFd, std::function<void()> handOver);
    // "OK" when the site has nothing newer for this program, or once the newer program serves
    // in its place (switched() from then on); else "O servidor não foi atualizado. " and the
    // reason, the program's file and this process as they were. Any thread; a call made while
    // an update runs takes that update's answer.
    std::string run();
    // The new program serves: this one ends once it has finished its requests.
    bool switched() const;
    // The process of the program that serves now in this one's place (0: none).
    pid_t successor() const;
    // Any thread (the program is stopping): a fetch in progress ends at once, a new program
    // not yet serving is ended and nothing is installed from then on; one serving already is
    // asked to stop too.
    void stop();

private:
    std::string attempt();

    UpdaterSettings m_settings;
    proto::update::Cancel m_cancel;
    mutable std::mutex m_mutex;
    std::condition_variable m_ran;
    int m_listenFd = -1;
    std::function<void()> m_handOver;
    bool m_running = false;
    unsigned m_runs = 0;
    std::string m_lastAnswer;
    bool m_switched = false;
    pid_t m_successor = 0; // once switched
};

} // namespace srv::update
