#include "client/data/inputhold.h"

#include "client/data/remotecall.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

#include <deque>
#include <memory>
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

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease ||
           type == QEvent::ShortcutOverride;
}

// Keys typed while a call waits are held, and so are those typed after them while they wait for
// their turn; once no call waits they go to their window in their order, as the type-ahead of a
// program whose call blocks its thread. Only when the call let the user go on: the focus is where
// it was when they were typed, and no other window (a message, say) took it meanwhile. Else
// they are dropped, as the kept click is.
class KeyKeeper : public QObject {
public:
    explicit KeyKeeper(QGuiApplication *app) : QObject(app)
    {
        // Another window took the focus: the keys held are dropped at once, so that those the
        // user types into that window go to it.
        connect(app, &QGuiApplication::focusWindowChanged, this, [this] {
            if (!m_keys.empty())
                drop();
        });
    }

    // An outermost call starts. One that a replayed key started: the keys behind it wait for
    // what that call finds, from the focus it starts with.
    void callStarting()
    {
        if (!m_replaying)
            return;
        m_callUnderKey = true;
        noteFocus();
    }

    // An outermost call is over: the keys held go once the event loop has them.
    void callEnded()
    {
        if (!m_keys.empty())
            postReplay();
    }

    // A key as the platform hands it to a window, held behind the others. True when taken.
    bool take(QObject *receiver, QEvent *e)
    {
        if (!receiver->isWindowType() || !e->spontaneous())
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // No shortcut acts ahead of its turn: the key press itself comes, and is held.
            e->accept();
            return true;
        }
        if (m_keys.empty()) {
            noteFocus();
            // Ahead of every other filter until the keys are gone, so that none of the keys
            // typed behind them acts first.
            QCoreApplication::instance()->installEventFilter(this);
        }
        m_keys.push_back({receiver, std::unique_ptr<QEvent>(e->clone())});
        return true;
    }

protected:
    // While keys are held. Outside a call, a key typed into another window (a message that is
    // not yet active) is the user's answer there: the keys held are dropped and it goes on.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!isKey(e->type()) || !o->isWindowType() || !e->spontaneous())
            return false;
        if (!callInProgress() && !m_keys.empty() && o != m_keys.back().window) {
            drop();
            return false;
        }
        return take(o, e);
    }

private:
    void noteFocus() { m_focus = QGuiApplication::focusObject(); }

    // The keys may still go to `window`: it has the focus, and no other window stands over it.
    static bool windowKept(QObject *window)
    {
        const QWindow *modal = QGuiApplication::modalWindow();
        return window && QGuiApplication::focusWindow() == window && (!modal || modal == window);
    }

    // The replay's turn comes as a deferred deletion does: once control is back in the event
    // loop that dispatched what made the call, not in an event loop or processEvents() of the
    // code that goes on after it (the message of a check, say).
    class Turn : public QObject {
    public:
        explicit Turn(KeyKeeper *keeper) : QObject(keeper), m_keeper(keeper) { deleteLater(); }

    protected:
        bool event(QEvent *e) override
        {
            if (e->type() == QEvent::DeferredDelete)
                m_keeper->replay();
            return QObject::event(e);
        }

    private:
        KeyKeeper *m_keeper;
    };

    void postReplay()
    {
        if (m_replayPosted)
            return;
        m_replayPosted = true;
        new Turn(this);
    }

    void drop()
    {
        m_keys.clear();
        QCoreApplication::instance()->removeEventFilter(this);
    }

    void replay()
    {
        m_replayPosted = false;
        // A call waits (its end comes back here), or this runs inside a replayed key (the
        // replay under way goes on once that key is done).
        if (callInProgress() || m_replaying || m_keys.empty())
            return;
        if (!m_focus || QGuiApplication::focusObject() != m_focus ||
            !windowKept(m_keys.front().window)) {
            drop();
            return;
        }
        m_replaying = true;
        m_callUnderKey = false;
        while (!m_keys.empty() && !m_callUnderKey) {
            if (!windowKept(m_keys.front().window)) {
                m_keys.clear();
                break;
            }
            Key key = std::move(m_keys.front());
            m_keys.pop_front();
            QCoreApplication::sendEvent(key.window, key.event.get());
        }
        m_replaying = false;
        if (m_keys.empty())
            drop();
        else
            postReplay();
    }

    struct Key {
        QPointer<QObject> window;
        std::unique_ptr<QEvent> event;
    };
    std::deque<Key> m_keys;
    QPointer<QObject> m_focus; // where the focus was when the keys held were typed
    bool m_replaying = false;
    bool m_callUnderKey = false; // the key being replayed started a call
    bool m_replayPosted = false;
};

// Main thread only: they live as long as the application.
QPointer<ClickKeeper> g_keeper;
QPointer<KeyKeeper> g_keys;

void installKeepers()
{
    g_keeper = new ClickKeeper(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_keeper);
    // Programs without windows (the update's helper process, say) have no keys to keep.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        g_keys = new KeyKeeper(app);
}

// From the start: a press is followed from its window on.
Q_COREAPP_STARTUP_FUNCTION(installKeepers)

// Eats the user's input; keys go to the key keeper, a release is offered to the click keeper.
class InputSwallower : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!isUserInput(e->type()))
            return false;
        if (isKey(e->type()) && g_keys && g_keys->take(o, e))
            return true;
        if (e->type() == QEvent::MouseButtonRelease && g_keeper)
            g_keeper->keep(o, e);
        return true;
    }
};

} // namespace

InputHold::InputHold() : m_swallower(std::make_unique<InputSwallower>())
{
    if (!callInProgress()) {
        if (g_keeper)
            g_keeper->callStarting();
        if (g_keys)
            g_keys->callStarting();
    }
    // Installed last, so asked first.
    QCoreApplication::instance()->installEventFilter(m_swallower.get());
}

InputHold::~InputHold()
{
    QCoreApplication::instance()->removeEventFilter(m_swallower.get());
    if (!callInProgress() && g_keys)
        g_keys->callEnded();
}

} // namespace remote
