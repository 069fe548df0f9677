// A server call of the main thread is a safe point: while its answer is held back on purpose,
// a finished background load does not swap the cached lists, a close request does not end the
// program, and a timer that opens a window does not fire; each happens once the call is over.
#include <QTemporaryDir>
#include <QtTest>

#include "client/app/tform000.h"
#include "client/data/encerraprograma.h"
#include "client/data/functab_geral.h"
#include "client/data/remotecall.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "tests/client/tst_datahelpers.h"
#include "tests/common/testmain.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Runs `f` on the main thread (busy in the held call's local event loop) and returns its value.
template <class F> auto onMain(F f)
{
    decltype(f()) result{};
    QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection, &result);
    return result;
}

const char *const kHeld = "SEGURA";

} // namespace

class TestSafePoints : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listSwapWaitsForTheCall();
    void closeDuringCallIsHonouredAfterIt();
    void windowTimerDoesNotFireInsideCall();
    void workHeldInOrder();

private:
    // A query of the main thread whose answer the stub holds while `during` runs on the
    // server's thread.
    void heldCall(const std::function<void()> &during);

    std::unique_ptr<TempProgramFolder> m_dir;
    std::unique_ptr<StubServer> m_stub;
    std::unique_ptr<ScriptedSink> m_sink;
    std::unique_ptr<DataModules> m_modules;
    std::unique_ptr<QTemporaryDir> m_lockDir;
};

void TestSafePoints::init()
{
    m_dir = std::make_unique<TempProgramFolder>();
    m_stub = std::make_unique<StubServer>();
    m_stub->setDefault(StubServer::consulta(groups(3)));
    m_dir->pointAt(m_stub->port());
    m_sink = std::make_unique<ScriptedSink>();
    m_modules = std::make_unique<DataModules>();
    m_lockDir = std::make_unique<QTemporaryDir>();
    TForm000::setLockFilePath(m_lockDir->filePath(QStringLiteral("trava.lock")));
    kshutdown::setHandler([] {});
}

void TestSafePoints::cleanup()
{
    TForm000::setLockFilePath(QString());
    kshutdown::setHandler(nullptr);
    kshutdown::reset();
    m_stub->setBeforeReply(nullptr);
    m_modules.reset();
    m_sink.reset();
    m_stub.reset();
    m_dir.reset();
}

void TestSafePoints::heldCall(const std::function<void()> &during)
{
    m_stub->setBeforeReplyTo([during](const StubServer::Request &r) {
        if (r.body.find(kHeld) != std::string::npos)
            during();
    });
    MemTable t;
    FuncTAB_GERAL::ConsultaTabela(&t, 6, QString::fromLatin1(kHeld), "Tela", true);
    QCOMPARE(t.RecordCount(), 3);
    QVERIFY(!remote::callInProgress());
}

void TestSafePoints::listSwapWaitsForTheCall()
{
    bool filledDuringCall = true;
    bool inCall = false;
    heldCall([&] {
        inCall = onMain([] { return remote::callInProgress(); });
        onMain([] {
            DM2->CarregaTabelas();
            return true;
        });
        // Every answer of the load has arrived and been handed to the main thread.
        for (int i = 0; i < 6000; ++i) {
            if (onMain([] {
                    return DM2->TaskConsulta1.isFinished() && DM2->TaskConsulta2.isFinished() &&
                           DM2->TaskConsulta3.isFinished() && DM2->TaskConsulta4.isFinished();
                }))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        filledDuringCall =
            onMain([] { return DM->MemGrupo_Inc->Active() || DM2->loadProgress() > 0; });
    });
    QVERIFY(inCall);
    QVERIFY(!filledDuringCall);
    QTRY_VERIFY(DM2->tablesLoaded());
    QCOMPARE(DM2->loadProgress(), 100);
    QCOMPARE(DM->MemGrupo_Inc->RecordCount(), 3);
}

void TestSafePoints::closeDuringCallIsHonouredAfterIt()
{
    TForm000 w;
    int ended = 0;
    TForm000::setProcessEnd([&] { ++ended; });
    int endedDuringCall = -1;
    heldCall([&] {
        QMetaObject::invokeMethod(&w, "close", Qt::QueuedConnection);
        QMetaObject::invokeMethod(&w, "close", Qt::QueuedConnection);
        // Queued after the two closes: they have been handled when this returns.
        endedDuringCall = onMain([&] { return ended; });
    });
    QCOMPARE(endedDuringCall, 0);
    QTRY_COMPARE(ended, 1);
    QCoreApplication::processEvents();
    QCOMPARE(ended, 1); // two requests, one end
    TForm000::setProcessEnd(nullptr);
}

void TestSafePoints::windowTimerDoesNotFireInsideCall()
{
    TForm000 w;
    int logins = 0;
    w.runLogin = [&] { ++logins; };
    int loginsDuringCall = -1;
    std::atomic<bool> timerDue = false;
    heldCall([&] {
        onMain([&] {
            // The first show schedules the login window; a zero timer started after the
            // show's fires after it.
            w.show();
            QTimer::singleShot(0, &w, [&] { timerDue = true; });
            return true;
        });
        for (int i = 0; i < 6000 && !timerDue; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        loginsDuringCall = onMain([&] { return logins; });
    });
    QVERIFY(timerDue);
    QCOMPARE(loginsDuringCall, 0);
    QTRY_COMPARE(logins, 1);
    w.hide();
}

// Work held during a call runs in the order it was asked for, also what is asked for after the
// call while older work still waits; work of an object that is gone does not run.
void TestSafePoints::workHeldInOrder()
{
    QStringList ran;
    auto gone = std::make_unique<QObject>();
    QObject context;
    heldCall([&] {
        onMain([&] {
            remote::whenIdle(&context, [&] { ran << "a"; });
            remote::whenIdle(gone.get(), [&] { ran << "gone"; });
            remote::whenIdle(&context, [&] { ran << "b"; });
            return true;
        });
    });
    gone.reset();
    remote::whenIdle(&context, [&] { ran << "c"; });
    QVERIFY(ran.isEmpty());
    QTRY_COMPARE(ran, (QStringList{"a", "b", "c"}));
    remote::whenIdle(&context, [&] { ran << "d"; });
    QCOMPARE(ran.last(), QStringLiteral("d"));
}

KTEST_MAIN(TestSafePoints)
#include "tst_safepoints.moc"
