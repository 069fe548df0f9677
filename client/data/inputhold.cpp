#include "client/data/inputhold.h"

#include "client/data/remotecall.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <optional>

namespace remote {

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Follows each mouse press from its window to its widget. In between, the press moves the
// focus, and the field it leaves may run its check, and so a call, before the widget has the
// press: that click is completed once the press gets there.
class ClickKeeper : public QObject {
public:
    using QObject::QObject;

    // An outermost call starts: notes the press whose way to its widget it interrupts.
    void callStarting()
    {
        if (m_last.reached || !m_last.window)
            return;
        if (m_interrupted && m_interrupted->press.timestamp == m_last.timestamp)
            return; // a further call of the same check
        if (!(QGuiApplication::mouseButtons() & m_last.button))
            return;
        if (!m_watchingWindows) {
            connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
                if (m_interrupted)
                    m_interrupted->windowChanged = true;
            });
            m_watchingWindows = true;
        }
        m_interrupted.emplace(Interrupted{m_last, QGuiApplication::focusObject(), false, {}});
    }

    // The release of the interrupted press, on its way to the window, is kept until the press
    // has reached its widget. True when taken.
    bool keep(QObject *receiver, QEvent *e)
    {
        if (!m_interrupted || m_interrupted->release || receiver != m_interrupted->press.window ||
            static_cast<QMouseEvent *>(e)->button() != m_interrupted->press.button)
            return false;
        m_interrupted->release.reset(e->clone());
        return true;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            return keep(o, e);
        if (e->type() != QEvent::MouseButtonPress || !e->spontaneous())
            return false;
        const quint64 timestamp = static_cast<QMouseEvent *>(e)->timestamp();
        if (o->isWindowType()) {
            // Another press on that window: the interrupted one will not come (its widget
            // went away meanwhile).
            if (m_interrupted && o == m_interrupted->press.window)
                m_interrupted.reset();
            m_last = {timestamp, static_cast<QMouseEvent *>(e)->button(), o, false};
            return false;
        }
        if (timestamp == m_last.timestamp)
            m_last.reached = true;
        if (m_interrupted && timestamp == m_interrupted->press.timestamp)
            return arrived(e);
        return false;
    }

private:
    // The interrupted press reaches its widget. The click completes when the check let the
    // user go on: the focus is where the press put it and no other window took it meanwhile.
    // Else the press stops here, and nothing of the click acts.
    bool arrived(QEvent *press)
    {
        Interrupted i = std::move(*m_interrupted);
        m_interrupted.reset();
        if (i.windowChanged || QGuiApplication::focusObject() != i.focus) {
            press->accept(); // no parent widget takes it either
            return true;
        }
        // After the press: the widget handles it first.
        if (i.release && i.press.window)
            QCoreApplication::postEvent(i.press.window, i.release.release());
        return false;
    }

    struct Press {
        quint64 timestamp = 0;
        Qt::MouseButton button = Qt::NoButton;
        QPointer<QObject> window;
        bool reached = true; // its widget has had it
    };
    struct Interrupted {
        Press press;
        QPointer<QObject> focus; // where the press put the focus
        bool windowChanged;      // another window took the focus meanwhile (a message, say)
        std::unique_ptr<QEvent> release;
    };
    Press m_last; // the last press a window took
    std::optional<Interrupted> m_interrupted;
    bool m_watchingWindows = false;
};

// Main thread only: it lives as long as the application.
QPointer<ClickKeeper> g_keeper;

void installKeeper()
{
    g_keeper = new ClickKeeper(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_keeper);
}

// From the start: a press is followed from its window on.
Q_COREAPP_STARTUP_FUNCTION(installKeeper)

// Eats the user's input; a release is offered to the keeper first.
class InputSwallower : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!isUserInput(e->type()))
            return false;
        if (e->type() == QEvent::MouseButtonRelease && g_keeper)
            g_keeper->keep(o, e);
        return true;
    }
};

} // namespace

InputHold::InputHold() : m_swallower(std::make_unique<InputSwallower>())
{
    if (!callInProgress() && g_keeper)
        g_keeper->callStarting();
    // Installed last, so asked first.
    QCoreApplication::instance()->installEventFilter(m_swallower.get());
}

InputHold::~InputHold()
{
    QCoreApplication::instance()->removeEventFilter(m_swallower.get());
}

} // namespace remote
