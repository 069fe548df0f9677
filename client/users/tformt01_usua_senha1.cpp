/*
 * Changes the logged-in user's password. The dialog shows that user's name locked, takes the
 * current and new passwords, and hands them to FuncTAB_USUARI::TrocaSenha for the user number kept
 * in DM. Any KelvadroError is shown and counted, and the third one shuts the program down.
 */
#include "client/users/tformt01_usua_senha1.h"

#include "client/data/encerraprograma.h"
#include "client/data/tdm.h"
#include "client/users/accessform.h"
#include "client/users/functab_usuari.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormT01_USUA_Senha1::TFormT01_USUA_Senha1(QWidget *parent) : AccessDialog(parent)
{
    setObjectName(QStringLiteral("FormT01_USUA_Senha1"));
    setWindowTitle(QStringLiteral("Mudança da Senha"));
    setFixedSize(265, 259);
    auto *layout = new QVBoxLayout(this);
    frUsuario =
        kaccess::addEdit(this, layout, QStringLiteral("Nome do Usuário"), "frUsuario", false);
    frSenha =
        kaccess::addEdit(this, layout, QStringLiteral("Informe a Senha Atual"), "frSenha", true);
    frNovaSenha =
        kaccess::addEdit(this, layout, QStringLiteral("Informe a Nova Senha"), "frNovaSenha", true);
    kaccess::addButtons(this, layout, QStringLiteral("Grava informações no banco de dados."),
                        &BotaoOK, &BotaoFechar);
    connect(BotaoOK, &QPushButton::clicked, this, &TFormT01_USUA_Senha1::BotaoOKClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &AccessDialog::BotaoFecharClick);

    // FormCreate: dimmed main window behind this dialog.
    DM->ModalBegin();
    vTentativa = 0;
    // The name only shows whose password changes; it is disabled and read-only and never sent,
    // since TrocaSenha gets DM->vNumUsuario instead.
    frUsuario->setText(DM->vUsuario);
    frUsuario->setReadOnly(true);
    frUsuario->setEnabled(false);
    frSenha->setFocus();
}

void TFormT01_USUA_Senha1::BotaoOKClick()
{
    try {
        // The blank checks trim, but TrocaSenha receives the untrimmed texts, so surrounding
        // spaces stay part of the passwords.
        if (frSenha->text().trimmed().isEmpty()) {
            frSenha->setFocus();
            throw KelvadroError(QStringLiteral("É necessário informar a senha atual."));
        }
        if (frNovaSenha->text().trimmed().isEmpty()) {
            frNovaSenha->setFocus();
            throw KelvadroError(QStringLiteral("É necessário informar a nova senha."));
        }
        FuncTAB_USUARI::TrocaSenha(QString::number(DM->vNumUsuario), frSenha->text(),
                                   frNovaSenha->text());
        DM->MsgSucesso(QStringLiteral("Alteração realizada com sucesso."));
        accept();
    } catch (const KelvadroError &e) {
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        frSenha->setFocus();
        // Each caught failure counts, whether it is an empty field or a KelvadroError from
        // TrocaSenha. The first and second failures only show the message and return focus to the
        // current password; the third ends the program.
        ++vTentativa;
        if (vTentativa >= 3) {
            DM->MyMessage(QStringLiteral("Terceira tentativa inválida. Por segurança o programa "
                                         "será encerrado"),
                          QStringLiteral("OK"), TMsgDlgType::mtError, this);
            kshutdown::shutDownProgram();
            reject();
        }
    }
}
