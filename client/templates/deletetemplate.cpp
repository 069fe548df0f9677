#include "client/templates/deletetemplate.h"

#include "client/templates/janelaprincipal.h"

void kdeletion::enableActions(TModeloCadastro *tela, const QString &prefixoAcao,
                              const QString &acaoImprime)
{
    tela->BotaoInclui->setEnabled(kwindow::actionEnabled(prefixoAcao + QStringLiteral("Inc")));
    tela->BotaoAltera->setEnabled(kwindow::actionEnabled(prefixoAcao + QStringLiteral("Alt")));
    tela->BotaoExclui->setEnabled(kwindow::actionEnabled(prefixoAcao + QStringLiteral("Exc")));
    tela->BotaoFiltrar->setEnabled(kwindow::actionEnabled(prefixoAcao + QStringLiteral("Con")));
    tela->BotaoImprime->setEnabled(kwindow::actionEnabled(acaoImprime));
    if (tela->BotaoAltera->isEnabled() || tela->BotaoExclui->isEnabled())
        tela->BotaoFiltrar->setEnabled(true);
}
