/*
 * Asks for the administrator's name and password and lets the caller go on only when the
 * authentication answers user number 1. The caller reads vPodeProsseguir after the dialog closes:
 * it is true after accept and false after the third failed try rejects the dialog.
 */
#include "client/users/tformt01_usua_login2.h"

#include "client/data/tdm.h"
#include "client/users/accessform.h"
#include "client/users/functab_usuari.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormT01_USUA_Login2::TFormT01_USUA_Login2(QWidget *parent) : AccessDialog(parent)
{
    setObjectName(QStringLiteral("FormT01_USUA_Login2"));
    setWindowTitle(QStringLiteral("Acesso somente ao adminstrador"));
    setFixedSize(265, 216);
    auto *layout = new QVBoxLayout(this);
    frUsuario = kaccess::addEdit(this, layout, QStringLiteral("Administrador"), "frUsuario", false);
    frSenha = kaccess::addEdit(this, layout, QStringLiteral("Senha"), "frSenha", true);
    kaccess::addButtons(this, layout,
                        QStringLiteral("Valida o acesso ao administrador do sistema."), &BotaoOK,
                        &BotaoFechar);
    connect(BotaoOK, &QPushButton::clicked, this, &TFormT01_USUA_Login2::BotaoOKClick);
    connect(BotaoFechar, &QPushButton::clicked, this, &AccessDialog::BotaoFecharClick);
    // Counts the failed tries of this dialog; every KelvadroError caught in BotaoOKClick adds one.
    vTentativa = 0;
    frUsuario->setFocus();
}

void TFormT01_USUA_Login2::BotaoOKClick()
{
    try {
        if (frUsuario->text().trimmed().isEmpty()) {
            frUsuario->setFocus();
            throw KelvadroError(QStringLiteral(
                "É necessário informar os dados de acesso do administrador do sistema."));
        }
        if (frSenha->text().trimmed().isEmpty())
            throw KelvadroError(QStringLiteral("É necessário informar a senha de acesso."));
        // The answer is read as a number: text that toInt cannot parse gives 0 and is refused like
        // any other user's number.
        const QString numero = FuncTAB_USUARI::AutenticaUsuario(frUsuario->text(), frSenha->text());
        if (numero.toInt() != 1)
            throw KelvadroError(
                QStringLiteral("Essas informações não são as do administrador do sistema."));
        // Set before accept so that a caller checking it once the dialog returns sees the success.
        vPodeProsseguir = true;
        accept();
    } catch (const KelvadroError &e) {
        DM->ShowMessage(e.message());
        frUsuario->setFocus();
        // Empty fields count as tries too: an empty name, then an empty password, then a
        // non-administrator's data reach 3 and close the dialog.
        ++vTentativa;
        if (vTentativa >= 3) {
            DM->MyMessage(QStringLiteral("Terceira tentativa inválida. Acesso negado."),
                          QStringLiteral("OK"), TMsgDlgType::mtError, this);
            vPodeProsseguir = false;
            reject();
        }
    }
}
