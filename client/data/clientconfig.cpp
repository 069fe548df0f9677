/*
 * Reads and writes Config1.ini in the program folder through proto::IniFile, turning its bytes
 * into QString and back. read() starts from defaults and then does one of three things: it takes
 * the file's values, stops with an error when the file exists but cannot be read, or writes a new
 * file with the defaults. It then checks the port. writeValues loads the current file, replaces
 * only the given keys and saves it, so other lines survive. The program-folder override is a
 * global guarded by a mutex.
 */
#include "client/data/clientconfig.h"

#include "protocol/account.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>

#include <algorithm>

namespace clientconfig {

namespace {
// Guards g_folder, which setProgramFolder may change while programFolder reads it on another
// thread.
QMutex g_folderMutex;
QString g_folder;

// Valid UTF-8 is decoded as UTF-8 and anything else as Latin-1, so every byte string becomes some
// text.
QString textOf(const std::string &bytes)
{
    return proto::isValidUtf8(bytes) ? QString::fromUtf8(bytes.data(), qsizetype(bytes.size()))
                                     : QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
}

std::string bytesOf(const QString &text, bool utf8)
{
    // A Latin-1 file stays Latin-1 as long as the text fits in it.
    const bool latin1 =
        !utf8 && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
    const QByteArray b = latin1 ? text.toLatin1() : text.toUtf8();
    return b.toStdString();
}

// Whole decimal number, as the file's integer keys are read.
bool toInt(const QString &text, int *out)
{
    bool ok = false;
    // The text is trimmed, so " 2 " reads as 2; "2.5" or "" fail and leave *out untouched.
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}
} // namespace

QString programFolder()
{
    // The override is copied under the lock, and the lock is released before the slower fallbacks.
    QString f;
    {
        QMutexLocker lock(&g_folderMutex);
        f = g_folder;
    }
    if (f.isEmpty())
        f = qEnvironmentVariable("KELVADRO_PASTA");
    // The executable's folder needs a QCoreApplication; without one, the current directory is the
    // last resort.
    if (f.isEmpty() && QCoreApplication::instance())
        f = QCoreApplication::applicationDirPath();
    if (f.isEmpty())
        f = QDir::currentPath();
    // For example, "C:\Kelvadro" becomes "C:/Kelvadro/", so callers can append a file name
    // directly.
    f = QDir::fromNativeSeparators(f);
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

void setProgramFolder(const QString &folder)
{
    QMutexLocker lock(&g_folderMutex);
    g_folder = folder;
}

QString configPath()
{
    return programFolder() + QLatin1String(FileName);
}

bool IniFile::load(const QString &path, bool *unreadable)
{
    const proto::IniFile::Load r = m_ini.load(QFile::encodeName(path).toStdString());
    if (unreadable)
        *unreadable = r == proto::IniFile::Load::Unreadable;
    // Only Ok counts as loaded; a missing file and an unreadable one both give false.
    return r == proto::IniFile::Load::Ok;
}

QString IniFile::value(const QString &section, const QString &key, bool *found) const
{
    const auto v = m_ini.value(section.toStdString(), key.toStdString());
    if (found)
        *found = v.has_value();
    // A missing key and an empty value both give ""; only `found` tells them apart.
    return v ? textOf(*v) : QString();
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const bool utf8 = m_ini.isUtf8();
    m_ini.setValue(bytesOf(section, utf8), bytesOf(key, utf8), bytesOf(value, utf8));
}

QByteArray IniFile::toBytes() const
{
    return QByteArray::fromStdString(m_ini.bytes());
}

bool IniFile::save(const QString &path, QString *error) const
{
    std::string why;
    if (m_ini.save(QFile::encodeName(path).toStdString(), &why))
        return true;
    if (error)
        *error = QStringLiteral("Não foi possível gravar o arquivo %1.\r%2")
                     .arg(QDir::toNativeSeparators(path), QString::fromStdString(why));
    return false;
}

namespace {
QString unreadableText(const QString &path)
{
    return QStringLiteral("O arquivo %1 existe, mas não pôde ser lido: ele não será substituído. "
                          "Verifique as permissões do arquivo.")
        .arg(QDir::toNativeSeparators(path));
}
} // namespace

Settings read()
{
    // The defaults are host "localhost", proto::DefaultPort, and the server program beside the
    // client.
    Settings s;
    s.folder = programFolder();
    s.host = QStringLiteral("localhost");
    s.portText = QString::number(proto::DefaultPort);
    s.moduloServer = s.folder + QLatin1String(ServerProgram);
    const QString path = s.folder + QLatin1String(FileName);
    const QString sec = QLatin1String(Section);

    IniFile ini;
    bool unreadable = false;
    if (ini.load(path, &unreadable)) {
        s.loaded = true;
        // An absent string key reads as empty and overrides the default.
        s.host = ini.value(sec, QStringLiteral("Host"));
        s.moduloServer = ini.value(sec, QStringLiteral("ModuloServidor"));
        s.portText = ini.value(sec, QStringLiteral("Porta"));
        int n = 0;
        // An absent or non-numeric MostraDicaSenha means true; "0" means false, and any other
        // number means true.
        s.passwordHint =
            toInt(ini.value(sec, QStringLiteral("MostraDicaSenha")), &n) ? n != 0 : true;
        s.skin = toInt(ini.value(sec, QStringLiteral("Skin")), &n) ? n : 1;
        s.photo = ini.value(sec, QStringLiteral("Foto"));
        s.client = ini.value(sec, QStringLiteral("Cliente"));
    } else if (unreadable) {
        // The function returns early, skipping the port check: loaded and created stay false and
        // s.port keeps its initial value.
        s.error = unreadableText(path);
        return s;
    } else {
        // A new file gets the defaults. LocalKelvadroDB is written only here; read() never reads
        // it back.
        ini.setValue(sec, QStringLiteral("Host"), s.host);
        ini.setValue(sec, QStringLiteral("ModuloServidor"), s.moduloServer);
        ini.setValue(sec, QStringLiteral("Porta"), s.portText);
        ini.setValue(sec, QStringLiteral("MostraDicaSenha"), boolText(true));
        ini.setValue(sec, QStringLiteral("LocalKelvadroDB"),
                     s.folder + QStringLiteral("KelvadroDB.FDB"));
        ini.setValue(sec, QStringLiteral("Foto"), QStringLiteral("foto1.jpg"));
        ini.setValue(sec, QStringLiteral("Skin"), QString::number(1));
        // The run that creates the file shows no logo: vFoto stays empty.
        if (!ini.save(path, &s.error))
            return s;
        // created is set only after a successful save. A failed save has already returned with
        // s.error set and no port check.
        s.created = true;
    }

    int port = 0;
    // For example, "8080" gives 8080, while "0", "70000", "abc" or an absent key (empty text) give
    // DefaultPort and a warning.
    if (toInt(s.portText, &port) && port >= 1 && port <= 65535) {
        s.port = port;
    } else {
        s.port = proto::DefaultPort;
        // This error is only a warning: the returned settings can still be used with the default
        // port.
        s.error = QStringLiteral("O valor '%1' de \"Porta\" no arquivo %2 não é um número de "
                                 "porta válido. Será usada a porta %3.")
                      .arg(s.portText, QLatin1String(FileName))
                      .arg(proto::DefaultPort);
    }
    return s;
}

bool writeValues(const QList<QPair<QString, QString>> &values, QString *error)
{
    const QString path = configPath();
    IniFile ini;
    bool unreadable = false;
    // A missing file is not an error, and the keys go into an empty ini. An existing file that
    // cannot be read is left alone rather than replaced with only these keys.
    if (!ini.load(path, &unreadable) && unreadable) {
        if (error)
            *error = unreadableText(path);
        return false;
    }
    for (const auto &kv : values)
        ini.setValue(QLatin1String(Section), kv.first, kv.second);
    return ini.save(path, error);
}

} // namespace clientconfig
