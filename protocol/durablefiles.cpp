/*
 * Low-level POSIX helpers used when replacing files durably. They flush a folder's entries to
 * disk, give a file a second name by hard link or by a synced copy, and check whether a path still
 * names the running executable. Failures are returned as errno values or a bool rather than
 * thrown.
 */
#include "protocol/durablefiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace proto::files {

namespace {

// A copy of `from` at `to`, with its permissions. Returns errno, 0 on success.
int copyFile(const std::string &from, const std::string &to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st {};
    ::fstat(in, &st);
    // O_EXCL and O_NOFOLLOW make the copy fail if the target exists or is a symbolic link, so an
    // existing file is never overwritten.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                           st.st_mode & 07777);
    int err = out < 0 ? errno : 0;
    char buffer[65536];
    while (err == 0) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : 0;
            break;
        }
        // Repeats writes after EINTR or a short write until the whole chunk is out.
        for (ssize_t done = 0; done < n && err == 0;) {
            const ssize_t w = ::write(out, buffer + done, std::size_t(n - done));
            if (w < 0 && errno != EINTR)
                err = errno;
            done += std::max<ssize_t>(w, 0);
        }
    }
    // The data is synced before close, so the copy is on disk before success is returned.
    if (err == 0 && ::fsync(out) != 0)
        err = errno;
    ::close(in);
    if (out >= 0 && ::close(out) != 0 && err == 0)
        err = errno;
    // A partial copy is removed only when this call created it (out >= 0).
    if (err != 0 && out >= 0)
        ::unlink(to.c_str());
    return err;
}

} // namespace

int syncFolder(const std::string &folder)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return errno;
    const int err = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    return err;
}

int keepUnderName(const std::string &file, const std::string &kept)
{
    // Any failure of link, not only a missing hard-link feature, falls back to copyFile.
    return ::link(file.c_str(), kept.c_str()) == 0 ? 0 : copyFile(file, kept);
}

bool runsFile(const std::string &program)
{
    struct stat file {};
    struct stat image {};
    // Either stat failing gives true. Otherwise the device and inode of the path are compared with
    // those of /proc/self/exe.
    return ::stat(program.c_str(), &file) != 0 || ::stat("/proc/self/exe", &image) != 0 ||
           (file.st_dev == image.st_dev && file.st_ino == image.st_ino);
}

} // namespace proto::files
