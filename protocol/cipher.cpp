#include "protocol/cipher.h"
#include "protocol/dataset.h"
#include "protocol/jsontext.h"

#include <chrono>
#include <random>
#include <vector>

namespace proto {

namespace {

// The one key of the cipher; the server stores passwords with it, so it must never change.
constexpr std::string_view Key =
    "ILBK1Q7PNWIZZZNRTUC9Z65P6IC1XFZI41VLOPA1MAZ729KW9O5QKLOUV822EWO2O0"
    "CA96VSQ3IFM2SIITFN52C80VCE6";
static_assert(Key.size() == 93);

constexpr char HexDigits[] = "0123456789ABCDEF";

// UTF-8 to UTF-16 code units; a byte that starts no valid sequence becomes U+FFFD.
std::vector<std::uint16_t> toUtf16(std::string_view s)
{
    std::vector<std::uint16_t> out;
    out.reserve(s.size());
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    auto cont = [&](std::size_t k) { return k < n && (p[k] & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned char c = p[i];
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
            cp = (c & 0x1Fu) << 6 | (p[i + 1] & 0x3Fu);
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
            const std::uint32_t v =
                (c & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
                cp = v;
                len = 3;
            }
        } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            const std::uint32_t v = (c & 0x07u) << 18 | (p[i + 1] & 0x3Fu) << 12 |
                                    (p[i + 2] & 0x3Fu) << 6 | (p[i + 3] & 0x3Fu);
            if (v >= 0x10000 && v <= 0x10FFFF) {
                cp = v;
                len = 4;
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(std::uint16_t(0xD800 + (cp >> 10)));
            out.push_back(std::uint16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(std::uint16_t(cp));
        }
        i += len;
    }
    return out;
}

// Deciphered units are always below 256, so each is one Latin-1 character.
void appendLatin1(std::string &out, unsigned u)
{
    if (u < 0x80) {
        out += char(u);
    } else {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    }
}

// Key position: 1..93, then back to 1 (position 0 is before the first character).
int nextKeyPos(int k)
{
    return k < 93 ? k + 1 : 1;
}

unsigned keyCode(int k)
{
    return static_cast<unsigned char>(Key[std::size_t(k - 1)]);
}

void appendHex(std::string &out, unsigned b)
{
    out += HexDigits[(b >> 4) & 15];
    out += HexDigits[b & 15];
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

unsigned hexPair(std::string_view s, std::size_t at)
{
    const int hi = hexValue(s[at]);
    const int lo = hexValue(s[at + 1]);
    if (hi < 0 || lo < 0)
        throw ProtocolError("'" + std::string(s.substr(at, 2)) +
                            "' não é um valor hexadecimal válido.");
    return unsigned(hi * 16 + lo);
}

std::string decipher(std::string_view texto)
{
    // A cipher text is always the start value plus one pair per character.
    if (texto.size() % 2 != 0 || texto.size() < 4)
        throw ProtocolError("Texto cifrado inválido: \"" + json::excerpt(texto) + "\".");
    unsigned p = hexPair(texto, 0);
    std::string out;
    out.reserve(texto.size());
    int k = 0;
    for (std::size_t i = 2; i < texto.size(); i += 2) {
        const unsigned c = hexPair(texto, i);
        k = nextKeyPos(k);
        const unsigned d = c ^ keyCode(k);
        appendLatin1(out, p < d ? d - p : d + 255 - p);
        p = c;
    }
    return out;
}

int randomStart()
{
    thread_local std::mt19937 gen(
        std::random_device{}() ^
        unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    return int(std::uniform_int_distribution<int>(0, 255)(gen));
}

} // namespace

namespace detail {

std::string encrypt(std::string_view texto, int inicio)
{
    if (texto.empty())
        return {};
    const auto units = toUtf16(texto);
    std::string out;
    out.reserve(2 + units.size() * 2);
    unsigned b = unsigned(inicio) & 0xFF;
    appendHex(out, b);
    int k = 0;
    for (const std::uint16_t x : units) {
        // Only codes 1..254 survive a round trip; anything else would be stored corrupted
        // (a password that could never be typed again), so it is refused here.
        if (x == 0 || x > 254)
            throw ProtocolError("O texto contém um caractere que não pode ser cifrado.");
        k = nextKeyPos(k);
        b = ((b + x) % 255) ^ keyCode(k);
        appendHex(out, b);
    }
    return out;
}

} // namespace detail

std::string Criptografa(std::string_view modo, std::string_view texto)
{
    if (texto.empty())
        return {};
    if (modo == "C")
        return detail::encrypt(texto, randomStart());
    return decipher(texto);
}

} // namespace proto
