#include "client/settings/atualizacao.h"

#include "client/data/encerraprograma.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QProcess>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <httplib.h>

#include <filesystem>

namespace kupdate {

namespace {

const char kEnderecoPadrao[] = "https://atualizacao.kelvadro.com.br/kelvadro1/versao.txt";

std::function<void()> &reinicio()
{
    static std::function<void()> r;
    return r;
}

bool remoto(const QString &address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// How long a fetch waits to connect and for each answer: the update window waits patiently,
// the silent check gives up soon.
struct Espera {
    int conexao = 10;
    int leitura = 60;
};

QByteArray busca(const QString &address, Espera espera = {})
{
    if (address.trimmed().isEmpty())
        throw KelvadroError(QStringLiteral("Endereço de atualização não informado."));
    if (remoto(address)) {
        const QUrl url(address);
        const QString base = url.scheme() + QStringLiteral("://") + url.authority();
        httplib::Client cliente(base.toStdString());
        cliente.set_connection_timeout(espera.conexao);
        cliente.set_read_timeout(espera.leitura);
        cliente.set_write_timeout(espera.conexao);
        cliente.set_follow_location(true);
        const QString caminho = url.path(QUrl::FullyEncoded) +
                                (url.hasQuery() ? QLatin1Char('?') + url.query() : QString());
        auto resposta = cliente.Get(caminho.isEmpty() ? "/" : caminho.toStdString());
        if (!resposta || resposta->status != 200)
            throw KelvadroError(QStringLiteral("Não foi possível obter ") + address);
        return QByteArray::fromStdString(resposta->body);
    }
    const QString local = address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                              ? QUrl(address).toLocalFile()
                              : address;
    QFile f(local);
    if (!f.open(QIODevice::ReadOnly))
        throw KelvadroError(QStringLiteral("Não foi possível obter ") + address);
    return f.readAll();
}

// The folder of an address, with its trailing separator.
QString pastaDe(const QString &address)
{
    const int corte = int(address.lastIndexOf(QLatin1Char('/')));
    return corte < 0 ? QString() : address.left(corte + 1);
}

} // namespace

QString address()
{
    if (qEnvironmentVariableIsSet(AddressVariable))
        return qEnvironmentVariable(AddressVariable);
    return QLatin1String(kEnderecoPadrao);
}

namespace {

Version readVersion(const QString &address, Espera espera)
{
    Version v;
    const QString texto = QString::fromUtf8(busca(address, espera));
    for (const QString &linha : texto.split(QLatin1Char('\n'))) {
        const int igual = int(linha.indexOf(QLatin1Char('=')));
        if (igual <= 0)
            continue;
        const QString chave = linha.left(igual).trimmed();
        const QString valor = linha.mid(igual + 1).trimmed();
        if (chave.compare(QLatin1String("Versao"), Qt::CaseInsensitive) == 0)
            v.numero = valor.toInt();
        else if (chave.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0)
            v.data = valor;
        else if (chave.compare(QLatin1String("Pacote"), Qt::CaseInsensitive) == 0)
            v.package = valor;
        else if (chave.compare(QLatin1String("Arquivos"), Qt::CaseInsensitive) == 0)
            v.files = valor.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    if (v.numero <= 0)
        throw KelvadroError(QStringLiteral("Arquivo de versão inválido: ") + address);
    if (v.package.isEmpty())
        v.package = pastaDe(address);
    else if (!remoto(v.package) && !v.package.startsWith(QLatin1String("file:")) &&
             QFileInfo(v.package).isRelative())
        v.package = pastaDe(address) + v.package;
    if (!v.package.isEmpty() && !v.package.endsWith(QLatin1Char('/')))
        v.package += QLatin1Char('/');
    for (QString &a : v.files)
        a = a.trimmed();
    return v;
}

} // namespace

Version readVersion(const QString &address)
{
    return readVersion(address, Espera{});
}

bool updateExists(const QString &onde)
{
    try {
        return readVersion(onde, Espera{CheckLimitSeconds, CheckLimitSeconds}).numero >
               ProgramVersion;
    } catch (const KelvadroError &) {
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

void install(const Version &v)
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
    for (const QString &nome : v.files) {
        if (nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')) ||
            nome == QLatin1String("..") || nome == QLatin1String("."))
            throw KelvadroError(QStringLiteral("Nome de arquivo inválido na atualização: ") + nome);
        QFile f(trabalho.filePath(nome));
        if (!f.open(QIODevice::WriteOnly) || f.write(busca(v.package + nome)) < 0 || !f.flush())
            throw KelvadroError(QStringLiteral("Não foi possível gravar ") + f.fileName());
    }
    for (const QString &nome : v.files) {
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
