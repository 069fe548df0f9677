/*
 * Puts a set of checked files in place in a folder so that a stop between two renames can be
 * finished or undone. replaceFiles writes a note with one line per file (target, work file, kept
 * copy, digest) and syncs the folder; renameRest then renames each work file over its target in
 * order, and on a failed rename putBack restores, last first, the targets already replaced. done
 * removes the note and then the files it names, with folder syncs around. settlePending reads a
 * note a stopped run left and, from which targets already match their digests, either finishes the
 * renames or puts the old files back.
 */
#include "client/settings/folderreplacement.h"

#include "client/data/kelvadroerror.h"
#include "protocol/durablefiles.h"
#include "protocol/update.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace kupdate {

namespace {

// A function-local static, so the hook exists at first use; it is empty until setAfterRename sets
// it, and renameRest calls it only when it is not empty.
std::function<void()> &afterRename()
{
    static std::function<void()> hook;
    return hook;
}

QString pathIn(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

// On POSIX std::rename replaces an existing target in one step. errno is left as the call set it,
// and renameRest reads it straight after a failure.
bool renameIn(const QString &folder, const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(pathIn(folder, from)).constData(),
                       QFile::encodeName(pathIn(folder, to)).constData()) == 0;
}

void syncFolder(const QString &folder)
{
    // A failed sync only warns and never stops the replacement: by then the files have already
    // been written or renamed.
    if (const int err = proto::files::syncFolder(QFile::encodeName(folder).toStdString()))
        qWarning("A pasta %s não pôde ser gravada no disco: %s", qPrintable(folder),
                 std::strerror(err));
}

// One line per file: target/work/kept/digest ('/' is in no file name).
void writeNote(const QString &folder, const std::vector<Replacement> &set)
{
    // A target with no old file gives an empty third field (target/work//digest); readNote accepts
    // this because it checks only the first, second and fourth fields.
    QByteArray text;
    for (const Replacement &r : set)
        text += (QStringList{r.target, r.work, r.kept, QString::fromStdString(r.sha256)}.join('/') +
                 QLatin1Char('\n'))
                    .toUtf8();
    // QSaveFile writes to a temporary file and renames it on commit, so the note is either whole
    // or absent. The folder sync that follows puts the note's name on disk before any rename.
    QSaveFile note(pathIn(folder, PendingFileName));
    if (!note.open(QIODevice::WriteOnly) || note.write(text) != text.size() || !note.commit())
        throw KelvadroError(QStringLiteral("Não foi possível gravar ") + note.fileName() +
                            QStringLiteral(": ") + note.errorString());
    syncFolder(folder);
}

std::optional<std::vector<Replacement>> readNote(const QString &folder)
{
    QFile note(pathIn(folder, PendingFileName));
    // Only a missing note means no pending replacement. An unreadable or malformed note raises
    // instead, so it is never taken for an empty one.
    if (!note.exists())
        return std::nullopt;
    std::vector<Replacement> set;
    bool valid = note.open(QIODevice::ReadOnly);
    // The loop stops at the first bad line. An empty note that opens reads as an empty set. A
    // blank line splits into one part and so is invalid.
    while (valid && !note.atEnd()) {
        const QStringList parts = QString::fromUtf8(note.readLine()).trimmed().split('/');
        // A line needs exactly four fields, a non-empty target and work name, and a 64-character
        // digest; kept may be empty.
        valid = parts.size() == 4 && !parts[0].isEmpty() && !parts[1].isEmpty() &&
                parts[3].size() == 64;
        if (valid)
            set.push_back({parts[0], parts[1], parts[2], parts[3].toStdString()});
    }
    if (!valid)
        throw KelvadroError(QStringLiteral("O registro da atualização interrompida nesta pasta (") +
                            note.fileName() + QStringLiteral(") não pôde ser lido."));
    return set;
}

// The work files and kept copies go.
void discard(const QString &folder, const std::vector<Replacement> &set)
{
    for (const Replacement &r : set) {
        // Removal failures are ignored: a work file that has already been renamed no longer exists
        // under its own name.
        QFile::remove(pathIn(folder, r.work));
        if (!r.kept.isEmpty())
            QFile::remove(pathIn(folder, r.kept));
    }
}

// Every file of the set stands as it should (all new, or all put back): the note goes, then
// what it named.
void done(const QString &folder, const std::vector<Replacement> &set)
{
    // The first sync puts the renames on disk before the note goes. The note goes before the files
    // it names, so a stop in between leaves only working files that no note refers to.
    syncFolder(folder);
    QFile::remove(pathIn(folder, PendingFileName));
    discard(folder, set);
    syncFolder(folder);
}

// Puts back, last first, the files of `set` marked in `in`; why any could not be, as sentences
// to append to a reason (empty: all are back).
QString putBack(const QString &folder, const std::vector<Replacement> &set,
                const std::vector<bool> &in)
{
    QString lost;
    // Counting down with i-- > 0 visits the last index first and never wraps the unsigned index
    // below zero.
    for (std::size_t i = set.size(); i-- > 0;) {
        if (!in[i])
            continue;
        const Replacement &r = set[i];
        const QString target = pathIn(folder, r.target);
        // With no kept copy there was no old file, so putting back means removing the new target;
        // a target already absent also counts as back. With a kept copy, that copy is renamed over
        // the target.
        const bool back = r.kept.isEmpty() ? QFile::remove(target) || !QFile::exists(target)
                                           : renameIn(folder, r.kept, r.target);
        if (!back)
            lost += QStringLiteral(". A versão anterior de ") + target +
                    QStringLiteral(" não pôde ser restaurada") +
                    (r.kept.isEmpty() ? QString()
                                      : QStringLiteral(" e ficou em ") + pathIn(folder, r.kept));
    }
    return lost;
}

// Renames the work files of those not `in`, in order; a failure puts back every file in.
void renameRest(const QString &folder, const std::vector<Replacement> &set, std::vector<bool> in)
{
    // `in` is a copy that is updated as each rename succeeds, so putBack on a failure sees exactly
    // the files already replaced.
    for (std::size_t i = 0; i < set.size(); ++i) {
        if (in[i])
            continue;
        if (!renameIn(folder, set[i].work, set[i].target)) {
            // errno is saved at once, because cannotReplace and putBack call functions that may
            // change it.
            const int err = errno;
            const QString reason = cannotReplace(pathIn(folder, set[i].target), err);
            const QString lost = putBack(folder, set, in);
            // The note is removed only when every file is back. Otherwise it stays, naming the
            // kept copies, for settlePending.
            if (lost.isEmpty())
                done(folder, set);
            throw KelvadroError(reason + lost + QLatin1Char('.'));
        }
        // The file is marked as in before the hook runs, so a stop inside the hook leaves it
        // counted as replaced.
        in[i] = true;
        if (afterRename())
            afterRename()();
    }
    // Reached only when every work file has been renamed.
    done(folder, set);
}

} // namespace

