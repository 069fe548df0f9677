/*
 * Runs one step and turns a thrown KelvadroError or std::exception into text for `display`; any
 * other thrown type is not caught here and leaves runStep.
 */
#include "client/widgets/guardedstep.h"

#include "client/data/kelvadroerror.h"

namespace kguard {

void runStep(const std::function<void()> &passo,
             const std::function<void(const QString &)> &display)
{
    try {
        passo();
    } catch (const KelvadroError &e) {
        display(e.message());
    } catch (const std::exception &e) {
        display(QString::fromUtf8(e.what()));
    }
}

} // namespace kguard
