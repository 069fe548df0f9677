#include "client/app/placeholdermenus.h"

#include "client/app/tform000.h"
#include "client/registers/tformt06_grup_exclui.h"
#include "client/registers/tformt07_cenc_exclui.h"
#include "client/registers/tformt08_forn_exclui.h"
#include "client/registers/tformt22_func_exclui.h"

#include <QToolButton>
#include <QVBoxLayout>

TMenuCadastGeral *MenuCadastGeral = nullptr;
TMenuRelatorios1 *MenuRelatorios1 = nullptr;
TMenuFerramentas *MenuFerramentas = nullptr;
TMenuEstoque *MenuEstoque = nullptr;

TMenuCadastGeral::TMenuCadastGeral(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuCadastGeral"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const struct {
        const char *name;
        const char *caption;
        void (TMenuCadastGeral::*handler)();
    } botoes[] = {
        {"catMenuItems_Grupos", "Grupos", &TMenuCadastGeral::catMenuItems_GruposClick},
        {"catMenuItems_CentroCusto", "Centros de Custo",
         &TMenuCadastGeral::catMenuItems_CentroCustoClick},
        {"catMenuItems_Fornecedores", "Fornecedores",
         &TMenuCadastGeral::catMenuItems_FornecedoresClick},
        {"catMenuItems_Funcionarios", "Funcionários",
         &TMenuCadastGeral::catMenuItems_FuncionariosClick},
    };
    for (const auto &b : botoes) {
        auto *botao = new QToolButton(this);
        botao->setObjectName(QLatin1String(b.name));
        botao->setText(QString::fromUtf8(b.caption));
        botao->setFixedHeight(40);
        botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(botao, &QToolButton::clicked, this, b.handler);
        layout->addWidget(botao);
    }
    layout->addStretch();
}

void TMenuCadastGeral::catMenuItems_GruposClick()
{
    Form000->AbreForm([] { return new TFormT06_GRUP_Exclui; }, nullptr, QStringLiteral("Grupos"));
}

void TMenuCadastGeral::catMenuItems_CentroCustoClick()
{
    Form000->AbreForm([] { return new TFormT07_CENC_Exclui; }, nullptr,
                      QStringLiteral("Centro de Custo"));
}

void TMenuCadastGeral::catMenuItems_FornecedoresClick()
{
    Form000->AbreForm([] { return new TFormT08_FORN_Exclui; }, nullptr,
                      QStringLiteral("Fornecedores"));
}

void TMenuCadastGeral::catMenuItems_FuncionariosClick()
{
    Form000->AbreForm([] { return new TFormT22_FUNC_Exclui; }, nullptr,
                      QStringLiteral("Funcionários"));
}

TMenuRelatorios1::TMenuRelatorios1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuRelatorios1"));
}

TMenuFerramentas::TMenuFerramentas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuFerramentas"));
}

TMenuEstoque::TMenuEstoque(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuEstoque"));
}
