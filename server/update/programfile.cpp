#include "server/update/programfile.h"
#include "protocol/durablefiles.h"
#include "protocol/update.h"
#include "server/programoptions.h"
#include "server/update/childprocess.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
    const std::optional<int> status = waitEnd(pid, limit);
    if (!status) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        throw Failure("O programa obtido não respondeu em " +
                      std::to_string(std::chrono::ceil<std::chrono::seconds>(limit).count()) +
                      " segundos.");
    }
    if (*status == -1)
        throw Failure("Não foi possível acompanhar o programa obtido.");
    if (*status != 0)
        throw Failure("O programa obtido não funciona neste computador: " + howItEnded(*status) +
                      ".");
}

} // namespace

SwitchLock::SwitchLock(const std::string &folder, bool wait)
    : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
    if (m_fd < 0)
        return;
    int rc = 0;
    while ((rc = ::flock(m_fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    m_busy = rc != 0 && errno == EWOULDBLOCK;
    if (rc != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

SwitchLock::~SwitchLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::string ProgramSwap::keptName(const std::string &program)
{
    return program + ".anterior";
}

std::string ProgramSwap::workingPrefix(const std::string &program)
{
    return program + ".novo.";
}

ProgramSwap::ProgramSwap(std::string program) : m_program(std::move(program))
{
    if (m_program.empty())
        throw Failure("O servidor não sabe o caminho do próprio programa.");
    m_folder = folderOf(m_program);
    if (::stat(m_program.c_str(), &m_current) != 0)
        throw Failure("O programa do servidor não foi encontrado em " + m_program + " (" +
                      systemWords(errno) + ").");
    // Created here, never an existing file: one left by an earlier process of this pid (the
    // name carries it) is removed first.
    m_working = workingPrefix(m_program) + std::to_string(::getpid());
    for (int attempt = 0; attempt < 2 && m_fd < 0; ++attempt) {
        m_fd =
            ::open(m_working.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0700);
        if (m_fd < 0 && (errno != EEXIST || ::unlink(m_working.c_str()) != 0))
            break;
    }
    if (m_fd < 0) {
        const int err = errno;
        m_working.clear();
        cannotWrite(err, m_folder);
    }
}

ProgramSwap::~ProgramSwap()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_working.empty())
        ::unlink(m_working.c_str());
    if (m_installed) {
        const std::string why = restore();
        if (!why.empty())
            std::cerr << "ServerKelvadro1: " << why << std::endl;
    }
}

void ProgramSwap::write(std::string_view bytes)
{
    writeAll(m_fd, bytes, m_folder);
}

void ProgramSwap::install(std::chrono::milliseconds runCheck)
{
    if (::fchmod(m_fd, m_current.st_mode & 07777) != 0)
        cannotWrite(errno, m_folder);
    // The owner too, when this process may give it; one it may not keeps this process's
    // owner, which runs the same.
    if ((m_current.st_uid != ::geteuid() || m_current.st_gid != ::getegid()) &&
        ::fchown(m_fd, m_current.st_uid, m_current.st_gid) != 0)
        std::cerr << "ServerKelvadro1: o novo programa fica com o dono deste processo."
                  << std::endl;
    if (::fsync(m_fd) != 0)
        cannotWrite(errno, m_folder);
    // Closed before it runs: a file open for writing cannot be executed.
    const int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0)
        cannotWrite(errno, m_folder);
    checkRuns(m_working, runCheck);
    // One switch at a time in a folder; a start meanwhile leaves this one's kept file alone.
    m_lock.emplace(m_folder, false);
    if (m_lock->busy())
        throw Failure("Outra troca do programa do servidor está em andamento na pasta " + m_folder +
                      ".");
    // The running program's bytes stay, under another name, until the new one serves: a
    // second name for the same file, else a copy.
    const std::string kept = keptName(m_program);
    ::unlink(kept.c_str());
    if (const int err = proto::files::keepUnderName(m_program, kept))
        cannotWrite(err, m_folder);
    if (::rename(m_working.c_str(), m_program.c_str()) != 0) {
        const int err = errno;
        ::unlink(kept.c_str());
        cannotWrite(err, m_folder);
    }
    m_working.clear();
    m_installed = true;
    if (const int err = proto::files::syncFolder(m_folder))
        std::cerr << "ServerKelvadro1: a pasta " << m_folder
                  << " não pôde ser gravada no disco: " << std::strerror(err) << std::endl;
}

void ProgramSwap::confirm()
{
    if (!m_installed)
        return;
    m_installed = false;
    ::unlink(keptName(m_program).c_str());
    proto::files::syncFolder(m_folder);
    m_lock.reset();
}

std::string ProgramSwap::restore()
{
    if (!m_installed)
        return {};
    m_installed = false;
    std::string why = putBack(m_program);
    if (why.empty())
        m_lock.reset();
    return why;
}

std::string putBack(const std::string &program)
{
    const std::string kept = ProgramSwap::keptName(program);
    if (::rename(kept.c_str(), program.c_str()) != 0)
        return "O programa anterior não pôde ser posto de volta em " + program + " (" +
               systemWords(errno) + "); ele continua em " + kept + ".";
    proto::files::syncFolder(folderOf(program));
    return {};
}

} // namespace srv::update
