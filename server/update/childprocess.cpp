/*
 * Waits for a child process to end, polling against a time limit, and words its wait status for
 * the log.
 */
#include "server/update/childprocess.h"

#include <cerrno>
#include <sys/wait.h>
#include <thread>

namespace srv::update {

std::optional<int> waitEnd(pid_t pid, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        // WNOHANG returns at once, so the limit is checked between tries every 5 ms; an
        // interrupted call just tries again.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid)
            return status;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= until)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string howItEnded(int status)
{
    if (WIFSIGNALED(status))
        return "foi interrompido pelo sinal " + std::to_string(WTERMSIG(status));
    return "terminou com o código " + std::to_string(WEXITSTATUS(status));
}

} // namespace srv::update
