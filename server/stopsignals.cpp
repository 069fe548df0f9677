#include "server/stopsignals.h"
#include "server/dispatch.h"
#include "server/http/httpserver.h"
#include "server/update/updater.h"

#include <csignal>
#include <pthread.h>
#include <thread>

namespace srv {

namespace {
constexpr int StopSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
}

StopSignals &StopSignals::instance()
{
    static StopSignals *signals = new StopSignals;
    return *signals;
}

StopSignals::StopSignals()
{
    sigemptyset(&m_set);
    for (const int s : StopSignalNumbers) {
        struct sigaction current {};
        if (sigaction(s, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            sigaddset(&m_set, s);
    }
    pthread_sigmask(SIG_BLOCK, &m_set, &m_maskAtStart);
    // Never joined: it waits for as long as the program runs.
    std::thread([this] { wait(); }).detach();
}

void StopSignals::watch(HttpServer *http, Server *server, update::Updater *updater)
{
    std::lock_guard lock(m_mutex);
    m_http = http;
    m_server = server;
    m_updater = updater;
    if (m_stopAsked)
        stopLocked();
}

void StopSignals::passOnTo(pid_t successor)
{
    std::lock_guard lock(m_mutex);
    m_successor = successor;
    if (m_stopAsked)
        stopLocked();
}

bool StopSignals::stopAsked() const
{
    std::lock_guard lock(m_mutex);
    return m_stopAsked;
}

void StopSignals::wait()
{
    for (;;) {
        siginfo_t info{};
        if (sigwaitinfo(&m_set, &info) < 0)
            continue;
        std::lock_guard lock(m_mutex);
        m_stopAsked = true;
        stopLocked();
    }
}

void StopSignals::stopLocked()
{
    // An update being fetched would hold the stop for as long as its site takes; a new program
    // serving already is stopped with this one.
    if (m_updater)
        m_updater->stop();
    if (m_server)
        m_server->stopQueries();
    if (m_http)
        m_http->stop();
    if (m_successor > 0)
        ::kill(m_successor, SIGTERM);
}

} // namespace srv
