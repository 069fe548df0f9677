#include "client/settings/releaseinstall.h"

#include "client/data/kelvadroerror.h"
#include "protocol/durablefiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace kupdate {

namespace up = proto::update;

namespace {

// Working files: ".<file>.novo.<pid>.<random>" holds a new file until it is renamed into place,
// ".<file>.antigo.<pid>.<random>" the file it replaced until every new file is in place.
const char NewKind[] = "novo";
const char OldKind[] = "antigo";
const QRegularExpression &leftoverName()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\..+\.(%1|%2)\.\d+\.[0-9a-f]{8}$)").arg(NewKind, OldKind));
    return re;
}
// A new file older than this belongs to no client still at work: its fetch, and the server's
// update it waits for, each end within an hour.
constexpr qint64 LeftoverSeconds = 24 * 60 * 60;

QString systemWords(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QString cannotReplace(const QString &target, int err)
{
    return QStringLiteral("Não foi possível substituir ") + target + QStringLiteral(": ") +
           systemWords(err);
}

// A file this process made under a name of its own, removed unless it was handed on.
class OwnFile {
public:
    OwnFile(const QString &folder, const QString &file, const char *kind)
        : m_path(QDir(folder).filePath(
              QStringLiteral(".%1.%2.%3.%4")
                  .arg(file, QLatin1String(kind))
                  .arg(QCoreApplication::applicationPid())
                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))))
    {}
    ~OwnFile()
    {
        if (m_owned)
            QFile::remove(m_path);
    }
    OwnFile(const OwnFile &) = delete;
    OwnFile &operator=(const OwnFile &) = delete;

    const QString &path() const { return m_path; }
    void made() { m_owned = true; }
    void handedOn() { m_owned = false; }

private:
    QString m_path;
    bool m_owned = false;
};

struct NewFile {
    QString target;
    std::unique_ptr<OwnFile> work;
};

// The checked bytes of `file`, written to disk in a working file beside the program's files,
// with the permissions of the file it is to replace.
std::unique_ptr<OwnFile> writeWorkFile(const QString &folder, const QString &file,
                                       const std::string &bytes)
{
    auto work = std::make_unique<OwnFile>(folder, file, NewKind);
    QFile f(work->path());
    // NewOnly: another client's file of the same name is never written into.
    const bool opened = f.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    if (opened)
        work->made();
    const QString target = QDir(folder).filePath(file);
    QString why;
    if (!opened ||
        (QFileInfo::exists(target) &&
         !f.setPermissions(f.permissions() | QFile::permissions(target))) ||
        f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !f.flush())
        why = f.errorString();
    else if (::fsync(f.handle()) != 0)
        why = systemWords(errno);
    if (!why.isNull())
        throw KelvadroError(QStringLiteral("Não foi possível gravar ") + f.fileName() +
                            QStringLiteral(": ") + why);
    return work;
}

// Held until destroyed: the clients of one folder put their files in place one at a time.
class FolderLock {
public:
    explicit FolderLock(const QString &folder)
    {
        const QString path = QDir(folder).filePath(LockFileName);
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        int rc = -1;
        if (m_fd >= 0)
            while ((rc = ::flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
        if (rc != 0) {
            const int err = errno;
            if (m_fd >= 0)
                ::close(m_fd);
            throw KelvadroError(QStringLiteral("Não foi possível reservar a pasta do programa "
                                               "para a atualização (") +
                                path + QStringLiteral("): ") + systemWords(err));
        }
    }
    ~FolderLock() { ::close(m_fd); }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd = -1;
};

// Working files a stopped client left behind. Under the lock no other client keeps a replaced
// file; its new files are spared while they are young.
void removeLeftovers(const QString &folder)
{
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-LeftoverSeconds);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch m = leftoverName().match(entry.fileName());
        if (m.hasMatch() &&
            (m.captured(1) == QLatin1String(OldKind) || entry.lastModified().toUTC() < old))
            QFile::remove(entry.filePath());
    }
}

