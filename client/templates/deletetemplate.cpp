/*
 * Enables a browse screen's buttons from the main window's actions. Each operation's action name
 * is built from the prefix, and the print button follows its own named action.
 */
#include "client/templates/deletetemplate.h"

#include "client/templates/janelaprincipal.h"

void kdeletion::enableActions(TModeloCadastro *tela, const QString &prefixoAcao,
                              const QString &acaoImprime)
{
    using kwindow::Operation;
    const auto pode = [&](Operation op) {
        return kwindow::actionEnabled(kwindow::actionName(prefixoAcao, op));
    };
    tela->BotaoInclui->setEnabled(pode(Operation::Insert));
    tela->BotaoAltera->setEnabled(pode(Operation::Edit));
    tela->BotaoExclui->setEnabled(pode(Operation::Delete));
    tela->BotaoFiltrar->setEnabled(pode(Operation::Query));
    tela->BotaoImprime->setEnabled(kwindow::actionEnabled(acaoImprime));
    // Edit or delete rights also enable searching, even without the query right.
    if (tela->BotaoAltera->isEnabled() || tela->BotaoExclui->isEnabled())
        tela->BotaoFiltrar->setEnabled(true);
}
