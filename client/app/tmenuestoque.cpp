/*
 * Builds the stock-movements sub-menu from a table of object name, caption and handler, adding one
 * button per row and connecting it to its slot. Every handler goes through openScreen with a tab
 * title and a factory lambda. openScreen first collapses the side menu on the global Form000,
 * which must already exist, and then asks AbreForm to reuse or create the tab. Tab titles are
 * separate from captions; for example the "Pedido de Compra" button opens the tab titled
 * "Pedidos".
 */
#include "client/app/tmenuestoque.h"

#include "client/app/tform000.h"
#include "client/movements/tformt10_pedi_exclui.h"
#include "client/movements/tformt12_entr_exclui.h"
#include "client/movements/tformt12_entr_import.h"
#include "client/movements/tformt14_requ_exclui.h"
#include "client/movements/tformt16_said_exclui.h"
#include "client/movements/tformt18_perd_exclui.h"
#include "client/movements/tformt20_empr_exclui.h"

#include <QToolButton>

TMenuEstoque *MenuEstoque = nullptr;

TMenuEstoque::TMenuEstoque(QWidget *parent) : SubMenu("MenuEstoque", parent)
{
    const struct {
        const char *name;
        const char *caption;
        void (TMenuEstoque::*handler)();
    } botoes[] = {
        {"catMenuItems_Pedidos", "Pedido de Compra", &TMenuEstoque::catMenuItems_PedidosClick},
        {"catMenuItems_Entradas", "Entradas", &TMenuEstoque::catMenuItems_EntradasClick},
        {"catMenuItems_Requisicoes", "Requisições", &TMenuEstoque::catMenuItems_RequisicoesClick},
        {"catMenuItems_Saidas", "Saídas", &TMenuEstoque::catMenuItems_SaidasClick},
        {"catMenuItems_Perdas", "Perdas", &TMenuEstoque::catMenuItems_PerdasClick},
        {"catMenuItems_Emprest", "Empréstimos", &TMenuEstoque::catMenuItems_EmprestClick},
        {"catMenuItems_ImportarXML", "Importar XML", &TMenuEstoque::catMenuItems_ImportarXMLClick},
    };
    for (const auto &b : botoes)
        connect(addButton(b.name, QString::fromUtf8(b.caption)), &QToolButton::clicked, this,
                b.handler);
}

// The collapse comes before the emptiness check, so a click on a screen with no factory still
// closes the side menu.
void TMenuEstoque::openScreen(const QString &titulo, const std::function<QWidget *()> &tela)
{
    Form000->closeSideMenu();
    // An empty std::function converts to false, so AbreForm is never handed a factory it cannot
    // call.
    if (tela)
        Form000->AbreForm(tela, nullptr, titulo);
}

void TMenuEstoque::catMenuItems_PedidosClick()
{
    openScreen(QStringLiteral("Pedidos"), [] { return new TFormT10_PEDI_Exclui; });
}

void TMenuEstoque::catMenuItems_EntradasClick()
{
    openScreen(QStringLiteral("Entradas"), [] { return new TFormT12_ENTR_Exclui; });
}

void TMenuEstoque::catMenuItems_RequisicoesClick()
{
    openScreen(QStringLiteral("Requisições"), [] { return new TFormT14_REQU_Exclui; });
}

void TMenuEstoque::catMenuItems_SaidasClick()
{
    openScreen(QStringLiteral("Saídas"), [] { return new TFormT16_SAID_Exclui; });
}

void TMenuEstoque::catMenuItems_PerdasClick()
{
    openScreen(QStringLiteral("Perdas"), [] { return new TFormT18_PERD_Exclui; });
}

void TMenuEstoque::catMenuItems_EmprestClick()
{
    openScreen(QStringLiteral("Empréstimos"), [] { return new TFormT20_EMPR_Exclui; });
}

void TMenuEstoque::catMenuItems_ImportarXMLClick()
{
    // The XML import reuses a screen class from the entries module but has its own title, so it
    // gets a separate tab from "Entradas".
    openScreen(QStringLiteral("Importar XML"), [] { return new TFormT12_ENTR_Import; });
}
