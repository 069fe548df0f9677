#include "client/settings/releaseinstall.h"

#include "client/data/kelvadroerror.h"
#include "client/settings/folderreplacement.h"
#include "protocol/durablefiles.h"
#include "protocol/version.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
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
    QString name;
    std::unique_ptr<OwnFile> work;
    std::string sha256;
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

// Working files a stopped client left behind, once the replacement it may have left under way is
// settled. Under the lock no other client keeps a replaced file; its new files are spared while
// they are young.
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
// is missing; raises KelvadroError.
void keepOld(const QString &target, OwnFile &old)
{
    const int err = proto::files::keepUnderName(QFile::encodeName(target).toStdString(),
                                                QFile::encodeName(old.path()).toStdString());
    if (err != 0)
        throw KelvadroError(cannotReplace(target, err) + QLatin1Char('.'));
    old.made();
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
    return !files.isEmpty() && isInstalled(v, folder);
}

Installed install(const up::Release &v, const QString &folder,
                  const std::function<void()> &askServer)
{
    if (!QFileInfo(folder).isWritable())
        throw KelvadroError(QStringLiteral("Não há permissão para gravar na pasta do programa ") +
                            folder);
    // Fetched before the lock: the clients of one folder fetch at the same time, and wait for
    // each other only to put their files in place. A folder another client has brought to this
    // release costs no fetch.
    std::vector<NewFile> files;
    const auto fetchAll = [&] {
        for (const QString &file : clientFiles(v))
            files.push_back({file,
                             writeWorkFile(folder, file, up::fetchChecked(v, file.toStdString())),
                             v.digests.at(file.toStdString())});
    };
    if (!holdsRelease(v, folder))
        fetchAll();
    const FolderLock lock(folder);
    settlePending(folder);
    removeLeftovers(folder);
    // Another client may have put the release in place while this one fetched it.
    const bool held = holdsRelease(v, folder);
    if (!held && files.empty())
        fetchAll();
    // Every step that may refuse comes before the server's update: the old files are kept under
    // names of their own now.
    std::vector<std::unique_ptr<OwnFile>> kept;
    std::vector<Replacement> set;
    for (std::size_t i = 0; !held && i < files.size(); ++i) {
        const NewFile &f = files[i];
        const QString target = QDir(folder).filePath(f.name);
        Replacement r{f.name, QFileInfo(f.work->path()).fileName(), QString(), f.sha256};
        if (QFileInfo::exists(target)) {
            kept.push_back(std::make_unique<OwnFile>(folder, f.name, OldKind));
            keepOld(target, *kept.back());
            r.kept = QFileInfo(kept.back()->path()).fileName();
        }
        set.push_back(std::move(r));
    }
    if (askServer)
        askServer();
    if (held)
        return Installed::Already;
    for (NewFile &f : files)
        f.work->handedOn();
    for (auto &old : kept)
        old->handedOn();
    try {
        replaceFiles(folder, set);
    } catch (const KelvadroError &e) {
        if (!askServer)
            throw;
        throw KelvadroError(QStringLiteral("O servidor já está na versão %1, mas este programa "
                                           "continua na versão %2. ")
                                .arg(v.number)
                                .arg(proto::releaseNumber()) +
                            e.message() +
                            QStringLiteral(" Execute a atualização novamente para concluí-la."));
    }
    return Installed::Now;
}

} // namespace

bool isInstalled(const up::Release &v, const QString &folder)
{
    const QStringList files = clientFiles(v);
    return std::all_of(files.begin(), files.end(), [&](const QString &file) {
        const auto digest = v.digests.find(file.toStdString());
        return digest != v.digests.end() &&
               fileSha256(QDir(folder).filePath(file)) == digest->second;
    });
}

Installed installRelease(const up::Release &v, const QString &folder,
                         const std::function<void()> &askServer)
{
    try {
        return install(v, folder, askServer);
    } catch (const up::Failure &e) {
        throw KelvadroError(QString::fromStdString(e.what()));
    }
}

bool settlePendingUpdate(const QString &folder)
{
    if (!QFileInfo::exists(QDir(folder).filePath(PendingFileName)))
        return false;
    const FolderLock lock(folder);
    return settlePending(folder);
}

} // namespace kupdate
