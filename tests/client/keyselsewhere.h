#pragma once
// Counts the given keys when they reach a window other than the one watched, or a widget of
// another window (a message shown over it, say), for as long as it lives.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

class KeysElsewhere : public QObject {
public:
    KeysElsewhere(QWidget *window, QList<int> keys) : m_window(window), m_keys(std::move(keys))
    {
        qApp->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) ||
            !m_keys.contains(static_cast<QKeyEvent *>(e)->key()))
            return false;
        auto *w = qobject_cast<QWidget *>(o);
        if (w ? w->window() != m_window : o != m_window->windowHandle())
            ++count;
        return false;
    }

private:
    QWidget *m_window;
    QList<int> m_keys;
};
