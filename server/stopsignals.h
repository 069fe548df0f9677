#pragma once
// SIGTERM, SIGINT, SIGHUP (the terminal that started the server has closed) and SIGQUIT stop the
// server gracefully, at any moment from the program's start: blocked in every thread (the ones
// started later inherit the mask) and taken by one thread for the program's whole life. A stop
// that comes before the server is known is kept and acts once it is. A signal ignored when the
// program started (nohup, a background job) stays ignored.
#include <mutex>
#include <signal.h>
#include <sys/types.h>

namespace srv {

class HttpServer;
class Server;
namespace update {
class Updater;
}

class StopSignals {
public:
    // The program's one instance, made on the first call: call it before any thread starts.
    // Never destroyed, as its thread may take a signal while the program ends.
    static StopSignals &instance();

    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // What a stop acts on (null: nothing yet, or no longer); a stop that came already acts at
    // once.
    void watch(HttpServer *http, Server *server, update::Updater *updater);
    // The program that serves in this one's place, once this one no longer serves: a stop that
    // comes until this program has ended is meant for it.
    void passOnTo(pid_t successor);
    bool stopAsked() const;
    // The signal mask the program started with, before the stop signals were blocked: the
    // programs it starts start with it.
    const sigset_t &maskAtStart() const { return m_maskAtStart; }

private:
    StopSignals();
    void wait();
    void stopLocked();

    sigset_t m_set;
    sigset_t m_maskAtStart;
    mutable std::mutex m_mutex;
    HttpServer *m_http = nullptr;
    Server *m_server = nullptr;
    update::Updater *m_updater = nullptr;
    pid_t m_successor = 0;
    bool m_stopAsked = false;
};

} // namespace srv
