/*
 * Provides the JSON text helpers of the protocol. They write strings (plain, or escaped once more
 * to sit inside another string), numbers and base-64, and they parse numbers and base-64 back.
 * Reader walks a JSON text as a pull parser. Writing and reading share one byte-class table, so
 * runs of plain bytes are copied in bulk and only escapes and multi-byte UTF-8 are looked at byte
 * by byte. Reader keeps a position and a stack with one character per open container. Callers open
 * a container, loop on nextKey or nextItem until it returns false, and read each value with a
 * typed call or skipValue.
 */
#include "protocol/jsontext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace proto::json {

namespace {

// 0: copied as is; 1: needs an escape; 2: first byte of a multi-byte sequence (or invalid).
constexpr std::array<std::uint8_t, 256> makeClasses()
{
    // Control bytes below 0x20, the quote and the backslash are class 1. Every byte from 0x80 is
    // class 2. DEL (0x7F) stays 0, since JSON allows it unescaped.
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[c] = 1;
    t['"'] = 1;
    t['\\'] = 1;
    for (int c = 0x80; c < 0x100; ++c)
        t[c] = 2;
    return t;
}
constexpr auto Classes = makeClasses();

constexpr char Hex[] = "0123456789abcdef";
constexpr char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of each base-64 digit; NotB64 for any other byte.
constexpr std::uint8_t NotB64 = 0xFF;
// '=' stays NotB64 here; decodeBase64 handles padding itself before looking up any digit.
constexpr std::array<std::uint8_t, 256> makeB64Values()
{
    std::array<std::uint8_t, 256> t{};
    for (auto &v : t)
        v = NotB64;
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(B64[i])] = static_cast<std::uint8_t>(i);
    return t;
}
constexpr auto B64Values = makeB64Values();

// Length of the valid UTF-8 sequence at p (1..4), or 0 when it is not valid.
std::size_t utf8Length(const unsigned char *p, std::size_t n)
{
    const unsigned char c = p[0];
    // cont checks i < n, so a sequence cut off by the end of the text returns 0 and not a read
    // past it. Lead bytes 0x80–0xC1 and 0xF5–0xFF reach the final return 0.
    auto cont = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (n < 3 || !cont(1) || !cont(2))
            return 0;
        if (c == 0xE0 && p[1] < 0xA0)
            return 0; // overlong
        if (c == 0xED && p[1] > 0x9F)
            return 0; // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (n < 4 || !cont(1) || !cont(2) || !cont(3))
            return 0;
        // An F0 lead needs a second byte of at least 0x90; anything lower is an overlong encoding.
        if (c == 0xF0 && p[1] < 0x90)
            return 0;
        // An F4 lead with a second byte above 0x8F would encode a value past U+10FFFF.
        if (c == 0xF4 && p[1] > 0x8F)
            return 0;
        return 4;
    }
    return 0;
}

// For example, U+20AC takes the three-byte branch: 0xE0|2, 0x80|0x02 and 0x80|0x2C, giving E2 82
// AC.
void appendUtf8(std::string &out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// beginContainer refuses to open a 65th nested container. This also bounds the recursion of
// skipValue.
constexpr std::size_t MaxDepth = 64;

// The escape of `c` (a byte that needs one) inside a JSON string; `buf` holds \u00XX.
std::string_view escapeOf(unsigned char c, char (&buf)[6])
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    default:
        buf[0] = '\\';
        buf[1] = 'u';
        buf[2] = '0';
        buf[3] = '0';
        buf[4] = Hex[c >> 4];
        buf[5] = Hex[c & 15];
        return {buf, 6};
    }
}

// `s` as a JSON string literal (`Nested` false), or that literal escaped once more as the
// content of another string (`Nested` true): every backslash and quote gets a backslash.
template <bool Nested> void appendQuoted(std::string &out, std::string_view s)
{
    constexpr std::string_view Quote = Nested ? "\\\"" : "\"";
    out += Quote;
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t run = i;
        while (run < n && Classes[p[run]] == 0)
            ++run;
        if (run > i) {
            out.append(s.data() + i, run - i);
            i = run;
            // Stops here when the text ends with plain bytes, since p[i] would then be past the
            // end.
            if (i == n)
                break;
        }
        const unsigned char c = p[i];
        if (Classes[c] == 2) {
            const std::size_t len = utf8Length(p + i, n - i);
            if (len == 0) {
                // Each invalid byte becomes U+FFFD and the scan moves on by one byte, so the
                // output is always valid UTF-8.
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.data() + i, len);
                i += len;
            }
            continue;
        }
        char buf[6];
        const std::string_view esc = escapeOf(c, buf);
        if constexpr (Nested) {
            for (const char e : esc) {
                if (e == '"' || e == '\\')
                    out += '\\';
                out += e;
            }
        } else {
            out += esc;
        }
        ++i;
    }
    out += Quote;
}

} // namespace

