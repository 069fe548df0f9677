#pragma once
// The updated program, started beside the running one: it is handed the listening socket (both
// processes take connections from it while they overlap) and a pipe on which it writes one byte
// once it serves. Until then the running program serves alone and can give the new one up.
#include <chrono>
#include <functional>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace srv::update {

// The options of the new program: `args` (without the program's name) less any earlier
// hand-over, plus the hand-over of `listenFd` and `readyFd`.
std::vector<std::string> successorArguments(const std::vector<std::string> &args, int listenFd,
                                            int readyFd);

class Successor {
public:
    // Starts `program` as `argv0` with successorArguments(), with this program's output and
    // `signalMask`. Throws proto::update::Failure.
    Successor(const std::string &program, const std::string &argv0,
              const std::vector<std::string> &args, int listenFd, const sigset_t &signalMask);
    // Ends the new program unless it was released.
    ~Successor();
    Successor(const Successor &) = delete;
    Successor &operator=(const Successor &) = delete;

    // Waits until the new program serves, ends, `limit` passes or `givenUp()` turns true. An
    // empty text when it serves, else the reason it does not.
    std::string waitReady(std::chrono::milliseconds limit, const std::function<bool()> &givenUp);
    pid_t pid() const { return m_pid; }
    // It serves on its own: it outlives this program.
    void release() { m_pid = -1; }
    // Ends it (a stop, then a kill once it has had a few seconds) and waits for it. How it
    // ended, as waitpid() gives it; nullopt when it was not running or could not be waited for.
    std::optional<int> end();

private:
    pid_t m_pid = -1;
    int m_ready = -1; // the pipe's end this program reads
};

} // namespace srv::update
