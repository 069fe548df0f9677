#include "client/app/modalactivation.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

ModalActivation::ModalActivation(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

ModalActivation::~ModalActivation()
{
    qApp->removeEventFilter(this);
}

bool ModalActivation::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type tipo = event->type();
    if ((tipo != QEvent::Show && tipo != QEvent::Hide) || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    if (!w->isWindow() || !w->isModal())
        return false;
    QPointer<QWidget> anterior;
    for (auto it = m_open.begin(); it != m_open.end();) {
        if (it->first && it->first != w) {
            ++it;
            continue;
        }
        if (it->first == w)
            anterior = it->second;
        it = m_open.erase(it);
    }
    QWidget *ativa = QApplication::activeWindow();
    if (tipo == QEvent::Show) {
        if (!ativa || ativa == w || !ativa->isVisible())
            ativa = m_returned;
        if (ativa && ativa != w)
            m_open.append(qMakePair(QPointer<QWidget>(w), QPointer<QWidget>(ativa)));
        return false;
    }
    // Hidden: the window beneath is asked for again unless another one took the activation
    // meanwhile. Also when it still counts as active: the dialog's own activation may not
    // have arrived yet, and would leave the program without an active window when it does.
    const bool outra = ativa && ativa != w && ativa != anterior && ativa->isVisible();
    if (anterior && anterior->isVisible() && !outra) {
        m_returned = anterior;
        anterior->activateWindow();
    }
    return false;
}
