#pragma once
// "AtualizaServidor": the server replaces its own program with the newer one its update site
// publishes, then restarts into it (see restart.h).
#include "protocol/update.h"
#include <mutex>
#include <string>

namespace srv::update {

struct UpdaterSettings {
    // The running program's file, resolved when the program started (before any update).
    std::string programPath;
    // The address of the site's version-info file.
    std::string siteAddress;
    // This program's release; the site's must be greater.
    int releaseNumber = 0;
    proto::update::Timeouts timeouts = {};
};

class Updater {
public:
    explicit Updater(UpdaterSettings settings);
    // "OK" when the site has nothing newer for this program, or once the newer program is in
    // place of this one's file (restartPending() from then on); else the reason, and nothing
    // changed. Any thread; calls wait for each other, and once an update is in place the next
    // ones answer "OK" without fetching again.
    std::string run();
    bool restartPending() const;
    // Any thread (the program is stopping): a fetch in progress ends at once and nothing is
    // installed from then on.
    void cancel();

private:
    UpdaterSettings m_settings;
    proto::update::Cancel m_cancel;
    mutable std::mutex m_mutex;
    bool m_placed = false;
};

} // namespace srv::update
