#pragma once
// The server restarts into its updated program: the same process with the same options,
// handed the listening socket, so that connections arriving meanwhile wait in the system's
// queue and the port is never free.
#include <string>
#include <vector>

namespace srv::update {

// The options of the program that takes over: `args` (without the program's name) less any
// earlier hand-over, plus the hand-over of `listenFd` (none when it is negative).
std::vector<std::string> restartArguments(const std::vector<std::string> &args, int listenFd);

// Replaces this process's image with `program`, started as `argv0` with restartArguments();
// `listenFd` stays open across. Returns only when that failed, with the reason.
std::string restartInto(const std::string &program, const std::string &argv0,
                        const std::vector<std::string> &args, int listenFd);

} // namespace srv::update
