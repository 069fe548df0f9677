#pragma once
// Config1.ini beside the program: section "INDICE", read again on every query. The key order
// and every line the program does not write keep their bytes; a file that exists but cannot
// be read is never replaced.
#ifndef Q_MOC_RUN
#include "protocol/inifile.h"
#endif

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace clientconfig {

inline constexpr char FileName[] = "Config1.ini";
inline constexpr char Section[] = "INDICE";
inline constexpr char ServerProgram[] = "ServerKelvadro1";
// The help program beside the client, named like the server program (no ".exe" here).
inline constexpr char HelpProgram[] = "Help1";

// The program folder with a trailing '/': the folder set by setProgramFolder(), else the
// environment variable KELVADRO_PASTA, else the executable's folder.
QString programFolder();
void setProgramFolder(const QString &folder); // empty restores the default
QString configPath();

// Config1.ini through the shared byte-preserving reader and writer (protocol/inifile.h): the
// values as text (UTF-8 when the bytes are UTF-8, else Latin-1), written back in the file's
// own encoding.
class IniFile {
public:
    // false when the file does not exist or cannot be read; `unreadable` tells the two apart.
    bool load(const QString &path, bool *unreadable = nullptr);
    QString value(const QString &section, const QString &key, bool *found = nullptr) const;
    // Replaces the key in place, or adds it at the end of its section (the section at the end).
    void setValue(const QString &section, const QString &key, const QString &value);
    QByteArray toBytes() const;
    bool save(const QString &path, QString *error = nullptr) const;

private:
    proto::IniFile m_ini;
};

// What TDM::ConfiguraAcessoServidor takes from the file.
struct Settings {
    QString folder;
    QString host;
    QString portText;
    QString moduloServer;
    QString photo;
    QString client; // the organisation's name ("Cliente"); the program never writes it
    bool passwordHint = true;
    int skin = 1;
    // The port the HTTP client uses: the number in `portText`, else 7785 with `error` set.
    int port = 7785;
    bool loaded = false;  // the file existed and was read
    bool created = false; // the file did not exist and was written now
    QString error;        // a message for the user, empty when all went well
};

// Defaults, then the file read or created with defaults.
Settings read();
// Writes these keys of "INDICE", keeping every other line; false with `error` on failure.
bool writeValues(const QList<QPair<QString, QString>> &values, QString *error = nullptr);
inline QString boolText(bool b)
{
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace clientconfig
