#pragma once
// Config1.ini beside the program: section "INDICE", read again on every query. Our own tiny
// INI reader and writer keep the key order and unknown keys byte for byte.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace clientconfig {

inline constexpr char FileName[] = "Config1.ini";
inline constexpr char Section[] = "INDICE";
inline constexpr char ServerProgram[] = "ServerKelvadro1";

// The program folder with a trailing '/': the folder set by setProgramFolder(), else the
// environment variable KELVADRO_PASTA, else the executable's folder.
QString programFolder();
void setProgramFolder(const QString &folder); // empty restores the default
QString configPath();

// A standard INI text: "[Section]" lines and "key=value" lines; sections and keys are found
// whatever their letter case; every other line is kept as it was.
class IniFile {
public:
    bool load(const QString &path); // false when the file does not exist or cannot be read
    QString value(const QString &section, const QString &key, bool *found = nullptr) const;
    // Replaces the key in place, or adds it at the end of its section (the section at the end).
    void setValue(const QString &section, const QString &key, const QString &value);
    QByteArray toBytes() const;
    bool save(const QString &path, QString *error = nullptr) const;

private:
    QStringList m_lines;
    QString m_eol = QStringLiteral("\n");
    bool m_bom = false;
};

// What TDM::ConfiguraAcessoServidor takes from the file.
struct Settings {
    QString pasta;
    QString host;
    QString porta;
    QString moduloServer;
    QString foto;
    bool dicaSenha = true;
    int skin = 1;
    // The port the HTTP client uses: the number in `porta`, else 7785 with `error` set.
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
