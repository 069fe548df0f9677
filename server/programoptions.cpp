/*
 * Turns the command line into ProgramOptions and fills in what it leaves out: the database path
 * comes from Config1.ini in the program's folder or a fixed file name there, and is always made
 * absolute. It also names the running program's own file through /proc/self/exe, so its folder is
 * found even after that file was replaced. parseOptions stops at the first bad option and returns
 * with error set, so callers check error before any other field. The --ready-fd descriptor is
 * checked before the INI file is opened; the function must therefore run before the program opens
 * descriptors of its own.
 */
#include "server/programoptions.h"
#include "protocol/account.h"
#include "protocol/inifile.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace srv {

std::string iniValue(const std::string &path, const std::string &section, const std::string &key)
{
    proto::IniFile ini;
    // A missing or unreadable file gives the same empty result as a missing section or key.
    if (ini.load(path) != proto::IniFile::Load::Ok)
        return {};
    return ini.value(section, key).value_or(std::string());
}

std::string ownProgramPath()
{
    char buf[PATH_MAX];
    // readlink adds no terminating null; the string is built from the returned count. A failure or
    // an empty link gives an empty path, which programFolder replaces with argv[0].
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return {};
    std::string path(buf, std::size_t(n));
    // A file replaced since this program started (another start put back the program's kept
    // file) is named with this mark; the program's file is the one at the name.
    static constexpr std::string_view Replaced = " (deleted)";
    struct stat st {};
    // The mark is cut only when no file exists under the marked name itself, so a path that really
    // ends in " (deleted)" is kept. Example: "/opt/s/ServerKelvadro1 (deleted)" with no such file
    // becomes "/opt/s/ServerKelvadro1".
    if (path.ends_with(Replaced) && ::lstat(path.c_str(), &st) != 0)
        path.resize(path.size() - Replaced.size());
    return path;
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    // Example: "/opt/s/srv" gives "/opt/s/", and "srv" gives "./".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string programFolder(const std::string &self, const char *argv0)
{
    // With an empty `self` and a null argv0, folderOf("") gives "./".
    return folderOf(self.empty() && argv0 ? std::string(argv0) : self);
}

std::string usage()
{
    return "Uso: ServerKelvadro1 [opções]\n"
           "  --port N     porta TCP (padrão 7785; 0 escolhe uma porta livre)\n"
           "  --db ARQUIVO banco de dados SQLite (padrão: LocalKelvadroDB da seção [INDICE]\n"
           "               do Config1.ini ao lado do programa, senão KelvadroDB.FDB ao lado\n"
           "               do programa)\n"
           "  --bind ENDEREÇO  endereço de escuta (padrão 0.0.0.0, todas as interfaces)\n"
           "  --update-site ENDEREÇO  arquivo de versão do site de atualização (URL http(s),\n"
           "               file:// ou caminho local; padrão: a variável de ambiente\n"
           "               KELVADRO_ATUALIZACAO, senão o site do Kelvadro)\n"
           "  --version    mostra a versão e termina\n"
           "  --help       mostra esta ajuda\n"
           "  --update-ready-seconds N  quanto o novo programa de uma atualização pode levar\n"
           "               para atender (padrão 30); passado o prazo, o atual continua\n"
           "  --listen-fd N  (uso interno) soquete de escuta herdado ao se atualizar\n"
           "  --ready-fd N   (uso interno) aviso ao programa anterior de que este atende\n";
}

namespace {

// A decimal number from `low` to `high`, whole.
bool number(const std::string &text, long low, long high, int &out)
{
    char *end = nullptr;
    // strtol sets ERANGE on overflow but never clears errno, so it is reset first.
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    // Empty text, trailing characters ("80x"), overflow and values outside the bounds all fail.
    // `out` is then left unchanged.
    if (text.empty() || *end != '\0' || errno != 0 || n < low || n > high)
        return false;
    out = int(n);
    return true;
}

// The pipe's end the program replaced reads from is open here for writing. Anything else (a
// descriptor not handed over, which this program may open itself later) would be written to
// and closed.
bool readyPipe(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode))
        return false;
    const int flags = ::fcntl(fd, F_GETFL);
    // Both O_WRONLY and O_RDWR pass; only a descriptor open for reading alone is refused.
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

} // namespace

ProgramOptions parseOptions(int argc, const char *const *argv, const std::string &programDir)
{
    ProgramOptions o;
    o.port = proto::DefaultPort;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        auto eq = arg.find('=');
        // Only arguments starting with "--" split at their first '=', so "--bind=a=b" gives the
        // value "a=b". "-h=1" stays whole and is reported as unknown.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Takes the value from "=value" or else from the following argument, advancing i so the
        // loop skips that argument.
        auto next = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= argc) {
                o.error = "falta o valor de " + arg;
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--port") {
            if (!next())
                return o;
            if (!number(value, 0, 65535, o.port)) {
                o.error = "porta inválida: " + value;
                return o;
            }
        } else if (arg == "--db") {
            if (!next())
                return o;
            if (value.empty()) {
                o.error = "o caminho do banco de dados está vazio";
                return o;
            }
            o.dbPath = value;
        } else if (arg == "--bind") {
            if (!next())
                return o;
            o.bind = value;
        } else if (arg == "--update-site") {
            if (!next())
                return o;
            o.updateSite = value;
        } else if (arg == ListenFdOption || arg == ReadyFdOption) {
            if (!next())
                return o;
            // A reference to the field itself, so number() writes straight into it; -1 means not
            // given yet. A value that fails keeps it at -1.
            int &fd = arg == ListenFdOption ? o.listenFd : o.readyFd;
            // One descriptor each: a second one would be left open and unused.
            if (fd >= 0) {
                o.error = arg + " informado mais de uma vez";
                return o;
            }
            if (!number(value, 0, INT_MAX, fd)) {
                o.error = "descritor inválido: " + value;
                return o;
            }
        } else if (arg == "--update-ready-seconds") {
            if (!next())
                return o;
            if (!number(value, 1, 3600, o.updateReadySeconds)) {
                o.error = "prazo inválido: " + value;
                return o;
            }
        } else {
            o.error = "opção desconhecida: " + std::string(argv[i]);
            return o;
        }
    }
    // Before anything is opened below: a descriptor checked after would be this program's own.
    if (o.readyFd >= 0 && !readyPipe(o.readyFd)) {
        o.error = "o descritor " + std::to_string(o.readyFd) + " de " + ReadyFdOption +
                  " não é um pipe aberto para escrita";
        return o;
    }
    // A relative configured path is read from the program's folder, not the working directory.
    // Example: "dados/K.FDB" becomes programDir + "dados/K.FDB".
    if (o.dbPath.empty()) {
        std::string configured = iniValue(programDir + "Config1.ini", "INDICE", "LocalKelvadroDB");
        if (configured.empty())
            o.dbPath = programDir + "KelvadroDB.FDB";
        else if (configured[0] == '/')
            o.dbPath = configured;
        else
            o.dbPath = programDir + configured;
    }
    // A path of its own: SQLite would read a relative name starting with "file:" as an address
    // with options, and ":memory:" as a database that is never written.
    if (o.dbPath[0] != '/') {
        // The path is completed from the current working directory. dbPath cannot be empty here:
        // --db refuses an empty value, and both defaults start with programDir, which is never
        // empty.
        std::error_code error;
        const std::filesystem::path full = std::filesystem::absolute(o.dbPath, error);
        if (error) {
            o.error = "não foi possível completar o caminho do banco de dados " + o.dbPath;
            return o;
        }
        o.dbPath = full.string();
    }
    return o;
}

} // namespace srv
