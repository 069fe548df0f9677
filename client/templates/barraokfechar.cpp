/*
 * Builds the OK / Fechar row for a dialog and hands both buttons back through the reference
 * parameters, so the caller can connect them before adding the returned layout.
 */
#include "client/templates/barraokfechar.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace kbuttons {

QHBoxLayout *okCloseBar(QWidget *dono, QPushButton *&ok, QPushButton *&fechar)
{
    // The layout is created without a parent; whatever layout or widget the caller installs it in
    // takes ownership.
    auto *barra = new QHBoxLayout;
    ok = new QPushButton(dono->style()->standardIcon(QStyle::SP_DialogSaveButton),
                         QStringLiteral("OK"), dono);
    ok->setObjectName(QStringLiteral("BotaoOK"));
    ok->setToolTip(QStringLiteral("Grava informações no banco de dados."));
    ok->setAutoDefault(false);
    fechar = new QPushButton(dono->style()->standardIcon(QStyle::SP_DialogCloseButton),
                             QStringLiteral("Fechar"), dono);
    fechar->setObjectName(QStringLiteral("BotaoFechar"));
    fechar->setAutoDefault(false);
    barra->addWidget(ok);
    // The stretch holds OK at the left edge and Fechar at the right, whatever the dialog's width.
    barra->addStretch();
    barra->addWidget(fechar);
    return barra;
}

} // namespace kbuttons
