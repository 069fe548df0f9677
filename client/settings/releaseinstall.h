#pragma once
// Putting the client's files of a release in place of those in the program folder, which
// several computers may run from and update at the same moment. Each client writes the bytes it
// fetched and checked into working files of its own; the clients then take turns (a lock file in
// the folder), and each, in its turn, either finds the folder already holding the release or
// renames its files over the old ones, keeping these until every file is in place.
#include "protocol/update.h"

#include <QString>
#include <functional>

namespace kupdate {

// Kept in the program folder: removing a lock file that another client may have open would let
// a third take a lock of its own on a new file.
inline constexpr char LockFileName[] = ".atualizacao.lock";

enum class Installed {
    Now,     // this call put the release in place
    Already, // the folder held the release already (another client installed it)
};

// Whether every client file `v` lists (every listed file but the server's program) is in
// `folder` with the release's digest: only then is the release installed there.
bool isInstalled(const proto::update::Release &v, const QString &folder);

// Fetches the client files of `v` into working files in `folder`, each checked against its
// digest and written to disk, unless the folder holds them already. Then, holding the folder's
// lock, ends a replacement a stopped client left (settlePendingUpdate), keeps the old files under
// names of their own, and only then runs `askServer` (which may raise to stop here) before it
// puts the new files in place, unless the folder holds the release by now. A failure while
// replacing puts back the files already replaced; after `askServer` its reason says that the
// server is ahead. Working files are removed in any case, and those a stopped client left
// behind once they are old. Raises KelvadroError with the reason.
Installed installRelease(const proto::update::Release &v, const QString &folder,
                         const std::function<void()> &askServer = {});

// At start: finishes, or undoes, the replacement of the folder's files that a client stopped
// between two renames left (the other client files of a release, or the old ones back). True
// when it changed the folder; raises KelvadroError when it could do neither.
bool settlePendingUpdate(const QString &folder);

} // namespace kupdate