QString cannotReplace(const QString &target, int err)
{
    return QStringLiteral("Não foi possível substituir ") + target + QStringLiteral(": ") +
           QString::fromLocal8Bit(std::strerror(err));
}

std::string fileSha256(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    proto::update::Sha256 digest;
    while (!f.atEnd()) {
        // Reads in pieces of 65536 bytes (1 << 16). An empty piece before the end means a read
        // error, and the empty result it gives never equals a 64-character digest.
        const QByteArray piece = f.read(qint64(1) << 16);
        if (piece.isEmpty())
            return {};
        digest.add(std::string_view(piece.constData(), std::size_t(piece.size())));
    }
    return digest.hex();
}

void replaceFiles(const QString &folder, const std::vector<Replacement> &set)
{
    // An empty set writes no note and changes nothing.
    if (set.empty())
        return;
    try {
        writeNote(folder, set);
    } catch (const KelvadroError &) {
        // No rename has happened yet, so the folder's files are unchanged. The note, the work
        // files and the kept copies are removed before the error is raised again.
        QFile::remove(pathIn(folder, PendingFileName));
        discard(folder, set);
        throw;
    }
    // No file of the set is in place at the start.
    renameRest(folder, set, std::vector<bool>(set.size(), false));
}

bool settlePending(const QString &folder)
{
    const std::optional<std::vector<Replacement>> set = readNote(folder);
    if (!set)
        return false;
    // Every entry starts false.
    std::vector<bool> in(set->size());
    bool complete = true;
    for (std::size_t i = 0; i < set->size(); ++i) {
        const Replacement &r = (*set)[i];
        // A target that already has the new digest was renamed before the stop.
        in[i] = fileSha256(pathIn(folder, r.target)) == r.sha256;
        // Complete means every target not yet in has a work file with the right digest. Example:
        // with three files, the first two renamed and the third's work file intact, renameRest
        // renames only the third. If the third's work file were truncated, the first two would be
        // put back instead.
        complete = complete && (in[i] || fileSha256(pathIn(folder, r.work)) == r.sha256);
    }
    if (complete) {
        renameRest(folder, *set, in);
        return true;
    }
    const QString lost = putBack(folder, *set, in);
    if (!lost.isEmpty())
        throw KelvadroError(
            QStringLiteral("A atualização interrompida nesta pasta não pôde ser desfeita") + lost +
            QLatin1Char('.'));
    // After a full undo, done removes the note, the leftover work files and the kept copies.
    done(folder, *set);
    return true;
}

void setAfterRename(std::function<void()> hook)
{
    // An empty function turns the hook off, because renameRest tests it before each call.
    afterRename() = std::move(hook);
}

} // namespace kupdate
