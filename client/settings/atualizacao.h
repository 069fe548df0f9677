#pragma once
// The client's own update, from the update site both programs read (protocol/update.h): the
// version-info file at an address built into the program (an organisation may serve its own:
// environment variable KELVADRO_ATUALIZACAO), the client's files of a newer release fetched and
// checked against their published digests, then put in place (releaseinstall.h). The server's
// program is the server's to install ("AtualizaServidor"), never copied into the client's
// folder.
#include "protocol/update.h"

#include <QObject>
#include <QString>
#include <functional>

namespace kupdate {

inline constexpr const char *AddressVariable = proto::update::AddressVariable;

// The environment variable when it is set (even empty: no address), else the built-in one.
QString address();

// Reads the version-info file; raises KelvadroError: a site that does not answer as a problem
// with the connection, any other refusal (a malformed file, a bad file name, a file too large)
// with its own reason.
proto::update::Release readVersion(const QString &address);
// The silent check gives up on a site that has not answered within this time.
inline constexpr int CheckLimitSeconds = 3;
// Whether the update offers `v` to the program in `folder`: a later release than this
// program's, or this one while a client file it lists is not the published one there.
bool isOffered(const proto::update::Release &v, const QString &folder);
// The silent check: whether the release published at `onde` is offered to `folder` (any
// failure, or no answer within the limit: no).
bool updateExists(const QString &folder, const QString &onde = address());
// The silent check for the program folder on a worker thread: `resposta` runs later on
// `contexto`'s thread with its answer, and not at all once `contexto` is gone.
void checkInBackground(QObject *contexto, std::function<void(bool)> resposta);
// Starts the program again and ends this run (tests replace it; null restores it).
void setRestarter(std::function<void()> reinicio);
void restart();

} // namespace kupdate
