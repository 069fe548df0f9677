/*
 * Starts the new program as a child that inherits the listening socket and the write end of a
 * pipe. Their numbers are passed as options, and one byte on the pipe signals that the child
 * serves. The constructor spawns the child, waitReady reads the pipe, and end or the destructor
 * stops a child whose pid is still held.
 */
#include "server/update/successor.h"
#include "protocol/update.h"
#include "server/programoptions.h"
#include "server/update/childprocess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

namespace srv::update {

using proto::update::Failure;

std::vector<std::string> successorArguments(const std::vector<std::string> &args, int listenFd,
                                            int readyFd)
{
    std::vector<std::string> out;
    // Drops earlier hand-over options, in both the separate and the "option=value" form, so the
    // child gets exactly one of each, appended last; with listenFd 7 and readyFd 9, {"-p",
    // ListenFdOption, "3"} becomes {"-p", ListenFdOption, "7", ReadyFdOption, "9"}.
    for (std::size_t i = 0; i < args.size(); ++i) {
        bool handOver = false;
        for (const std::string option : {ListenFdOption, ReadyFdOption}) {
            if (args[i] == option)
                ++i; // and its value
            else if (args[i].rfind(option + "=", 0) != 0)
                continue;
            handOver = true;
            break;
        }
        if (!handOver)
            out.push_back(args[i]);
    }
    out.insert(out.end(),
               {ListenFdOption, std::to_string(listenFd), ReadyFdOption, std::to_string(readyFd)});
    return out;
}

Successor::Successor(const std::string &program, const std::string &argv0,
                     const std::vector<std::string> &args, int listenFd, const sigset_t &signalMask)
{
    int pipe[2];
    // O_CLOEXEC keeps both ends out of other children; the write end reaches this child only
    // through its dup2 action.
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        throw Failure(std::string("Não foi possível iniciar o novo programa (") +
                      std::strerror(errno) + ").");
    std::vector<std::string> all{argv0};
    for (std::string &a : successorArguments(args, listenFd, pipe[1]))
        all.push_back(std::move(a));
    std::vector<char *> argv;
    argv.reserve(all.size() + 1);
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The two descriptors stay open in the new program, each under its own number; everything
    // else this program holds is closed on exec. The ignored signals are this program's, as
    // they were at its start; the mask is the one it started with, not this thread's, which
    // blocks the stop signals (a new program that hangs would not end at the first stop).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, listenFd, listenFd);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], pipe[1]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setsigmask(&attr, &signalMask);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    std::cout.flush();
    std::cerr.flush();
    // Afterwards the parent closes its write end, so the read end sees end-of-file once the
    // child's copy closes.
    const int rc = ::posix_spawn(&m_pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (rc != 0) {
        ::close(pipe[0]);
        m_pid = -1;
        throw Failure(std::string("Não foi possível iniciar o novo programa (") +
                      std::strerror(rc) + ").");
    }
    m_ready = pipe[0];
}

Successor::~Successor()
{
    if (m_pid > 0)
        end();
    if (m_ready >= 0)
        ::close(m_ready);
}

std::string Successor::waitReady(std::chrono::milliseconds limit,
                                 const std::function<bool()> &givenUp)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    // Polls in slices of at most 50 ms, so givenUp is checked often.
    while (!givenUp()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return "O novo programa não passou a atender em " +
                   std::to_string(std::chrono::ceil<std::chrono::seconds>(limit).count()) +
                   " segundos.";
        pollfd p{m_ready, POLLIN, 0};
        const int n = ::poll(&p, 1, int(std::min<long long>(left.count(), 50)));
        // A timeout or a failed poll loops back to the deadline check.
        if (n <= 0)
            continue;
        char byte = 0;
        const ssize_t got = ::read(m_ready, &byte, 1);
        if (got == 1)
            return {};
        if (got < 0 && errno == EINTR)
            continue;
        // The pipe closed without the byte: the new program has ended, or is ending.
        const std::optional<int> status = waitEnd(m_pid, std::chrono::seconds(5));
        // With a known status the pid is cleared, so the destructor does not signal a process
        // already reaped.
        if (status && *status != -1) {
            m_pid = -1;
            return "O novo programa " + howItEnded(*status) + " ao iniciar.";
        }
        // The child may still run here and keeps its pid, so the destructor ends it.
        return "O novo programa deixou de se comunicar ao iniciar.";
    }
    return proto::update::CancelledReason;
}

std::optional<int> Successor::end()
{
    if (m_pid <= 0)
        return std::nullopt;
    ::kill(m_pid, SIGTERM);
    // SIGTERM gets 5 s before SIGKILL; the pid is cleared either way.
    std::optional<int> status = waitEnd(m_pid, std::chrono::seconds(5));
    if (!status) {
        ::kill(m_pid, SIGKILL);
        status = waitEnd(m_pid, std::chrono::seconds(5));
    }
    m_pid = -1;
    // A wait that failed gives nullopt, as no child does.
    if (status == -1)
        return std::nullopt;
    return status;
}

} // namespace srv::update