// The old file's bytes under a name of this process, without a moment when the program's name
// is missing. Returns errno, 0 on success.
int keepOld(const QString &target, OwnFile &old)
{
    const int err = proto::files::keepUnderName(QFile::encodeName(target).toStdString(),
                                                QFile::encodeName(old.path()).toStdString());
    if (err == 0)
        old.made();
    return err;
}

// Renames every new file over its target; a failure puts back, in reverse order, what was
// replaced (and removes what was added) before it raises.
void replaceAll(const QString &folder, std::vector<NewFile> &files)
{
    struct Replaced {
        const NewFile *file;
        std::unique_ptr<OwnFile> old; // null: there was no file
    };
    std::vector<Replaced> replaced;
    for (NewFile &f : files) {
        Replaced r{&f, nullptr};
        int err = 0;
        if (QFileInfo::exists(f.target)) {
            r.old = std::make_unique<OwnFile>(folder, QFileInfo(f.target).fileName(), OldKind);
            err = keepOld(f.target, *r.old);
        }
        if (!err && ::rename(QFile::encodeName(f.work->path()).constData(),
                             QFile::encodeName(f.target).constData()) != 0)
            err = errno;
        if (!err) {
            f.work->handedOn();
            replaced.push_back(std::move(r));
            continue;
        }
        QString reason = cannotReplace(f.target, err);
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
            const QString &target = it->file->target;
            const bool back = it->old ? ::rename(QFile::encodeName(it->old->path()).constData(),
                                                 QFile::encodeName(target).constData()) == 0
                                      : QFile::remove(target);
            if (it->old)
                it->old->handedOn(); // put back, or kept for whoever mends the folder
            if (!back)
                reason += QStringLiteral(". A versão anterior de ") + target +
                          QStringLiteral(" não pôde ser restaurada") +
                          (it->old ? QStringLiteral(" e ficou em ") + it->old->path() : QString());
        }
        throw KelvadroError(reason + QLatin1Char('.'));
    }
    if (const int err = proto::files::syncFolder(QFile::encodeName(folder).toStdString()))
        qWarning("A pasta %s não pôde ser gravada no disco: %s", qPrintable(folder),
                 std::strerror(err));
}

// The files of `v` that the client installs: every listed file but the server's program.
QStringList clientFiles(const up::Release &v)
{
    QStringList files;
    for (const std::string &file : v.files)
        if (file != up::ServerProgram)
            files << QString::fromStdString(file);
    return files;
}

// Whether `folder` holds every client file of `v` (at least one) with the release's digest.
bool holdsRelease(const up::Release &v, const QString &folder)
{
    const QStringList files = clientFiles(v);
    for (const QString &file : files) {
        const auto digest = v.digests.find(file.toStdString());
        QFile f(QDir(folder).filePath(file));
        if (digest == v.digests.end() || !f.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = f.readAll();
        if (up::sha256Hex(std::string_view(bytes.constData(), std::size_t(bytes.size()))) !=
            digest->second)
            return false;
    }
    return !files.isEmpty();
}

Installed install(const up::Release &v, const QString &folder,
                  const std::function<void()> &beforeReplacing)
{
    if (!QFileInfo(folder).isWritable())
        throw KelvadroError(QStringLiteral("Não há permissão para gravar na pasta do programa ") +
                            folder);
    // A folder another client has brought to this release costs no fetch.
    const bool held = holdsRelease(v, folder);
    std::vector<NewFile> files;
    if (!held)
        for (const QString &file : clientFiles(v))
            files.push_back({QDir(folder).filePath(file),
                             writeWorkFile(folder, file, up::fetchChecked(v, file.toStdString()))});
    if (beforeReplacing)
        beforeReplacing();
    if (held)
        return Installed::Already;
    const FolderLock lock(folder);
    removeLeftovers(folder);
    // Another client may have put the release in place while this one fetched it.
    if (holdsRelease(v, folder))
        return Installed::Already;
    replaceAll(folder, files);
    return Installed::Now;
}

} // namespace

Installed installRelease(const up::Release &v, const QString &folder,
                         const std::function<void()> &beforeReplacing)
{
    try {
        return install(v, folder, beforeReplacing);
    } catch (const up::Failure &e) {
        throw KelvadroError(QString::fromStdString(e.what()));
    }
}

} // namespace kupdate
