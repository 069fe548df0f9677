#pragma once
// The client's own update: a small version-info file published at an address built into the
// program (an organisation may serve its own: environment variable KELVADRO_ATUALIZACAO),
// the files of the newer version fetched into the program folder and put in place.
//
// The version-info file is "key=value" lines:
//   Version=19                    the version number, compared with ProgramVersion
//   Data=15/05/2024              its date
//   Pacote=<address>             where its files are (relative: beside the info file)
//   Arquivos=Kelvadro;ServerKelvadro1   the files to replace, separated by ';'
// Addresses are http(s) URLs, file:// URLs or local paths.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace kupdate {

inline constexpr int ProgramVersion = 18;
inline constexpr char AddressVariable[] = "KELVADRO_ATUALIZACAO";

// The environment variable when it is set (even empty: no address), else the built-in one.
QString address();

struct Version {
    int numero = 0;
    QString data;
    QString package; // resolved address of the files' folder
    QStringList files;
};

// Reads the version-info file; raises KelvadroError when it cannot be reached or read.
Version readVersion(const QString &address);
// The silent check gives up on a site that has not answered within this time.
inline constexpr int CheckLimitSeconds = 3;
// The silent check: whether a newer version is published at `onde` (any failure, or no
// answer within the limit: no).
bool updateExists(const QString &onde = address());
// The silent check on a worker thread: `resposta` runs later on `contexto`'s thread with its
// answer, and not at all once `contexto` is gone.
void checkInBackground(QObject *contexto, std::function<void(bool)> resposta);
// Fetches every file of `v` into a working folder inside the program folder and then puts
// them in place of the program's files. Nothing is replaced unless every file arrived; the
// working folder is removed in any case. Raises KelvadroError.
void install(const Version &v);

// Starts the program again and ends this run (tests replace it; null restores it).
void setRestarter(std::function<void()> reinicio);
void restart();

} // namespace kupdate
