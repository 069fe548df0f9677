#include "client/app/tmenuestoque.h"

#include "client/app/tform000.h"
#include "client/movements/tformt12_entr_import.h"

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

void TMenuEstoque::abre(const QString &titulo, const std::function<QWidget *()> &tela)
{
    Form000->fechaMenuLateral();
    if (tela)
        Form000->AbreForm(tela, nullptr, titulo);
}

void TMenuEstoque::catMenuItems_PedidosClick()
{
    abre(QStringLiteral("Pedidos"), nullptr);
}

void TMenuEstoque::catMenuItems_EntradasClick()
{
    abre(QStringLiteral("Entradas"), nullptr);
}

void TMenuEstoque::catMenuItems_RequisicoesClick()
{
    abre(QStringLiteral("Requisições"), nullptr);
}

void TMenuEstoque::catMenuItems_SaidasClick()
{
    abre(QStringLiteral("Saídas"), nullptr);
}

void TMenuEstoque::catMenuItems_PerdasClick()
{
    abre(QStringLiteral("Perdas"), nullptr);
}

void TMenuEstoque::catMenuItems_EmprestClick()
{
    abre(QStringLiteral("Empréstimos"), nullptr);
}

void TMenuEstoque::catMenuItems_ImportarXMLClick()
{
    abre(QStringLiteral("Importar XML"), [] { return new TFormT12_ENTR_Import; });
}