// An empty text counts as valid.
bool validUtf8(std::string_view s)
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.data());
    for (std::size_t i = 0, len; i < s.size(); i += len)
        if ((len = utf8Length(p + i, s.size() - i)) == 0)
            return false;
    return true;
}

void appendString(std::string &out, std::string_view s)
{
    appendQuoted<false>(out, s);
}

void appendStringNested(std::string &out, std::string_view s)
{
    appendQuoted<true>(out, s);
}

void appendInt(std::string &out, std::int64_t v)
{
    // 24 bytes hold any int64; the longest, the minimum value, takes 20 characters with its sign.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendDouble(std::string &out, double v)
{
    // JSON has no literal for NaN or infinity, so such values are written as null. Finite values
    // get the shortest text that reads back to the same double.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Unlike appendDouble, names non-finite values, so the text can be told apart from a null.
std::string doubleText(double v)
{
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void appendBase64(std::string &out, std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    const std::size_t start = out.size();
    // The output is sized once: every 3 input bytes, or part of them, take 4 characters. Two bytes
    // "Ma" (0x4D 0x61) give "TWE=".
    out.resize(start + (n + 2) / 3 * 4);
    char *o = out.data() + start;
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t v = (p[i] << 16) | (p[i + 1] << 8) | p[i + 2];
        *o++ = B64[v >> 18];
        *o++ = B64[(v >> 12) & 63];
        *o++ = B64[(v >> 6) & 63];
        *o++ = B64[v & 63];
    }
    if (i < n) {
        std::uint32_t v = p[i] << 16;
        if (i + 1 < n)
            v |= p[i + 1] << 8;
        *o++ = B64[v >> 18];
        *o++ = B64[(v >> 12) & 63];
        *o++ = i + 1 < n ? B64[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
}

// The length must be a multiple of 4, and '=' is honoured only at the end of the last group;
// anywhere else it fails the digit lookup. An empty text decodes to nothing and succeeds. On
// failure, out may hold the bytes decoded so far.
bool decodeBase64(std::string_view text, std::string &out)
{
    out.clear();
    if (text.size() % 4 != 0)
        return false;
    out.reserve(text.size() / 4 * 3);
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        if (last && p[i + 3] == '=')
            pad = p[i + 2] == '=' ? 2 : 1;
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            std::uint8_t d = 0;
            if (k < 4 - pad) {
                d = B64Values[p[i + k]];
                if (d == NotB64)
                    return false;
            }
            // Padding positions count as zero digits. "TWE=" has pad 1, builds 0x4D6100 and yields
            // the two bytes 0x4D 0x61.
            v = (v << 6) | std::uint32_t(d);
        }
        out += char(v >> 16);
        if (pad < 2)
            out += char((v >> 8) & 0xFF);
        if (pad < 1)
            out += char(v & 0xFF);
    }
    return true;
}

// Only ASCII letters fold; bytes from 0x80 must match exactly, so accented capitals and small
// letters differ.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// s[n] is the first byte dropped. Stepping back over continuation bytes keeps a multi-byte
// character from being split; a two-byte character at bytes 39–40 is dropped whole, leaving 39
// bytes.
std::string excerpt(std::string_view s)
{
    constexpr std::size_t Max = 40;
    if (s.size() <= Max)
        return std::string(s);
    std::size_t n = Max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return std::string(s.substr(0, n)) + "...";
}

// The digits of a number text after an optional '+': "+-1" and a bare sign are refused.
static bool numberBody(std::string_view s, const char *&b, const char *&e)
{
    if (s.empty())
        return false;
    b = s.data();
    e = b + s.size();
    if (*b == '+')
        ++b;
    // "-5" and "+5" pass and a lone "+" fails. A '-' is refused only when a '+' came before it.
    return b != e && !(*b == '-' && s.front() == '+');
}

bool parseInt(std::string_view s, std::int64_t &v)
{
    const char *b = nullptr;
    const char *e = nullptr;
    if (!numberBody(s, b, e))
        return false;
    // The whole text must be consumed, so "1.0" and "12x" fail. A value beyond int64 sets an error
    // code and fails.
    const auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

bool parseDouble(std::string_view s, double &v)
{
    const char *b = nullptr;
    const char *e = nullptr;
    if (!numberBody(s, b, e))
        return false;
    // from_chars would also take "inf" and "nan": only digits, sign, '.' and exponent here.
    for (const char *q = b; q != e; ++q) {
        const char c = *q;
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
            return false;
    }
    // With ptr at the end, a result out of range can still be underflow. For example, "1e-400"
    // becomes 0.0, "-1e-400" becomes -0.0 and "1e400" fails.
    const auto r = std::from_chars(b, e, v, std::chars_format::general);
    if (r.ptr != e)
        return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is refused.
        const auto ex = s.find_first_of("eE");
        if (ex == std::string_view::npos || ex + 1 >= s.size() || s[ex + 1] != '-')
            return false;
        v = s.front() == '-' ? -0.0 : 0.0;
        return true;
    }
    return r.ec == std::errc() && std::isfinite(v);
}

// ---- Reader ----

void Reader::fail(std::string_view what) const
{
    throw ProtocolError("JSON inválido na posição " + std::to_string(m_pos) + ": " +
                        std::string(what));
}

// Only the four JSON whitespace characters are skipped.
void Reader::skipBlanks()
{
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            break;
        ++m_pos;
    }
}

// Decides the kind from the first byte and consumes nothing. A malformed literal such as "nul" is
// caught later by readNull.
Reader::Kind Reader::peekKind()
{
    skipBlanks();
    if (m_pos >= m_text.size())
        fail("texto truncado");
    switch (m_text[m_pos]) {
    case 'n':
        return Kind::Null;
    case 't':
    case 'f':
        return Kind::Bool;
    case '"':
        return Kind::String;
    case '[':
        return Kind::Array;
    case '{':
        return Kind::Object;
    default: {
        const char c = m_text[m_pos];
        if (c == '-' || (c >= '0' && c <= '9'))
            return Kind::Number;
        fail("valor inesperado");
    }
    }
}

bool Reader::atEnd()
{
    skipBlanks();
    return m_pos >= m_text.size();
}

void Reader::expectEnd()
{
    if (!atEnd())
        fail("conteúdo após o fim do texto");
}

void Reader::expect(char c)
{
    skipBlanks();
    if (m_pos >= m_text.size())
        fail("texto truncado");
    if (m_text[m_pos] != c)
        fail(std::string("esperado '") + c + "'");
    ++m_pos;
}

bool Reader::consume(char c)
{
    skipBlanks();
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
        ++m_pos;
        return true;
    }
    return false;
}

