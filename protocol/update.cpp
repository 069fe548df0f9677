/*
 * Fetches update files from an http or https address or a local path. Every byte passes through a
 * counter that enforces a size cap and a SHA-256 hash. It also parses the version file's key=value
 * lines into a Release. A caller reads the release with readRelease, then takes each listed file
 * with fetchChecked, which refuses bytes whose hash differs from the published one. Cancel lets
 * another thread stop a remote transfer: the fetch registers the client's stop with enter and
 * clears it with leave, and cancel calls it under the same lock.
 */
#include "protocol/update.h"
#include "protocol/jsontext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <httplib.h>
#include <openssl/evp.h>
#include <sstream>

namespace proto::update {

namespace {

// Used by siteAddress only when the environment variable is unset.
const char BuiltInAddress[] = "https://atualizacao.kelvadro.com.br/kelvadro1/versao.txt";

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           json::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// Only these two prefixes, in any case, go over the network; every other address is read from the
// file system.
bool remote(std::string_view address)
{
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://");
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// "%20" becomes a space; a '%' without two hex digits after it, as in "%2G" or a trailing "%4",
// stays as written, and '+' is not decoded.
std::string percentDecoded(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned value = 0;
        if (s[i] == '%' && i + 2 < s.size() &&
            std::from_chars(s.data() + i + 1, s.data() + i + 3, value, 16).ptr ==
                s.data() + i + 3) {
            out += char(value);
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

[[noreturn]] void cannotFetch(const std::string &address)
{
    throw Unreachable("Não foi possível obter " + address);
}

std::string tooLarge(const std::string &address)
{
    return "O arquivo " + address + " é grande demais para uma atualização.";
}

// Counts and hashes the bytes on their way to the sink.
class Received {
public:
    Received(const std::string &address, const Sink &sink, std::size_t maxBytes)
        : m_address(address), m_sink(sink), m_maxBytes(maxBytes)
    {}
    void add(std::string_view bytes)
    {
        // Compared by subtraction so the sum cannot overflow; m_size never passes m_maxBytes, so
        // the subtraction cannot wrap. With a cap of 10, 8 held and 3 arriving, 3 > 2 throws
        // before the sink sees the chunk.
        if (bytes.size() > m_maxBytes - m_size)
            throw Failure(tooLarge(m_address));
        m_size += bytes.size();
        m_digest.add(bytes);
        m_sink(bytes);
    }
    std::string digest() { return m_digest.hex(); }

private:
    const std::string &m_address;
    const Sink &m_sink;
    const std::size_t m_maxBytes;
    std::size_t m_size = 0;
    Sha256 m_digest;
};

void fetchRemote(const std::string &address, Received &received, Timeouts timeouts)
{
    const std::size_t hostStart = address.find("://") + 3;
    const std::size_t pathStart = address.find('/', hostStart);
    const std::string base = address.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : address.substr(pathStart);
    httplib::Client client(base);
    client.set_connection_timeout(timeouts.connectSeconds);
    client.set_read_timeout(timeouts.readSeconds);
    client.set_write_timeout(timeouts.connectSeconds);
    client.set_follow_location(true);
    Cancel *const cancel = timeouts.cancel;
    // An earlier cancel refuses the fetch before it connects; once entered, a cancel from another
    // thread calls client.stop to break off the transfer.
    if (cancel && !cancel->enter([&client] { client.stop(); }))
        throw Failure(CancelledReason);
    // Declared after client, so it is destroyed first: the stop callback is cleared before the
    // client it refers to goes away, on every exit.
    struct Leave {
        Cancel *cancel;
        ~Leave()
        {
            if (cancel)
                cancel->leave();
        }
    } leave{cancel};
    // The deadline is checked only when a chunk arrives; a connection that sends nothing ends by
    // the read timeout instead.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(timeouts.totalSeconds);
    // A failure of the sink ends the transfer; it is thrown once the client has let go.
    std::exception_ptr failed;
    bool tooSlow = false;
    int status = 0;
    auto reply = client.Get(
        path,
        [&](const httplib::Response &r) {
            status = r.status;
            return true;
        },
        [&](const char *data, std::size_t size) {
            // Only a file's own bytes: a site's error page is not one.
            if (status != 200)
                return true;
            if (std::chrono::steady_clock::now() > deadline) {
                tooSlow = true;
                return false;
            }
            try {
                received.add(std::string_view(data, size));
            } catch (...) {
                // Kept rather than thrown through the library's callback, and returning false
                // aborts the transfer.
                failed = std::current_exception();
                return false;
            }
            return !(cancel && cancel->cancelled());
        });
    // Checked first because stopping the client also makes the reply fail, and cancellation should
    // be the reason reported.
    if (cancel && cancel->cancelled())
        throw Failure(CancelledReason);
    if (failed)
        std::rethrow_exception(failed);
    if (tooSlow)
        throw Failure("O arquivo " + address + " demorou demais para chegar.");
    if (!reply || reply->status != 200)
        cannotFetch(address);
}

void fetchLocal(const std::string &address, Received &received)
{
    const std::string path =
        startsWithNoCase(address, "file://") ? percentDecoded(address.substr(7)) : address;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        cannotFetch(address);
    std::string chunk(std::size_t(1) << 16, '\0');
    // The last read sets eof with a partial count, and those bytes are still added; an empty file
    // adds nothing and succeeds.
    while (in) {
        in.read(chunk.data(), std::streamsize(chunk.size()));
        received.add(std::string_view(chunk.data(), std::size_t(in.gcount())));
    }
    // Stopping before end of file means a read error, not the end.
    if (!in.eof())
        cannotFetch(address);
}

// The folder of an address, with its trailing '/'.
std::string folderOf(const std::string &address)
{
    const std::size_t cut = address.rfind('/');
    // "a/b/c.txt" gives "a/b/"; an address without '/' gives an empty folder.
    return cut == std::string::npos ? std::string() : address.substr(0, cut + 1);
}

bool plainFileName(std::string_view name)
{
    // The view has an explicit length so that NUL is among the refused characters; with "." and
    // ".." refused, a listed name is always a single name, never a path.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool hexDigest(std::string_view s)
{
    // Either letter case passes, and the value is lowered when stored so it compares equal to the
    // lower-case text from Sha256::hex.
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

std::string lowered(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

} // namespace

void Cancel::cancel()
{
    // Under the lock: the fetch leaves, and its client goes, only after this.
    std::lock_guard lock(m_mutex);
    m_cancelled = true;
    if (m_stop)
        m_stop();
}

bool Cancel::cancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool Cancel::enter(std::function<void()> stop)
{
    std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return false;
    m_stop = std::move(stop);
    return true;
}

void Cancel::leave()
{
    std::lock_guard lock(m_mutex);
    m_stop = nullptr;
}

std::string siteAddress()
{
    // A variable set to an empty value is still returned, and fetchInto then refuses it as blank.
    if (const char *value = std::getenv(AddressVariable))
        return value;
    return BuiltInAddress;
}

std::string fetchInto(const std::string &address, const Sink &sink, Timeouts timeouts,
                      std::size_t maxBytes)
{
    if (trimmed(address).empty())
        throw Failure("Endereço de atualização não informado.");
    Received received(address, sink, maxBytes);
    if (remote(address))
        fetchRemote(address, received, timeouts);
    else
        fetchLocal(address, received);
    // The digest covers exactly the bytes handed to the sink.
    return received.digest();
}

std::string fetch(const std::string &address, Timeouts timeouts, std::size_t maxBytes)
{
    std::string bytes;
    fetchInto(
        address, [&bytes](std::string_view piece) { bytes += piece; }, timeouts, maxBytes);
    return bytes;
}

bool Release::lists(std::string_view file) const
{
    return std::find(files.begin(), files.end(), file) != files.end();
}

Release parseRelease(std::string_view text, const std::string &address)
{
    const std::string invalid = "Arquivo de versão inválido: " + address;
    Release r;
    // Notepad begins a file saved as UTF-8 with a byte-order mark.
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    if (text.substr(0, Bom.size()) == Bom)
        text.remove_prefix(Bom.size());
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        // Lines without '=' or beginning with it are ignored, as are unknown keys. A repeated key
        // overwrites the earlier value, and a repeated Arquivos replaces the whole list.
        if (equals == std::string::npos || equals == 0)
            continue;
        const std::string_view key = trimmed(std::string_view(line).substr(0, equals));
        // trimmed also removes the '\r' that getline leaves on CRLF lines.
        const std::string_view value = trimmed(std::string_view(line).substr(equals + 1));
        if (json::equalsNoCase(key, "Versao")) {
            int n = 0;
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The whole value must be a decimal integer: "12a" and "+12" are refused.
            if (error != std::errc() || end != value.data() + value.size())
                throw Failure(invalid);
            r.number = n;
        } else if (json::equalsNoCase(key, "Data")) {
            r.date = value;
        } else if (json::equalsNoCase(key, "Pacote")) {
            r.package = value;
        } else if (json::equalsNoCase(key, "Arquivos")) {
            r.files.clear();
            std::size_t from = 0;
            // Running while from equals the size reads the piece after the last ';'. For "a.exe;
            // ;b.dll;", the empty pieces are skipped and a.exe and b.dll remain.
            while (from <= value.size()) {
                const std::size_t semi = std::min(value.find(';', from), value.size());
                const std::string_view name = trimmed(value.substr(from, semi - from));
                if (!name.empty()) {
                    if (!plainFileName(name))
                        throw Failure("Nome de arquivo inválido na atualização: " +
                                      std::string(name));
                    r.files.emplace_back(name);
                }
                from = semi + 1;
            }
        } else if (startsWithNoCase(key, "Sha256.")) {
            if (!hexDigest(value))
                throw Failure(invalid);
            // The file name after "Sha256." keeps its case, and checkSha256 looks it up by exact
            // name.
            r.digests[std::string(key.substr(7))] = lowered(value);
        }
    }
    if (r.number <= 0)
        throw Failure(invalid);
    // An empty package means the version file's folder, and a relative one is taken from that
    // folder. With address "x/v.txt" and Pacote "pkg", files come from "x/pkg/".
    if (r.package.empty())
        r.package = folderOf(address);
    else if (!remote(r.package) && !startsWithNoCase(r.package, "file:") &&
             r.package.front() != '/')
        r.package = folderOf(address) + r.package;
    // The trailing '/' lets package + file form the path; an empty package stays empty, so files
    // are then read by bare name.
    if (!r.package.empty() && r.package.back() != '/')
        r.package += '/';
    return r;
}

Release readRelease(const std::string &address, Timeouts timeouts)
{
    return parseRelease(fetch(address, timeouts, MaxVersionFileBytes), address);
}

Sha256::Sha256() : m_context(EVP_MD_CTX_new())
{
    if (!m_context ||
        EVP_DigestInit_ex(static_cast<EVP_MD_CTX *>(m_context), EVP_sha256(), nullptr) != 1) {
        // The destructor will not run once the constructor throws, so the context is freed here.
        EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(m_context));
        throw Failure("Não foi possível calcular o resumo SHA-256.");
    }
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(static_cast<EVP_MD_CTX *>(m_context));
}

void Sha256::add(std::string_view bytes)
{
    if (EVP_DigestUpdate(static_cast<EVP_MD_CTX *>(m_context), bytes.data(), bytes.size()) != 1)
        throw Failure("Não foi possível calcular o resumo SHA-256.");
}

std::string Sha256::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(static_cast<EVP_MD_CTX *>(m_context), digest, &size) != 1)
        throw Failure("Não foi possível calcular o resumo SHA-256.");
    static const char hexDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::size_t(size) * 2);
    // A 32-byte SHA-256 gives 64 lower-case digits, the form hexDigest accepts and parseRelease
    // stores.
    for (unsigned int i = 0; i < size; ++i) {
        out += hexDigits[digest[i] >> 4];
        out += hexDigits[digest[i] & 15];
    }
    return out;
}

std::string sha256Hex(std::string_view bytes)
{
    Sha256 digest;
    digest.add(bytes);
    return digest.hex();
}

void checkDigest(const Release &release, const std::string &file, std::string_view bytes)
{
    checkSha256(release, file, sha256Hex(bytes));
}

void checkSha256(const Release &release, const std::string &file, const std::string &hex)
{
    const auto found = release.digests.find(file);
    // A file with no published digest is refused rather than accepted unchecked.
    if (found == release.digests.end())
        throw Failure("O arquivo de versão não traz o resumo SHA-256 de " + file +
                      "; a atualização foi recusada.");
    if (hex != found->second)
        throw Failure("O arquivo " + file +
                      " obtido não confere com o resumo SHA-256 publicado; a atualização foi "
                      "recusada.");
}

std::string fetchChecked(const Release &release, const std::string &file, Timeouts timeouts)
{
    // The whole file is held in memory and checked after it arrives, so bytes are returned only
    // when they match.
    std::string bytes = fetch(release.package + file, timeouts);
    checkDigest(release, file, bytes);
    return bytes;
}

} // namespace proto::update
