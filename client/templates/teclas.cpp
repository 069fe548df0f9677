/*
 * Key handling that screens call from their keyPressEvent. handleKey deals with Esc itself and
 * passes every other key to enterAsTab. A false result tells the caller to give the key to its
 * base class.
 */
#include "client/templates/teclas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace kkeys {

bool enterAsTab(QWidget *screen, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = QApplication::focusWidget();
    // Item views get false back, so the caller's base class handles Enter there. In a dialog, that
    // presses its default button.
    if (qobject_cast<QAbstractItemView *>(focus))
        return false;
    if (auto *button = qobject_cast<QPushButton *>(focus)) {
        button->click();
    } else {
        // Past the screen's last control the focus comes back to its first.
        QWidget *next = focus ? focus->nextInFocusChain() : nullptr;
        // Walks the focus chain and skips widgets that are outside the screen, hidden, disabled or
        // not reachable by Tab. It stops if the walk comes back round to the focused widget.
        while (next && next != focus &&
               (!screen->isAncestorOf(next) || !next->isVisible() || !next->isEnabled() ||
                !(next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        // When no other control qualifies, the focus stays where it is, but the key still counts
        // as handled.
        if (next && next != focus)
            next->setFocus(Qt::TabFocusReason);
    }
    event->accept();
    return true;
}

bool handleKey(QWidget *screen, QKeyEvent *event, const std::function<void()> &fecha)
{
    // Without `fecha`, Esc falls through to enterAsTab, which returns false for it.
    if (event->key() == Qt::Key_Escape && fecha) {
        event->accept();
        fecha();
        return true;
    }
    return enterAsTab(screen, event);
}

} // namespace kkeys
