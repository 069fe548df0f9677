#include "server/update/updater.h"
#include "server/update/childprocess.h"
#include "server/update/programfile.h"
#include "server/update/successor.h"

#include <csignal>
#include <iostream>

namespace srv::update {

namespace pu = proto::update;

Updater::Updater(UpdaterSettings settings) : m_settings(std::move(settings))
{
    m_settings.timeouts.cancel = &m_cancel;
}

void Updater::serveOn(int listenFd, std::function<void()> handOver)
{
    std::lock_guard lock(m_mutex);
    m_listenFd = listenFd;
    m_handOver = std::move(handOver);
}

void Updater::stop()
{
    m_cancel.cancel();
    std::lock_guard lock(m_mutex);
    // The stop was meant for the server, whichever process serves it now.
    if (m_switched && m_successor > 0)
        ::kill(m_successor, SIGTERM);
}

bool Updater::switched() const
{
    std::lock_guard lock(m_mutex);
    return m_switched;
}

pid_t Updater::successor() const
{
    std::lock_guard lock(m_mutex);
    return m_successor;
}

std::string Updater::run()
{
    std::unique_lock lock(m_mutex);
    if (m_switched)
        return "OK";
    // One update at a time; those asking meanwhile take its answer rather than fetch again.
    if (m_running) {
        const unsigned run = m_runs;
        m_ran.wait(lock, [&] { return m_runs != run; });
        return m_lastAnswer;
    }
    m_running = true;
    lock.unlock();
    std::string answer;
    try {
        answer = attempt();
    } catch (const pu::Failure &e) {
        std::cerr << "ServerKelvadro1: atualização recusada: " << e.what() << std::endl;
        answer = std::string("O servidor não foi atualizado. ") + e.what();
    }
    lock.lock();
    m_running = false;
    m_lastAnswer = answer;
    ++m_runs;
    m_ran.notify_all();
    return answer;
}

std::string Updater::attempt()
{
    const pu::Release release = pu::readRelease(m_settings.siteAddress, m_settings.timeouts);
    if (release.number <= m_settings.releaseNumber || !release.lists(pu::ServerProgram))
        return "OK";
    // Streamed into the working file: a site that sends without end costs no memory.
    ProgramSwap swap(m_settings.programPath);
    const std::string digest = pu::fetchInto(
        release.package + pu::ServerProgram, [&swap](std::string_view bytes) { swap.write(bytes); },
        m_settings.timeouts);
    pu::checkSha256(release, pu::ServerProgram, digest);
    if (m_cancel.cancelled())
        throw pu::Failure(pu::CancelledReason);
    int listenFd = -1;
    {
        std::lock_guard lock(m_mutex);
        listenFd = m_listenFd;
    }
    if (listenFd < 0)
        throw pu::Failure("O servidor ainda não atende: não há o que passar ao novo programa.");
    swap.install();
    std::cerr << "ServerKelvadro1: versão " << release.number << " instalada em "
              << m_settings.programPath << "; iniciando-a ao lado desta." << std::endl;
    Successor next(m_settings.programPath, m_settings.argv0, m_settings.arguments, listenFd,
                   m_settings.signalMask);
    std::string why =
        next.waitReady(m_settings.readyWithin, [this] { return m_cancel.cancelled(); });
    {
        // A stop either comes before the switch (and gives the new program up) or finds it made
        // (and is passed on to the new program).
        std::lock_guard lock(m_mutex);
        if (why.empty() && m_cancel.cancelled())
            why = pu::CancelledReason;
        if (why.empty()) {
            swap.confirm();
            m_successor = next.pid();
            next.release();
            m_switched = true;
            std::cerr << "ServerKelvadro1: a versão " << release.number
                      << " atende agora no processo " << m_successor
                      << "; este termina os pedidos que recebeu e se encerra." << std::endl;
            if (m_handOver)
                m_handOver();
            return "OK";
        }
    }
    // Ended before the old file goes back; how it ended tells the administrator whether it
    // heeded the stop or had to be killed.
    if (const std::optional<int> status = next.end())
        why += " Ao ser encerrado, o novo programa " + howItEnded(*status) + ".";
    const std::string notRestored = swap.restore();
    throw pu::Failure(notRestored.empty() ? why : why + " " + notRestored);
}

} // namespace srv::update
