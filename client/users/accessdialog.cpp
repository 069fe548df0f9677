/*
 * Base of the access dialogs: its title bar has no close button, Fechar rejects, and keys the
 * shared key handler leaves pass on to QDialog.
 */
#include "client/users/accessdialog.h"
#include "client/templates/teclas.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

AccessDialog::AccessDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{}

void AccessDialog::BotaoFecharClick()
{
    reject();
}

void AccessDialog::keyPressEvent(QKeyEvent *event)
{
    if (!kkeys::handleKey(this, event, [this] { reject(); }))
        QDialog::keyPressEvent(event);
}
