#pragma once
// Command line of ServerKelvadro1 and the one INI value it reads.
#include <string>

namespace srv {

struct ProgramOptions {
    int port = 7785;
    std::string bind = "0.0.0.0";
    std::string dbPath;
    bool help = false;
    std::string error; // not empty: bad command line
};

// `programDir` is the folder of the program, with a trailing '/'; the default database is
// "LocalKelvadroDB" of [INDICE] in Config1.ini there, else KelvadroDB.FDB there.
ProgramOptions parseOptions(int argc, const char *const *argv, const std::string &programDir);
std::string usage();

// The folder of the running program, with a trailing '/'.
std::string programFolder(const char *argv0);

// Value of `key` in `[section]` of an INI file (names compared without letter case); empty
// when the file, the section or the key is missing.
std::string iniValue(const std::string &path, const std::string &section, const std::string &key);

} // namespace srv
