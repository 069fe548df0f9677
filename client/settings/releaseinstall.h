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

// Fetches the client files of `v` (every listed file but the server's program) into working
// files in `folder`, each checked against its digest and written to disk, unless the folder
// holds them already; then runs `beforeReplacing` (which may raise to stop here), and, holding
// the folder's lock, puts them in place of the folder's files unless the folder holds the
// release by now. A failure while replacing puts back the files already replaced. Working files
// are removed in any case, and those a stopped client left behind once they are old. Raises
// KelvadroError with the reason.
Installed installRelease(const proto::update::Release &v, const QString &folder,
                         const std::function<void()> &beforeReplacing = {});

} // namespace kupdate
