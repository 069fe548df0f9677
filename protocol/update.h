#pragma once
// The update site both programs read. Its version-info file is "key=value" lines (keys in any
// letter case):
//   Versao=19                            the release number, compared with releaseNumber()
//   Data=15/05/2024                      its date
//   Pacote=<address>                     where its files are (relative: beside the info file)
//   Arquivos=Kelvadro;ServerKelvadro1    the files of the release, separated by ';'
//   Sha256.Kelvadro=<64 hex digits>      one line per listed file: the SHA-256 of its bytes
// Addresses are http(s) URLs, file:// URLs or local paths. A file is installed only when its
// bytes match its Sha256 line.
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace proto::update {

inline constexpr char AddressVariable[] = "KELVADRO_ATUALIZACAO";
// The server's program as the release lists it.
inline constexpr char ServerProgram[] = "ServerKelvadro1";

// Every refusal, its reason in Portuguese for the user.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The address gave nothing: the site does not answer, or has no such file.
struct Unreachable : Failure {
    using Failure::Failure;
};

// The built-in address, replaced by the environment variable when it is set (even empty: no
// site).
std::string siteAddress();

// The refusal of a cancelled fetch (see Cancel).
inline constexpr char CancelledReason[] =
    "A atualização foi interrompida porque o programa está sendo encerrado.";

// Ends fetches from another thread (the program is stopping): the one in progress at once,
// however its site sends, and every later one before it starts.
class Cancel {
public:
    void cancel();
    bool cancelled() const;
    // For the fetch: `stop` ends it from another thread. False when cancelled already.
    bool enter(std::function<void()> stop);
    void leave();

private:
    mutable std::mutex m_mutex;
    bool m_cancelled = false;
    std::function<void()> m_stop;
};

// How long a fetch waits to connect, for each answer and for the whole file (a site that
// sends a byte now and then), and what can end it sooner (null: nothing).
struct Timeouts {
    int connectSeconds = 10;
    int readSeconds = 60;
    int totalSeconds = 3600;
    Cancel *cancel = nullptr;
};

// A file of the release may not be larger than this (a site that sends without end): several
// times what a program of the release takes.
inline constexpr std::size_t MaxFileBytes = std::size_t(64) << 20;
// The version-info file is a few lines.
inline constexpr std::size_t MaxVersionFileBytes = std::size_t(1) << 20;

// Receives a file's bytes as they arrive; throws Failure to end the fetch.
using Sink = std::function<void(std::string_view)>;

// Hands the bytes at an address to `sink` as they arrive, without holding them; more than
// `maxBytes` is refused. Returns the SHA-256 of the bytes (lower-case hex); throws Failure.
std::string fetchInto(const std::string &address, const Sink &sink, Timeouts timeouts = {},
                      std::size_t maxBytes = MaxFileBytes);
// The bytes at an address; throws Failure.
std::string fetch(const std::string &address, Timeouts timeouts = {},
                  std::size_t maxBytes = MaxFileBytes);

struct Release {
    int number = 0;
    std::string date;
    std::string package; // resolved address of the files' folder, with its trailing '/'
    std::vector<std::string> files;
    std::map<std::string, std::string> digests; // file name -> lower-case hex SHA-256

    bool lists(std::string_view file) const;
};

// Reads a version-info file fetched from `address` (a UTF-8 byte-order mark before it is
// skipped); throws Failure when it has no release number, a digest line that is not 64 hex
// digits, or a file name that is not a plain name.
Release parseRelease(std::string_view text, const std::string &address);
Release readRelease(const std::string &address, Timeouts timeouts = {});

// The SHA-256 of bytes that arrive in pieces.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;
    void add(std::string_view bytes);
    // Lower-case hex; once.
    std::string hex();

private:
    void *m_context;
};

std::string sha256Hex(std::string_view bytes);

// Throws Failure unless `bytes` match the release's Sha256 line of `file`.
void checkDigest(const Release &release, const std::string &file, std::string_view bytes);
// The same for bytes whose SHA-256 is `hex` (see fetchInto).
void checkSha256(const Release &release, const std::string &file, const std::string &hex);
// A listed file's bytes from the package folder, checked against its digest.
std::string fetchChecked(const Release &release, const std::string &file, Timeouts timeouts = {});

} // namespace proto::update
