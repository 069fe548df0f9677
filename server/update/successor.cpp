#include "server/update/restart.h"
#include "server/programoptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace srv::update {

std::vector<std::string> restartArguments(const std::vector<std::string> &args, int listenFd)
{
    const std::string option = ListenFdOption;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == option) {
            ++i; // and its value
            continue;
        }
        if (args[i].rfind(option + "=", 0) == 0)
            continue;
        out.push_back(args[i]);
    }
    if (listenFd >= 0) {
        out.push_back(option);
        out.push_back(std::to_string(listenFd));
    }
    return out;
}

std::string restartInto(const std::string &program, const std::string &argv0,
                        const std::vector<std::string> &args, int listenFd)
{
    std::vector<std::string> all{argv0};
    for (std::string &a : restartArguments(args, listenFd))
        all.push_back(std::move(a));
    std::vector<char *> argv;
    argv.reserve(all.size() + 1);
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const int flags = listenFd >= 0 ? ::fcntl(listenFd, F_GETFD) : -1;
    if (flags >= 0)
        ::fcntl(listenFd, F_SETFD, flags & ~FD_CLOEXEC);
    // What this image still holds for the log leaves before the image goes.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
    const int err = errno;
    if (flags >= 0)
        ::fcntl(listenFd, F_SETFD, flags);
    return std::strerror(err);
}

} // namespace srv::update
