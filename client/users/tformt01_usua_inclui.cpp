/*
 * Insert screen for users: it adds the password edit and a deactivation box bound to
 * T01_Desativado, starts each new row as active, and on a failed check focuses the field that
 * FuncTAB_USUARI::vEtapa names.
 */
#include "client/users/tformt01_usua_inclui.h"

#include "client/users/functab_usuari.h"
#include "client/users/usuariocampos.h"
#include "client/users/usuariodef.h"

TFormT01_USUA_Inclui::TFormT01_USUA_Inclui(QWidget *parent)
    : RegisterInsertForm(kregisters::users(), parent)
{
    frSenha = kusers::addPassword(Panel1, Campos, DSinclui);
    frDesativado = new DBCheckBox(QStringLiteral("frDesativado"), QString(), Panel1);
    kusers::adjustDisabled(frDesativado);
    frDesativado->bind(DSinclui, QStringLiteral("T01_Desativado"));
    Campos->addWidget(frDesativado);
}

void TFormT01_USUA_Inclui::NovoRegistro()
{
    RegisterInsertForm::NovoRegistro();
    // Set after the base call, so a new user starts active rather than with an empty flag.
    MemTable1->FieldByName(QStringLiteral("T01_Desativado")).setAsBoolean(false);
    frNome->setFocus();
}

void TFormT01_USUA_Inclui::focusError()
{
    if (FuncTAB_USUARI::vEtapa == 2)
        frSenha->setFocus();
    else
        frNome->setFocus();
}
