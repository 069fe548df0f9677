#include "client/data/clientconfig.h"

#include "protocol/account.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>

namespace clientconfig {

namespace {
QMutex g_folderMutex;
QString g_folder;

bool isSection(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool keyOf(const QString &line, QString *key, QString *value = nullptr)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const int eq = int(line.indexOf(QLatin1Char('=')));
    if (eq <= 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

// Whole decimal number, as the file's integer keys are read.
bool toInt(const QString &text, int *out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}
} // namespace

QString programFolder()
{
    QString f;
    {
        QMutexLocker lock(&g_folderMutex);
        f = g_folder;
    }
    if (f.isEmpty())
        f = qEnvironmentVariable("KELVADRO_PASTA");
    if (f.isEmpty() && QCoreApplication::instance())
        f = QCoreApplication::applicationDirPath();
    if (f.isEmpty())
        f = QDir::currentPath();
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

bool IniFile::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    // A file saved by a Windows editor may start with a byte-order mark: keep it aside.
    m_bom = bytes.startsWith("\xEF\xBB\xBF");
    if (m_bom)
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    m_eol = text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    m_lines = text.split(QLatin1Char('\n'));
    for (QString &l : m_lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    return true;
}

QString IniFile::value(const QString &section, const QString &key, bool *found) const
{
    bool inSection = false;
    for (const QString &line : m_lines) {
        QString name, k, v;
        if (isSection(line, &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
        } else if (inSection && keyOf(line, &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            if (found)
                *found = true;
            return v;
        }
    }
    if (found)
        *found = false;
    return {};
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString newLine = key + QLatin1Char('=') + value;
    bool inSection = false;
    int lastInSection = -1;
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name, k;
        if (isSection(m_lines[i], &name)) {
            if (inSection)
                break;
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            if (inSection)
                lastInSection = i;
        } else if (inSection) {
            if (keyOf(m_lines[i], &k) && k.compare(key, Qt::CaseInsensitive) == 0) {
                m_lines[i] = k + QLatin1Char('=') + value;
                return;
            }
            if (!m_lines[i].trimmed().isEmpty())
                lastInSection = i;
        }
    }
    if (lastInSection >= 0) {
        m_lines.insert(lastInSection + 1, newLine);
    } else {
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(newLine);
    }
}

QByteArray IniFile::toBytes() const
{
    QString text;
    for (const QString &l : m_lines)
        text += l + m_eol;
    return (m_bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

bool IniFile::save(const QString &path, QString *error) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(toBytes()) < 0 || !f.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1.\r%2")
                         .arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    return true;
}

Settings read()
{
    Settings s;
    s.pasta = programFolder();
    s.host = QStringLiteral("localhost");
    s.porta = QString::number(proto::DefaultPort);
    s.moduloServer = s.pasta + QLatin1String(ServerProgram);
    const QString path = s.pasta + QLatin1String(FileName);
    const QString sec = QLatin1String(Section);

    IniFile ini;
    if (ini.load(path)) {
        s.loaded = true;
        // An absent string key reads as empty and overrides the default.
        s.host = ini.value(sec, QStringLiteral("Host"));
        s.moduloServer = ini.value(sec, QStringLiteral("ModuloServidor"));
        s.porta = ini.value(sec, QStringLiteral("Porta"));
        int n = 0;
        s.dicaSenha = toInt(ini.value(sec, QStringLiteral("MostraDicaSenha")), &n) ? n != 0 : true;
        s.skin = toInt(ini.value(sec, QStringLiteral("Skin")), &n) ? n : 1;
        s.foto = ini.value(sec, QStringLiteral("Foto"));
    } else {
        ini.setValue(sec, QStringLiteral("Host"), s.host);
        ini.setValue(sec, QStringLiteral("ModuloServidor"), s.moduloServer);
        ini.setValue(sec, QStringLiteral("Porta"), s.porta);
        ini.setValue(sec, QStringLiteral("MostraDicaSenha"), boolText(true));
        ini.setValue(sec, QStringLiteral("LocalKelvadroDB"),
                     s.pasta + QStringLiteral("KelvadroDB.FDB"));
        ini.setValue(sec, QStringLiteral("Foto"), QStringLiteral("foto1.jpg"));
        ini.setValue(sec, QStringLiteral("Skin"), QString::number(1));
        // The run that creates the file shows no logo: vFoto stays empty.
        if (!ini.save(path, &s.error))
            return s;
        s.created = true;
    }

    int port = 0;
    if (toInt(s.porta, &port) && port >= 1 && port <= 65535) {
        s.port = port;
    } else {
        s.port = proto::DefaultPort;
        s.error = QStringLiteral("O valor '%1' de \"Porta\" no arquivo %2 não é um número de "
                                 "porta válido. Será usada a porta %3.")
                      .arg(s.porta, QLatin1String(FileName))
                      .arg(proto::DefaultPort);
    }
    return s;
}

bool writeValues(const QList<QPair<QString, QString>> &values, QString *error)
{
    const QString path = configPath();
    IniFile ini;
    ini.load(path);
    for (const auto &kv : values)
        ini.setValue(QLatin1String(Section), kv.first, kv.second);
    return ini.save(path, error);
}

} // namespace clientconfig
