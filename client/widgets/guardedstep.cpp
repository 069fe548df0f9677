#include "client/widgets/guardedstep.h"

#include "client/data/kelvadroerror.h"

namespace kguarda {

void executa(const std::function<void()> &passo, const std::function<void(const QString &)> &mostra)
{
    try {
        passo();
    } catch (const KelvadroError &e) {
        mostra(e.message());
    } catch (const std::exception &e) {
        mostra(QString::fromUtf8(e.what()));
    }
}

} // namespace kguarda
