/*
 * Enables a browse's buttons from main-window actions named by a prefix plus a suffix per
 * operation, and enables the print button from its own action name.
 */
#include "client/templates/modeloexclui.h"

#include "client/templates/janelaprincipal.h"

void kexclui::habilitaAcoes(TModeloCadastro *tela, const QString &prefixoAcao,
                            const QString &acaoImprime)
{
    tela->BotaoInclui->setEnabled(kjanela::acaoHabilitada(prefixoAcao + QStringLiteral("Inc")));
    tela->BotaoAltera->setEnabled(kjanela::acaoHabilitada(prefixoAcao + QStringLiteral("Alt")));
    tela->BotaoExclui->setEnabled(kjanela::acaoHabilitada(prefixoAcao + QStringLiteral("Exc")));
    tela->BotaoFiltrar->setEnabled(kjanela::acaoHabilitada(prefixoAcao + QStringLiteral("Con")));
    tela->BotaoImprime->setEnabled(kjanela::acaoHabilitada(acaoImprime));
    // Edit and delete need a row in the grid, and only a filter fills the grid, so either right
    // turns filtering on as well.
    if (tela->BotaoAltera->isEnabled() || tela->BotaoExclui->isEnabled())
        tela->BotaoFiltrar->setEnabled(true);
}
