/*
 * Browse screen for users, built on the shared register form. It supplies the users' insert and
 * edit screens. It blocks anyone but user 1 from editing user 1 and blocks every deletion of user
 * 1. It decrypts the password before the edit screen shows, and it adds a button that opens the
 * access-rights dialog for the selected user.
 */
#include "client/users/tformt01_usua_exclui.h"

#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/users/tformt01_usua_acess1.h"
#include "client/users/tformt01_usua_altera.h"
#include "client/users/tformt01_usua_inclui.h"
#include "client/users/usuariodef.h"

#include <QHBoxLayout>
#include <QStyle>

namespace {
int numeroUsuario(MemTable *t)
{
    return t->FieldByName(QStringLiteral("T01_NumUsuario")).AsInteger();
}
} // namespace

TFormT01_USUA_Exclui::TFormT01_USUA_Exclui(QWidget *parent)
    : RegisterDeleteForm(kregisters::users(), parent)
{
    BotaoAcessos = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                   QStringLiteral("Acessos"), Panel1);
    BotaoAcessos->setObjectName(QStringLiteral("BotaoAcessos"));
    BotaoAcessos->setToolTip(QStringLiteral("Altera as permissões de  acesso do usuário."));
    BotaoAcessos->setMinimumHeight(BotaoInclui->minimumHeight());
    // The button goes right after BotaoConverte only when the panel's layout is a horizontal box;
    // otherwise it belongs to Panel1 but sits in no layout.
    if (auto *barra = qobject_cast<QHBoxLayout *>(Panel1->layout()))
        barra->insertWidget(barra->indexOf(BotaoConverte) + 1, BotaoAcessos);
    connect(BotaoAcessos, &QPushButton::clicked, this, &TFormT01_USUA_Exclui::BotaoAcessosClick);
}

RegisterInsertForm *TFormT01_USUA_Exclui::createInsert()
{
    return new TFormT01_USUA_Inclui;
}

RegisterEditForm *TFormT01_USUA_Exclui::createEdit()
{
    return new TFormT01_USUA_Altera;
}

void TFormT01_USUA_Exclui::checkEdit()
{
    // Users other than 1 may edit every row except user 1, and user 1 may edit every row; with no
    // row selected nothing is checked.
    if (hasSelectedItem() && numeroUsuario(MemTable1) == 1 && DM->vNumUsuario != 1)
        throw KelvadroError(QStringLiteral(
            "Por segurança, somente o administrador pode alterar as suas próprias informações."));
}

void TFormT01_USUA_Exclui::checkDeletion()
{
    // Unlike checkEdit, this reads whatever row MemTable1 is on, without checking the selection.
    if (numeroUsuario(MemTable1) == 1)
        throw KelvadroError(QStringLiteral("O administrador do programa não pode ser excluído."));
}

void TFormT01_USUA_Exclui::prepareEdit(RegisterEditForm *tela)
{
    // The cast holds for screens made by createEdit, which returns only TFormT01_USUA_Altera.
    static_cast<TFormT01_USUA_Altera *>(tela)->FormShow();
}

void TFormT01_USUA_Exclui::BotaoAcessosClick()
{
    const bool selecionado = hasSelectedItem();
    // A hidden grid counts as no selection, so rights never open for a row the user cannot see.
    if (DBGrid1->isHidden() || !selecionado) {
        DM->MyMessage(QStringLiteral("Não há usuário selecionado."), QStringLiteral("OK"),
                      TMsgDlgType::mtError, this);
        return;
    }
    const int numero = numeroUsuario(MemTable1);
    if (numero == 1) {
        DM->MyMessage(QStringLiteral("Este usuário é o administrador do programa e não pode ter "
                                     "restrições de acesso."),
                      QStringLiteral("OK"), TMsgDlgType::mtInformation, this);
        return;
    }
    DM->MyMessage(QStringLiteral("Você deverá marcar apenas as opções que o usuário NÃO poderá "
                                 "acessar.\r\rPor padrão todas as opções já estão disponíveis "
                                 "para acesso."),
                  QStringLiteral("OK"), TMsgDlgType::mtInformation, this);
    // The dialog is modal over the top-level window; its user number is set before exec because
    // the dialog reads it when shown.
    TFormT01_USUA_Acess1 dlg(window());
    dlg.vNumUsuario = numero;
    dlg.exec();
}