void Reader::beginContainer(char bracket)
{
    if (m_stack.size() >= MaxDepth)
        fail("aninhamento profundo demais");
    expect(bracket);
    // '0' marks a container with no member read yet.
    m_stack += '0';
}

bool Reader::nextMember(char close, std::string_view outside)
{
    if (m_stack.empty())
        fail(outside);
    // The close is tried before the comma, so "[]" and "[1]" end cleanly. In "[1,]", the comma is
    // taken, the caller's read then meets ']' and fails. The stack does not record the bracket
    // kind; the caller's choice of nextKey or nextItem decides which close is accepted.
    if (consume(close)) {
        m_stack.pop_back();
        return false;
    }
    if (m_stack.back() == '1')
        expect(',');
    m_stack.back() = '1';
    return true;
}

void Reader::beginObject()
{
    beginContainer('{');
}

bool Reader::nextKey(std::string &key)
{
    if (!nextMember('}', "fora de um objeto"))
        return false;
    skipBlanks();
    if (m_pos >= m_text.size() || m_text[m_pos] != '"')
        fail("esperado nome entre aspas");
    // The key is read as a full JSON string, escapes decoded, and the caller reads the member's
    // value right after the colon.
    readString(key);
    expect(':');
    return true;
}

void Reader::beginArray()
{
    beginContainer('[');
}

bool Reader::nextItem()
{
    return nextMember(']', "fora de uma lista");
}

void Reader::readNull()
{
    skipBlanks();
    // skipBlanks leaves m_pos within the text, so substr near the end yields a shorter view and a
    // cut-off "nul" fails the comparison.
    if (m_text.substr(m_pos, 4) != "null")
        fail("esperado null");
    m_pos += 4;
}

bool Reader::readBool()
{
    skipBlanks();
    if (m_text.substr(m_pos, 4) == "true") {
        m_pos += 4;
        return true;
    }
    if (m_text.substr(m_pos, 5) == "false") {
        m_pos += 5;
        return false;
    }
    fail("esperado true ou false");
}

