/*
 * Builds the data-bound password edit that the users' screens place under the name, and captions
 * the deactivation check box.
 */
#include "client/users/usuariocampos.h"

#include "client/widgets/uppercaseedit.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kusers {

DBEdit *addPassword(QWidget *panel, QVBoxLayout *campos, TDataSource *source)
{
    auto *label = new QLabel(QStringLiteral("Senha"), panel);
    auto *senha = new DBEdit(QStringLiteral("frSenha"), panel);
    senha->setCharCase(CharCase::Upper);
    // Bound to T01_Senha with 20 as its limit, the size the users register declares for that
    // field.
    senha->bind(source, QStringLiteral("T01_Senha"), 20);
    kedits::makePassword(senha);
    label->setBuddy(senha);
    campos->addWidget(label);
    campos->addWidget(senha);
    return senha;
}

void adjustDisabled(DBCheckBox *box)
{
    box->setText(QStringLiteral("Não permitir o acesso desse usuário ao programa"));
    box->setFocusPolicy(Qt::ClickFocus);
}

} // namespace kusers
