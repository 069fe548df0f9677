#pragma once
// Shared by the widget tests: the application fixture, modal windows, and the main window
// with its single-copy lock.
#include "tests/client/tst_appfixture.h"

#include "client/app/tform000.h"

#include <QApplication>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// A file of the tests' fixture folder.
inline QString fixtureFile(const QString &name)
{
    return qEnvironmentVariable("KELVADRO_FIXTURES") + QLatin1Char('/') + name;
}

// A port nobody listens on.
inline int portaMorta()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();
}

// Runs `step` on the next modal window once it is up.
inline void quandoModal(std::function<void(QWidget *)> step)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            step(w);
        }
    });
    timer->start();
}

// The single-copy lock of the main windows made while it lives, in a folder of its own.
class TravaTemporaria {
public:
    TravaTemporaria() { TForm000::setLockFilePath(file(QStringLiteral("trava.lock"))); }
    ~TravaTemporaria() { TForm000::setLockFilePath(QString()); }
    TravaTemporaria(const TravaTemporaria &) = delete;
    TravaTemporaria &operator=(const TravaTemporaria &) = delete;

    // A file of that name in the lock's folder.
    QString file(const QString &nome) const { return m_pasta.filePath(nome); }

private:
    QTemporaryDir m_pasta;
};

// The main window of a test, with its own lock: the screens take their buttons' rights from
// its actions while it lives.
class JanelaTeste : public TravaTemporaria, public TForm000 {
public:
    JanelaTeste() { Form000 = this; }
    ~JanelaTeste() override { Form000 = nullptr; }
};
