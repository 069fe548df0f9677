#include "client/data/remotecall.h"

#include "client/data/kelvadroerror.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace remote {

namespace {
// Calls of the main thread get their own pool, so that the background loads on the global
// pool never keep them waiting for a free thread.
QThreadPool *callPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(4);
        return p;
    }();
    return pool;
}

// Eats the user's input while a call is waiting.
class InputSwallower : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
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
};

QString qs(const char *s)
{
    return QString::fromUtf8(s);
}
} // namespace

bool onMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void waitOnWorker(const std::function<void()> &task)
{
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    InputSwallower swallow;
    QCoreApplication::instance()->installEventFilter(&swallow);
    watcher.setFuture(QtConcurrent::run(callPool(), task));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    watcher.waitForFinished();
    // The loop above only holds input back; what the user clicked or typed while waiting is
    // dropped here rather than replayed once the call is over (a second save, say).
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&swallow);
}

proto::Params call(const proto::ClientConfig &cfg, std::string_view group, std::string_view event,
                   const proto::Params &in)
{
    return runWaiting([&]() -> proto::Params {
        try {
            proto::Client client(cfg);
            return client.call(group, event, in);
        } catch (const proto::TransportError &e) {
            throw KelvadroError(qs(e.what())); // already says what failed, and where
        } catch (const proto::ProtocolError &e) {
            throw KelvadroError(
                QStringLiteral("Resposta inválida do servidor.\r%1").arg(qs(e.what())));
        } catch (const KelvadroError &) {
            throw;
        } catch (const std::exception &e) {
            throw KelvadroError(
                QStringLiteral("Falha na chamada ao servidor.\r%1").arg(qs(e.what())));
        }
    });
}

QString outText(const proto::Params &out, const char *name)
{
    const auto it = out.find(name);
    if (it == out.end() || it->second.isNull())
        return {};
    return QString::fromStdString(it->second.toString());
}

} // namespace remote
