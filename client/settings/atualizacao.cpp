/*
 * Checks for and applies program updates. readVersion fetches the published release and turns
 * protocol failures into user messages. isOffered decides whether that release is newer, or the
 * same one not yet installed in a folder. checkInBackground runs the check on a worker thread and
 * answers on the context object's thread. restart relaunches the program through a replaceable
 * hook or, by default, a detached copy of itself.
 */
#include "client/settings/atualizacao.h"

#include "client/data/clientconfig.h"
#include "client/data/encerraprograma.h"
#include "client/data/kelvadroerror.h"
#include "client/settings/releaseinstall.h"
#include "protocol/version.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

namespace kupdate {

namespace up = proto::update;

namespace {

std::function<void()> &reinicio()
{
    // Empty until setRestarter is called; restart tests it before use.
    static std::function<void()> r;
    return r;
}

} // namespace

QString address()
{
    return QString::fromStdString(up::siteAddress());
}

up::Release readVersion(const QString &address)
{
    try {
        return up::readRelease(address.toStdString());
    } catch (const up::Unreachable &) {
        // A site that did not answer or has no such file; every other refusal already names
        // what the user or the site's keeper must mend.
        throw KelvadroError(QStringLiteral("Ocorreu um erro na atualização.\rCausas "
                                           "possíveis:\rHouve um problema na conexão com a "
                                           "internet."));
    } catch (const up::Failure &e) {
        throw KelvadroError(QString::fromStdString(e.what()));
    }
}

bool isOffered(const up::Release &v, const QString &folder)
{
    // With local release 7, release 8 is offered. Release 7 is offered only when isInstalled
    // reports it missing from folder, and release 6 never is.
    return v.number > proto::releaseNumber() ||
           (v.number == proto::releaseNumber() && !isInstalled(v, folder));
}

bool updateExists(const QString &folder, const QString &onde)
{
    try {
        // Uses CheckLimitSeconds for both timeouts. Any Failure counts as no update, so the
        // background check does not raise.
        return isOffered(
            up::readRelease(onde.toStdString(), up::Timeouts{CheckLimitSeconds, CheckLimitSeconds}),
            folder);
    } catch (const up::Failure &) {
        return false;
    }
}

void checkInBackground(QObject *contexto, std::function<void(bool)> resposta)
{
    // The watcher goes with `contexto`, and with it the answer still to come.
    auto *vigia = new QFutureWatcher<bool>(contexto);
    QObject::connect(vigia, &QFutureWatcherBase::finished, contexto,
                     [vigia, resposta = std::move(resposta)] {
                         // Runs in contexto's thread because contexto is the connection's context.
                         // The watcher is deleted after this slot returns.
                         const bool nova = vigia->result();
                         vigia->deleteLater();
                         resposta(nova);
                     });
    // Read here: the worker touches no shared state.
    const QString onde = address();
    const QString pasta = clientconfig::programFolder();
    vigia->setFuture(QtConcurrent::run([pasta, onde] { return updateExists(pasta, onde); }));
}

void setRestarter(std::function<void()> r)
{
    reinicio() = std::move(r);
}

void restart()
{
    if (reinicio()) {
        reinicio()();
        return;
    }
    // mid(1) drops the program path from the arguments, so the new process gets the same options;
    // the current one is then shut down.
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            QCoreApplication::arguments().mid(1));
    kshutdown::shutDownProgram();
}

} // namespace kupdate
