#include "server/update/updater.h"
#include "server/update/programfile.h"

#include <iostream>

namespace srv::update {

Updater::Updater(UpdaterSettings settings) : m_settings(std::move(settings))
{
    m_settings.timeouts.cancel = &m_cancel;
}

void Updater::cancel()
{
    m_cancel.cancel();
}

std::string Updater::run()
{
    namespace pu = proto::update;
    std::lock_guard lock(m_mutex);
    if (m_placed)
        return "OK";
    try {
        const pu::Release release = pu::readRelease(m_settings.siteAddress, m_settings.timeouts);
        if (release.number <= m_settings.releaseNumber || !release.lists(pu::ServerProgram))
            return "OK";
        const std::string bytes = pu::fetchChecked(release, pu::ServerProgram, m_settings.timeouts);
        if (m_cancel.cancelled())
            throw pu::Failure(pu::CancelledReason);
        replaceProgram(m_settings.programPath, bytes);
        m_placed = true;
        std::cerr << "ServerKelvadro1: versão " << release.number << " instalada em "
                  << m_settings.programPath << "; o servidor vai reiniciar." << std::endl;
        return "OK";
    } catch (const pu::Failure &e) {
        std::cerr << "ServerKelvadro1: atualização recusada: " << e.what() << std::endl;
        return std::string("O servidor não foi atualizado. ") + e.what();
    }
}

bool Updater::restartPending() const
{
    std::lock_guard lock(m_mutex);
    return m_placed;
}

} // namespace srv::update
