#include "client/settings/atualizacao.h"

#include "client/data/encerraprograma.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "protocol/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

#include <filesystem>

namespace kupdate {

namespace up = proto::update;

namespace {

std::function<void()> &reinicio()
{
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
    const std::string onde = address.toStdString();
    try {
        return up::readRelease(onde);
    } catch (const up::Failure &e) {
        // The fetch's words for a site that did not answer or has no such file; every other
        // refusal already names what the user or the site's keeper must mend.
        if (e.what() == "Não foi possível obter " + onde)
            throw KelvadroError(QStringLiteral("Ocorreu um erro na atualização.\rCausas "
                                               "possíveis:\rHouve um problema na conexão com a "
                                               "internet."));
        throw KelvadroError(QString::fromStdString(e.what()));
    }
}

bool updateExists(const QString &onde)
{
    try {
        return up::readRelease(onde.toStdString(),
                               up::Timeouts{CheckLimitSeconds, CheckLimitSeconds})
                   .number > proto::releaseNumber();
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
                         const bool nova = vigia->result();
                         vigia->deleteLater();
                         resposta(nova);
                     });
    const QString onde = address(); // read here: the worker touches no shared state
    vigia->setFuture(QtConcurrent::run([onde] { return updateExists(onde); }));
}

void install(const up::Release &v, const std::function<void()> &beforeReplacing)
{
    const QString pasta = DM->vPasta;
    if (!QFileInfo(pasta).isWritable())
        throw KelvadroError(QStringLiteral("Não há permissão para gravar na pasta do programa ") +
                            pasta);
    QDir trabalho(pasta + QStringLiteral(".atualizacao"));
    struct Limpa {
        QDir &d;
        ~Limpa() { d.removeRecursively(); }
    } limpa{trabalho};
    trabalho.removeRecursively();
    if (!QDir().mkpath(trabalho.path()))
        throw KelvadroError(QStringLiteral("Não foi possível criar a pasta ") + trabalho.path());
    QStringList nossos;
    for (const std::string &arquivo : v.files) {
        if (arquivo == up::ServerProgram)
            continue;
        const QString nome = QString::fromStdString(arquivo);
        std::string bytes;
        try {
            bytes = up::fetchChecked(v, arquivo);
        } catch (const up::Failure &e) {
            throw KelvadroError(QString::fromStdString(e.what()));
        }
        QFile f(trabalho.filePath(nome));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !f.flush())
            throw KelvadroError(QStringLiteral("Não foi possível gravar ") + f.fileName());
        nossos << nome;
    }
    if (beforeReplacing)
        beforeReplacing();
    for (const QString &nome : nossos) {
        const QString alvo = pasta + nome;
        const QString novo = trabalho.filePath(nome);
        QFile::Permissions permissoes = QFile::permissions(novo);
        if (QFileInfo::exists(alvo))
            permissoes |= QFile::permissions(alvo);
        QFile::setPermissions(novo, permissoes);
        // Replaces the file in one step, also a program that is running.
        std::error_code erro;
        std::filesystem::rename(novo.toStdString(), alvo.toStdString(), erro);
        if (erro)
            throw KelvadroError(QStringLiteral("Não foi possível substituir ") + alvo +
                                QStringLiteral(": ") + QString::fromStdString(erro.message()));
    }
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
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            QCoreApplication::arguments().mid(1));
    kshutdown::shutDownProgram();
}

} // namespace kupdate
