#include "client/users/accessdialog.h"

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
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        else {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(this, &tab);
        }
        return;
    }
    QDialog::keyPressEvent(event);
}
