/*
 * Edit screen for users: it places the password edit before the deactivation box, decrypts the
 * stored password once the row is bound, and hides that box for user 1. After a failed check it
 * focuses the field that FuncTAB_USUARI::vEtapa names.
 */
#include "client/users/tformt01_usua_altera.h"

#include "client/data/funcsis_ferram.h"
#include "client/users/functab_usuari.h"
#include "client/users/usuariocampos.h"
#include "client/users/usuariodef.h"

TFormT01_USUA_Altera::TFormT01_USUA_Altera(QWidget *parent)
    : RegisterEditForm(kregisters::users(), parent)
{
    // The deactivation box is taken out and added back, so it ends up below the new password edit.
    Campos->removeWidget(frDesativado);
    frSenha = kusers::addPassword(Panel1, Campos, DSaltera);
    kusers::adjustDisabled(frDesativado);
    Campos->addWidget(frDesativado);
}

void TFormT01_USUA_Altera::FormShow()
{
    MemTable *dados = DSaltera->DataSet();
    if (!dados)
        return;
    MemField senha = dados->FieldByName(QStringLiteral("T01_Senha"));
    senha.setAsString(FuncSIS_FERRAM::Criptografa(QStringLiteral("D"), senha.AsString()));
    frDesativado->setVisible(dados->FieldByName(QStringLiteral("T01_NumUsuario")).AsInteger() != 1);
}

void TFormT01_USUA_Altera::focusError()
{
    if (FuncTAB_USUARI::vEtapa == 2)
        frSenha->setFocus();
    else
        frNome->setFocus();
}
