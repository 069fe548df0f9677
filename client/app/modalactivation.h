#pragma once
// Gives the activation back to the window a modal window stood over once it closes. Where no
// window manager does it, closing a dialog leaves the program without an active window: keys
// still reach the control that had the focus, but no focus change is reported any more, so
// leaving a control runs nothing (the material strip then fetches no material).
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

class QWidget;

class ModalActivation : public QObject {
public:
    // Watches every window of the application while it lives.
    explicit ModalActivation(QObject *parent);
    ~ModalActivation() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each modal window up, with the window that was active when it came.
    QList<QPair<QPointer<QWidget>, QPointer<QWidget>>> m_open;
    // The window given the activation last: a dialog that follows another at once comes
    // before that activation arrives, and goes back to it too.
    QPointer<QWidget> m_returned;
};
