#pragma once
// Command line of ServerKelvadro1 and the one INI value it reads.
#include <optional>
#include <string>

namespace srv {

// The options by which a server that updates itself hands its listening socket to the new
// program, and the pipe on which the new program tells it serves.
inline constexpr char ListenFdOption[] = "--listen-fd";
inline constexpr char ReadyFdOption[] = "--ready-fd";

struct ProgramOptions {
    int port = 7785;
    std::string bind = "0.0.0.0";
    std::string dbPath;
    // The update site's version-info file; unset: the environment's, else the built-in one.
    std::optional<std::string> updateSite;
    // A listening socket inherited from the program this one replaced (-1: none).
    int listenFd = -1;
    // A pipe to write one byte to once serving, then close (-1: none).
    int readyFd = -1;
    // How long a new program of an update may take to serve before it is given up.
    int updateReadySeconds = 30;
    bool help = false;
    bool version = false;
    std::string error; // not empty: bad command line
};

// `programDir` is the folder of the program, with a trailing '/'; the default database is
// "LocalKelvadroDB" of [INDICE] in Config1.ini there, else KelvadroDB.FDB there. A --ready-fd
// that is not a pipe open for writing is an error: call this before the program opens any
// descriptor of its own.
ProgramOptions parseOptions(int argc, const char *const *argv, const std::string &programDir);
std::string usage();

// The running program's file, resolved through the system (symbolic links followed), also once
// another file has replaced it; empty when the system cannot tell.
std::string ownProgramPath();
// The folder of a file, with a trailing '/' ("./" for a bare name).
std::string folderOf(const std::string &path);
// The folder of the running program `self` (ownProgramPath(), or argv[0] when that is empty).
std::string programFolder(const std::string &self, const char *argv0);

// Value of `key` in `[section]` of an INI file (names compared without letter case); empty
// when the file, the section or the key is missing.
std::string iniValue(const std::string &path, const std::string &section, const std::string &key);

} // namespace srv
