#pragma once
// No exception may leave a Qt event handler: the screens run their steps through this guard.
#include <QString>

#include <functional>

namespace kguard {

// Runs `passo`; a failure ends it and its text goes to `display` (the user's message for a
// KelvadroError, the description of any other error).
void runStep(const std::function<void()> &passo,
             const std::function<void(const QString &)> &display);

} // namespace kguard
