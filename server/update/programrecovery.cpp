/*
 * At a start that is not a hand-over, removes working files left by ended processes. If a kept
 * program file exists, it takes the folder's switch lock, waiting out a switch in progress, and
 * puts the kept file back. Unless the program file is still the one running, it then re-executes
 * that file with the same arguments. Failures are only logged, and this process goes on serving.
 */
#include "server/update/programrecovery.h"
#include "protocol/durablefiles.h"
#include "server/programoptions.h"
#include "server/update/programfile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace srv::update {

namespace {

// Working files whose process no longer runs: a switch ended before its install.
void removeLeftWorkingFiles(const std::string &program)
{
    const std::string folder = folderOf(program);
    // readdir gives bare names, so the folder part is cut from the prefix; the removal joins
    // folder and name again.
    const std::string prefix = ProgramSwap::workingPrefix(program).substr(folder.size());
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char *end = nullptr;
        errno = 0;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        // A file is removed only when its name ends in a positive pid that fits pid_t and
        // kill(pid, 0) reports ESRCH; a running process, or one this process may not signal, keeps
        // its file.
        if (*end != '\0' || errno != 0 || pid <= 0 || pid_t(pid) != pid ||
            ::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        if (::unlink((folder + name).c_str()) != 0)
            std::cerr << "ServerKelvadro1: o arquivo " << folder << name
                      << ", deixado por um processo que terminou, não pôde ser removido: "
                      << std::strerror(errno) << std::endl;
    }
    ::closedir(dir);
}

bool exists(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace

void recoverUnconfirmedSwitch(const std::string &program, char **argv)
{
    if (program.empty())
        return;
    removeLeftWorkingFiles(program);
    const std::string kept = ProgramSwap::keptName(program);
    if (exists(kept)) {
        std::optional<SwitchLock> lock;
        // Tried without waiting first, so that a busy lock is logged before this start blocks.
        lock.emplace(folderOf(program), false);
        if (lock->busy()) {
            std::cerr << "ServerKelvadro1: uma troca do programa está em andamento em "
                      << folderOf(program) << "; aguardando o fim dela." << std::endl;
            lock.reset();
            lock.emplace(folderOf(program), true);
        }
        // Gone meanwhile: confirmed, or put back by another start.
        if (exists(kept)) {
            const std::string why = putBack(program);
            if (!why.empty()) {
                std::cerr << "ServerKelvadro1: a última troca de programa não foi confirmada. "
                          << why << " Este processo atende com o programa instalado." << std::endl;
                // The kept file stays for a later start, and this process serves with the
                // installed program.
                return;
            }
            std::cerr << "ServerKelvadro1: " << UnconfirmedSwitchUndone << program << "."
                      << std::endl;
        }
    }
    // Also when another start put the kept file back between this one's exec and now.
    if (proto::files::runsFile(program))
        return;
    // Flushed first, because exec discards buffered output.
    std::cout.flush();
    std::cerr.flush();
    ::execv(program.c_str(), argv);
    std::cerr << "ServerKelvadro1: o programa " << program << " não pôde ser executado ("
              << std::strerror(errno) << "); este processo atende com o que foi iniciado."
              << std::endl;
}

} // namespace srv::update
