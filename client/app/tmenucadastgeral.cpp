/*
 * Builds the registers sub-menu from a table of object name, caption and handler, one button per
 * row wired to its slot. Each handler asks the global Form000, which must already exist, to open a
 * browse screen in the tab of a given title. It passes a factory lambda so that AbreForm creates
 * the screen only when it needs a new tab. The users entry first runs a modal login dialog and
 * opens its screen only if that dialog set vPodeProsseguir.
 */
#include "client/app/tmenucadastgeral.h"

#include "client/app/tform000.h"
#include "client/registers/tformt04_mate_exclui.h"
#include "client/registers/tformt06_grup_exclui.h"
#include "client/registers/tformt07_cenc_exclui.h"
#include "client/registers/tformt08_forn_exclui.h"
#include "client/registers/tformt22_func_exclui.h"
#include "client/users/tformt01_usua_exclui.h"
#include "client/users/tformt01_usua_login2.h"

#include <QToolButton>

TMenuCadastGeral *MenuCadastGeral = nullptr;

TMenuCadastGeral::TMenuCadastGeral(QWidget *parent) : SubMenu("MenuCadastGeral", parent)
{
    // Captions are UTF-8 literals and go through fromUtf8, so accented captions like "Usuários"
    // display intact.
    const struct {
        const char *name;
        const char *caption;
        void (TMenuCadastGeral::*handler)();
    } botoes[] = {
        {"catMenuItems_Grupos", "Grupos", &TMenuCadastGeral::catMenuItems_GruposClick},
        {"catMenuItems_Materiais", "Materiais", &TMenuCadastGeral::catMenuItems_MateriaisClick},
        {"catMenuItems_CentroCusto", "Centros de Custo",
         &TMenuCadastGeral::catMenuItems_CentroCustoClick},
        {"catMenuItems_Fornecedores", "Fornecedores",
         &TMenuCadastGeral::catMenuItems_FornecedoresClick},
        {"catMenuItems_Usuarios", "Usuários", &TMenuCadastGeral::catMenuItems_UsuariosClick},
        {"catMenuItems_Funcionarios", "Funcionários",
         &TMenuCadastGeral::catMenuItems_FuncionariosClick},
    };
    for (const auto &b : botoes)
        connect(addButton(b.name, QString::fromUtf8(b.caption)), &QToolButton::clicked, this,
                b.handler);
}

void TMenuCadastGeral::catMenuItems_GruposClick()
{
    Form000->AbreForm([] { return new TFormT06_GRUP_Exclui; }, nullptr, QStringLiteral("Grupos"));
}

void TMenuCadastGeral::catMenuItems_MateriaisClick()
{
    Form000->AbreForm([] { return new TFormT04_MATE_Exclui; }, nullptr,
                      QStringLiteral("Materiais"));
}

void TMenuCadastGeral::catMenuItems_CentroCustoClick()
{
    // AbreForm matches tabs by this title, not by the button caption "Centros de Custo", so this
    // string alone decides whether an existing tab is reused.
    Form000->AbreForm([] { return new TFormT07_CENC_Exclui; }, nullptr,
                      QStringLiteral("Centro de Custo"));
}

void TMenuCadastGeral::catMenuItems_FornecedoresClick()
{
    Form000->AbreForm([] { return new TFormT08_FORN_Exclui; }, nullptr,
                      QStringLiteral("Fornecedores"));
}

void TMenuCadastGeral::catMenuItems_UsuariosClick()
{
    bool pode = false;
    {
        // The dialog lives in its own block, so it is destroyed before the register screen opens;
        // its verdict is copied out first.
        TFormT01_USUA_Login2 dlg(Form000);
        dlg.exec();
        pode = dlg.vPodeProsseguir;
    }
    if (pode)
        Form000->AbreForm([] { return new TFormT01_USUA_Exclui; }, nullptr,
                          QStringLiteral("Usuários"));
}

void TMenuCadastGeral::catMenuItems_FuncionariosClick()
{
    Form000->AbreForm([] { return new TFormT22_FUNC_Exclui; }, nullptr,
                      QStringLiteral("Funcionários"));
}
