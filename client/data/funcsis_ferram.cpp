#include "client/data/funcsis_ferram.h"

#include "client/data/kelvadroerror.h"
#include "client/data/remotecall.h"
#include "client/data/tdm.h"
#include "protocol/cipher.h"
#include "protocol/events.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTime>
#include <QUrl>

namespace FuncSIS_FERRAM {

namespace {
// The characters of a tax number once its separators (dots, slashes, dashes, blanks and any
// other sign) are taken out; letters stay, since a CNPJ may hold them.
QString withoutSeparators(const QString &t)
{
    QString d;
    for (const QChar c : t)
        if (c.isLetterOrNumber())
            d += c;
    return d;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A character's value in the check-digit sums: its code minus that of '0', so the digits are
// worth 0 to 9 and the letters of a CNPJ 17 (A) to 42 (Z).
int checkDigit(const QString &chars, const QVector<int> &weights)
{
    int sum = 0;
    for (int i = 0; i < weights.size(); ++i)
        sum += (chars[i].unicode() - '0') * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// `length` characters once the separators are out: digits (and, where `letters` allows, upper-case
// letters) and then two numeric check digits that match the rest.
bool checkNumber(const QString &texto, int length, bool letters, const QVector<int> &w1,
                 const QVector<int> &w2)
{
    // Only a blank field counts as no number at all.
    if (texto.trimmed().isEmpty())
        return true;
    const QString d = withoutSeparators(texto);
    if (d.size() != length)
        return false;
    for (int i = 0; i < length; ++i) {
        const QChar c = d[i];
        const bool letter =
            letters && i < length - 2 && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        if (!isAsciiDigit(c) && !letter)
            return false;
    }
    const int dv1 = checkDigit(d, w1);
    const int dv2 = checkDigit(d.left(length - 2) + QChar('0' + dv1), w2);
    return dv1 == d[length - 2].unicode() - '0' && dv2 == d[length - 1].unicode() - '0';
}
} // namespace

QString Criptografa(const QString &mode, const QString &text)
{
    try {
        return QString::fromStdString(proto::Criptografa(mode.toStdString(), text.toStdString()));
    } catch (const std::exception &e) {
        throw KelvadroError(QString::fromUtf8(e.what()));
    }
}

bool ValidaEmail(const QString &text)
{
    QString s = text.toUpper().trimmed();
    const int at = int(s.indexOf(QLatin1Char('@'))); // 0-based: the name needs one character
    if (at < 1)
        return false;
    s = s.mid(at + 1);
    if (s.isEmpty())
        return false;
    return s.indexOf(QLatin1Char('.')) >= 2;
}

bool ValidaCPFCNPJ(const QString &text)
{
    return withoutSeparators(text).size() == 14 ? ValidaCNPJ(text) : ValidaCPF(text);
}

bool ValidaCPF(const QString &text)
{
    return checkNumber(text, 11, false, {10, 9, 8, 7, 6, 5, 4, 3, 2},
                       {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
}

bool ValidaCNPJ(const QString &text)
{
    return checkNumber(text, 14, true, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                       {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}

QString NomeArquivoHorario(const QString &Sufixo)
{
    // The pause keeps two names asked in a row from sharing the same second.
    QThread::msleep(500);
    return QTime::currentTime().toString(QStringLiteral("HHmmss")) + Sufixo;
}

qint64 ExecutaPrograma(const QString &Caminho, int ModoExibicao)
{
    Q_UNUSED(ModoExibicao); // window show codes have no meaning for a detached process here
    qint64 pid = -1;
    if (!QProcess::startDetached(Caminho, {}, QFileInfo(Caminho).absolutePath(), &pid))
        return -1;
    return pid;
}

void CriaAtalho(const QString &Nome)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty())
        return;
    const QString exe = QCoreApplication::applicationFilePath();
    const QString base =
        QFileInfo(Nome).completeBaseName().isEmpty() ? Nome : QFileInfo(Nome).completeBaseName();
    QDir().mkpath(desktop);
    QFile f(QDir(desktop).filePath(base + QStringLiteral(".desktop")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n"
                                        "Comment=%1\nExec=\"%2\"\nPath=%3\nTerminal=false\n")
                             .arg(Nome, exe, QFileInfo(exe).absolutePath());
    f.write(text.toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

void AbreArquivo(const QString &Arquivo, const QString &Parametros)
{
    const QString arquivo = Arquivo.left(1024);
    const QString parametros = Parametros.left(1024);
    const QFileInfo info(arquivo);
    if (info.isFile() && info.isExecutable()) {
        QProcess::startDetached(arquivo, QProcess::splitCommand(parametros), QString());
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

namespace {
QString ferramenta(std::string_view evento)
{
    if (!DM)
        throw KelvadroError(QStringLiteral("O módulo de dados principal não foi criado."));
    const proto::Params out = DM->callServer(proto::GroupFerramentas, evento, {});
    return remote::outText(out, "Resposta");
}
} // namespace

void AtualizaModuloServidor(QString &Resposta)
{
    Resposta = ferramenta(proto::EvAtualizaServidor);
    if (Resposta != QLatin1String("OK"))
        throw KelvadroError(Resposta);
}

void AtualizaBancoDados(QString &Resposta)
{
    try {
        Resposta = ferramenta(proto::EvAtualizaDatabase);
    } catch (const KelvadroError &e) {
        // A failed call is an error too, never a silent success.
        Resposta = e.message();
    }
    if (Resposta != QLatin1String("OK") && DM)
        DM->ShowMessage(QStringLiteral("Erro da atualização do banco de dados no servidor: ") +
                        Resposta);
}

} // namespace FuncSIS_FERRAM
