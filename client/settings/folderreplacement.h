#pragma once
// Putting a set of checked files in place of a folder's files so that a stop between two renames
// never leaves the set mixed for good. Before the first rename a note in the folder names each
// new file, its digest and the copy kept of the file it replaces; it goes once every file is in.
// Whoever next holds the folder's lock finishes the set from the note when every new file is
// there and checked, else puts the kept copies back.
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace kupdate {

// The note of a replacement under way, kept in the folder.
inline constexpr char PendingFileName[] = ".atualizacao.pendente";

// One file of the set; names within the folder.
struct Replacement {
    QString target;
    QString work;       // the new bytes, checked and on disk
    QString kept;       // a second name of the target's old bytes; empty: there was no target
    std::string sha256; // of the new bytes
};

// The words for a file that could not take its place.
QString cannotReplace(const QString &target, int err);

// The SHA-256 of a file's bytes (lower-case hex); empty when it cannot be read.
std::string fileSha256(const QString &path);

// With the folder's lock held, and the set's work and kept files handed over: renames every work
// file over its target, the note written first and removed, with the kept copies, once all are
// in. A failure puts back what was replaced, and the files and the note go, before it raises
// KelvadroError; what could not be put back stays, with the note, for settlePending().
void replaceFiles(const QString &folder, const std::vector<Replacement> &set);

// With the folder's lock held: ends the replacement a stopped client left (see above). False
// when there was none. Raises KelvadroError, keeping the note, when it can neither finish nor
// undo it.
bool settlePending(const QString &folder);

// Runs after each rename of replaceFiles() (tests stop a client there); null: nothing.
void setAfterRename(std::function<void()> hook);

} // namespace kupdate
