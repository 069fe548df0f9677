#include "server/update/programfile.h"
#include "protocol/update.h"
#include "server/programoptions.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace srv::update {

using proto::update::Failure;

namespace {

std::string systemWords(int err)
{
    return "código " + std::to_string(err) + ": " + std::strerror(err);
}

[[noreturn]] void cannotWrite(int err, const std::string &folder)
{
    switch (err) {
    case EACCES:
    case EPERM:
    case EROFS:
        throw Failure("Sem permissão para gravar na pasta do programa do servidor (" + folder +
                      ").");
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // the file size limit of the process: full, as far as this program can tell
        throw Failure("Não há espaço em disco para o novo programa do servidor na pasta " + folder +
                      ".");
    default:
        throw Failure("Não foi possível gravar o novo programa do servidor na pasta " + folder +
                      " (" + systemWords(err) + ").");
    }
}

// The working file, removed unless it went in place of the program.
class WorkingFile {
public:
    explicit WorkingFile(std::string path) : m_path(std::move(path)) {}
    ~WorkingFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_placed && m_created)
            ::unlink(m_path.c_str());
    }
    WorkingFile(const WorkingFile &) = delete;
    WorkingFile &operator=(const WorkingFile &) = delete;

    // Created here, never an existing file: one left by an earlier process of this pid (the
    // name carries it) is removed first. Returns errno, 0 on success.
    int create()
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            m_fd =
                ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
            if (m_fd >= 0) {
                m_created = true;
                return 0;
            }
            if (errno != EEXIST || ::unlink(m_path.c_str()) != 0)
                break;
        }
        return errno;
    }
    int fd() const { return m_fd; }
    // Returns errno, 0 on success.
    int close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }
    const std::string &path() const { return m_path; }
    void placed() { m_placed = true; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_created = false;
    bool m_placed = false;
};

void writeAll(int fd, std::string_view bytes, const std::string &folder)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            cannotWrite(errno, folder);
        }
        bytes.remove_prefix(std::size_t(n));
    }
}

class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_init(&attr);
        // As a program started from a shell: this server blocks the stop signals in all its
        // threads and ignores SIGPIPE.
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGINT);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;

    posix_spawn_file_actions_t actions{};
    posix_spawnattr_t attr{};
};

// `path --version` must end with 0 within `limit`: a file that is not this machine's program,
// or lacks its libraries, is refused before it takes the program's place.
void checkRuns(const std::string &path, std::chrono::milliseconds limit)
{
    std::string program = path;
    std::string option = "--version";
    char *argv[] = {program.data(), option.data(), nullptr};
    pid_t pid = 0;
    int rc = 0;
    {
        SpawnSetup setup;
        rc = posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, argv, environ);
    }
    if (rc != 0)
        throw Failure("O programa obtido não pôde ser executado neste computador (" +
                      systemWords(rc) + ").");
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        throw Failure("O programa obtido não respondeu em " +
                      std::to_string(std::chrono::ceil<std::chrono::seconds>(limit).count()) +
                      " segundos.");
    }
    if (ended < 0)
        throw Failure("Não foi possível acompanhar o programa obtido (" + systemWords(errno) +
                      ").");
    if (WIFSIGNALED(status))
        throw Failure("O programa obtido não funciona neste computador: foi interrompido pelo "
                      "sinal " +
                      std::to_string(WTERMSIG(status)) + ".");
    if (WEXITSTATUS(status) != 0)
        throw Failure("O programa obtido não funciona neste computador: terminou com o código " +
                      std::to_string(WEXITSTATUS(status)) + ".");
}

} // namespace

void replaceProgram(const std::string &program, std::string_view bytes,
                    std::chrono::milliseconds runCheck)
{
    if (program.empty())
        throw Failure("O servidor não sabe o caminho do próprio programa.");
    const std::string folder = folderOf(program);
    struct stat current {};
    if (::stat(program.c_str(), &current) != 0)
        throw Failure("O programa do servidor não foi encontrado em " + program + " (" +
                      systemWords(errno) + ").");

    WorkingFile work(program + ".novo." + std::to_string(::getpid()));
    if (const int err = work.create())
        cannotWrite(err, folder);
    writeAll(work.fd(), bytes, folder);
    if (::fchmod(work.fd(), current.st_mode & 07777) != 0)
        cannotWrite(errno, folder);
    // The owner too, when this process may give it; one it may not keeps this process's
    // owner, which runs the same.
    if ((current.st_uid != ::geteuid() || current.st_gid != ::getegid()) &&
        ::fchown(work.fd(), current.st_uid, current.st_gid) != 0)
        std::cerr << "ServerKelvadro1: o novo programa fica com o dono deste processo."
                  << std::endl;
    if (::fsync(work.fd()) != 0)
        cannotWrite(errno, folder);
    // Closed before it runs: a file open for writing cannot be executed.
    if (const int err = work.close())
        cannotWrite(err, folder);
    checkRuns(work.path(), runCheck);
    if (::rename(work.path().c_str(), program.c_str()) != 0)
        cannotWrite(errno, folder);
    work.placed();
    // The new name survives a power cut only once the folder is on the disk; the program in
    // place already runs, so a failure here is only reported to whoever keeps the server.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0)
        std::cerr << "ServerKelvadro1: a pasta " << folder
                  << " não pôde ser gravada no disco: " << std::strerror(errno) << std::endl;
    if (dir >= 0)
        ::close(dir);
}

} // namespace srv::update