// Follows JSON's number grammar: no '+' and no leading zeros. In "012", only "0" is taken, and the
// next token then fails for the caller. "-1.5e3" gives that text with integral false.
Reader::Number Reader::readNumber()
{
    skipBlanks();
    const std::size_t start = m_pos;
    const std::size_t n = m_text.size();
    auto digit = [&](std::size_t i) { return i < n && m_text[i] >= '0' && m_text[i] <= '9'; };
    std::size_t i = m_pos;
    Number num;
    num.integral = true;
    if (i < n && m_text[i] == '-')
        ++i;
    if (!digit(i))
        fail("número inválido");
    // digit(i) has already shown that i < n.
    if (m_text[i] == '0') {
        ++i;
    } else {
        while (digit(i))
            ++i;
    }
    // A fraction or an exponent has one digit at least.
    auto digits = [&] {
        if (!digit(i))
            fail("número inválido");
        while (digit(i))
            ++i;
        num.integral = false;
    };
    if (i < n && m_text[i] == '.') {
        ++i;
        digits();
    }
    if (i < n && (m_text[i] == 'e' || m_text[i] == 'E')) {
        ++i;
        if (i < n && (m_text[i] == '+' || m_text[i] == '-'))
            ++i;
        digits();
    }
    m_pos = i;
    num.text = m_text.substr(start, i - start);
    return num;
}

std::int64_t Reader::readInt()
{
    const std::size_t at = m_pos;
    const Number num = readNumber();
    std::int64_t v = 0;
    // A number with a fraction or exponent, or one outside int64, is refused. m_pos goes back to
    // the number's start, so the message points at it.
    if (!num.integral || !parseInt(num.text, v)) {
        m_pos = at;
        fail("esperado número inteiro de 64 bits");
    }
    return v;
}

double Reader::readDouble()
{
    const std::size_t at = m_pos;
    const Number num = readNumber();
    double v = 0;
    if (!parseDouble(num.text, v)) {
        m_pos = at;
        fail("número fora da faixa");
    }
    return v;
}

void Reader::readString(std::string &out)
{
    out.clear();
    expect('"');
    const auto *p = reinterpret_cast<const unsigned char *>(m_text.data());
    const std::size_t n = m_text.size();
    std::size_t i = m_pos;
    for (;;) {
        std::size_t run = i;
        while (run < n && Classes[p[run]] == 0)
            ++run;
        out.append(m_text.data() + i, run - i);
        i = run;
        if (i >= n) {
            m_pos = i;
            fail("texto truncado");
        }
        const unsigned char c = p[i];
        if (c == '"') {
            m_pos = i + 1;
            return;
        }
        if (Classes[c] == 2) {
            const std::size_t len = utf8Length(p + i, n - i);
            if (len == 0) {
                m_pos = i;
                fail("UTF-8 inválido");
            }
            out.append(m_text.data() + i, len);
            i += len;
            continue;
        }
        if (c != '\\') {
            m_pos = i;
            fail("caractere de controle em texto");
        }
        // A backslash as the last byte leaves no escape letter to read.
        if (i + 1 >= n) {
            m_pos = i;
            fail("texto truncado");
        }
        const char e = m_text[i + 1];
        i += 2;
        switch (e) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '/':
            out += '/';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            auto hex4 = [&](std::size_t at) -> int {
                if (at + 4 > n)
                    return -1;
                int v = 0;
                for (std::size_t k = 0; k < 4; ++k) {
                    const int h = hexValue(m_text[at + k]);
                    if (h < 0)
                        return -1;
                    v = v * 16 + h;
                }
                return v;
            };
            const int u = hex4(i);
            if (u < 0) {
                m_pos = i;
                fail("escape \\u inválido");
            }
            i += 4;
            std::uint32_t cp = std::uint32_t(u);
            // A low surrogate must follow a high one, so one found first is refused.
            if (cp >= 0xDC00 && cp <= 0xDFFF) {
                m_pos = i;
                fail("surrogate isolado");
            }
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                const int lo =
                    (i + 2 <= n && m_text[i] == '\\' && m_text[i + 1] == 'u') ? hex4(i + 2) : -1;
                if (lo < 0xDC00 || lo > 0xDFFF) {
                    m_pos = i;
                    fail("surrogate isolado");
                }
                cp = 0x10000 + ((cp - 0xD800) << 10) + (std::uint32_t(lo) - 0xDC00);
                i += 6;
            }
            appendUtf8(out, cp);
            break;
        }
        default:
            // Points back at the unknown escape letter.
            m_pos = i - 1;
            fail("escape inválido");
        }
    }
}

// Checks everything it skips exactly as a real read would, so malformed or too deeply nested parts
// still fail. scratch is reused for strings and keys.
void Reader::skipValue()
{
    std::string scratch;
    switch (peekKind()) {
    case Kind::Null:
        readNull();
        break;
    case Kind::Bool:
        readBool();
        break;
    case Kind::Number:
        readNumber();
        break;
    case Kind::String:
        readString(scratch);
        break;
    case Kind::Array:
        beginArray();
        while (nextItem())
            skipValue();
        break;
    case Kind::Object:
        beginObject();
        while (nextKey(scratch))
            skipValue();
        break;
    }
}

} // namespace proto::json
