#include "client/data/remotecall.h"

#include "client/data/inputhold.h"
#include "client/data/kelvadroerror.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>
#include <memory>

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

QString qs(const char *s)
{
    return QString::fromUtf8(s);
}

// Main thread only.
int g_callDepth = 0;
struct Held {
    QPointer<QObject> context;
    std::function<void()> fn;
};
std::deque<Held> g_held;
bool g_flushPosted = false;

void flushHeld()
{
    g_flushPosted = false;
    while (!g_held.empty() && g_callDepth == 0) {
        Held h = std::move(g_held.front());
        g_held.pop_front();
        if (!h.context)
            continue;
        try {
            h.fn();
        } catch (const std::exception &e) {
            qWarning().noquote() << "Kelvadro:" << e.what();
        } catch (...) {
            qWarning() << "Kelvadro: falha inesperada após uma chamada ao servidor";
        }
    }
}

void postFlush()
{
    if (g_flushPosted || g_held.empty())
        return;
    g_flushPosted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), flushHeld);
}

// One client per thread and configuration: the protocol client is not shared between threads,
// and keeping it keeps its connection.
proto::Client &threadClient(const proto::ClientConfig &cfg)
{
    thread_local std::unique_ptr<proto::Client> client;
    thread_local proto::ClientConfig used;
    if (!client || !(used == cfg)) {
        client = std::make_unique<proto::Client>(cfg);
        used = cfg;
    }
    return *client;
}
} // namespace

bool onMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool callInProgress()
{
    return g_callDepth > 0;
}

void whenIdle(QObject *context, std::function<void()> fn)
{
    if (g_callDepth == 0 && g_held.empty()) {
        fn();
        return;
    }
    g_held.push_back({context, std::move(fn)});
    if (g_callDepth == 0)
        postFlush();
}

void singleShotWhenIdle(int ms, QObject *context, std::function<void()> fn)
{
    QTimer::singleShot(ms, context, [context, fn = std::move(fn)] { whenIdle(context, fn); });
}

void waitOnWorker(const std::function<void()> &task)
{
    // Made before the call counts: an outermost call notes the click it interrupts.
    InputHold hold;
    ++g_callDepth;
    {
        QEventLoop loop;
        QFutureWatcher<void> watcher;
        QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run(callPool(), task));
        if (!watcher.isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        watcher.waitForFinished();
    }
    // The loop above only holds input back; what the user clicked or typed while waiting goes
    // to the hold here.
    QCoreApplication::processEvents();
    if (--g_callDepth == 0)
        postFlush();
}

proto::Params call(const proto::ClientConfig &cfg, std::string_view group, std::string_view event,
                   const proto::Params &in)
{
    return runWaiting([&]() -> proto::Params {
        try {
            return threadClient(cfg).call(group, event, in);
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
