/*
 * Replaces SQLite's instr, replace, trim, ltrim, rtrim, like and glob on one connection with
 * versions that give the same results, while the ones whose work can grow large (replace, the
 * trims, LIKE and GLOB) charge a WorkMeter built from a QueryWatch and fail with SQLITE_INTERRUPT
 * once it refuses. registerTextFunctions passes each function its user data: the watch itself for
 * instr and replace, and a heap TrimSide or PatternRules for the others, which destroy<T> deletes
 * when SQLite drops the function. Substring searches go through findBytes, and LIKE and GLOB go
 * through PatternMatcher, which decodes UTF-8 with readUtf8 and recurses at each wildcard.
 */
#include "server/storage/textfunctions.h"

#include "server/storage/database.h"
#include "server/storage/querywatch.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace srv {

namespace {

// True for bytes of the form 10xxxxxx, the bytes that continue a multi-byte UTF-8 character.
bool continuationByte(unsigned char c)
{
    return (c & 0xc0) == 0x80;
}

// memmem over windows that double from twice the needle's size: each call's work (which
// memory checkers verify in full) stays near the distance to the match, and the search as a
// whole stays linear.
const char *findBytes(const char *hay, std::size_t n, const char *needle, std::size_t m)
{
    // Windows are at least 64 bytes. For example, with n = 1000 and m = 10, the search looks at
    // [0,64), then [55,183), then [174,430), and so on.
    std::size_t window = std::max<std::size_t>(2 * m, 64);
    std::size_t from = 0;
    while (from + m <= n) {
        const std::size_t len = std::min(window, n - from);
        if (const void *at = memmem(hay + from, len, needle, m))
            return static_cast<const char *>(at);
        // The window already reached the end of the haystack, so there is nothing more to search.
        if (from + len == n)
            break;
        // The next window starts m-1 bytes before the end of this one, so a match that straddles
        // the boundary is still found.
        from += len - m + 1;
        window *= 2;
    }
    return nullptr;
}

// instr(X, Y): the first occurrence found by memmem (linear in the worst case), counted as
// SQLite counts: in bytes for two blobs, else in characters.
void instrFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int typeHay = sqlite3_value_type(argv[0]);
    const int typeNeedle = sqlite3_value_type(argv[1]);
    if (typeHay == SQLITE_NULL || typeNeedle == SQLITE_NULL)
        return;
    // The count is in bytes only when both values are blobs. A text and a blob together are
    // compared and counted as text.
    const bool isText = !(typeHay == SQLITE_BLOB && typeNeedle == SQLITE_BLOB);
    const auto *hay = static_cast<const unsigned char *>(
        isText ? static_cast<const void *>(sqlite3_value_text(argv[0]))
               : sqlite3_value_blob(argv[0]));
    const auto *needle = static_cast<const unsigned char *>(
        isText ? static_cast<const void *>(sqlite3_value_text(argv[1]))
               : sqlite3_value_blob(argv[1]));
    const std::size_t nHay = std::size_t(sqlite3_value_bytes(argv[0]));
    const std::size_t nNeedle = std::size_t(sqlite3_value_bytes(argv[1]));
    // This comes before the pointer checks because a zero-length blob may give a null pointer, and
    // an empty needle must still give 1.
    if (nNeedle == 0) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    // A null pointer for a value that has bytes means SQLite could not convert the value.
    if ((nHay && !hay) || !needle) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (nNeedle > nHay) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // SQLite tries the first byte and then every byte that begins a character: a needle that
    // begins inside a character can only match at the start.
    const unsigned char *at = nullptr;
    // Only the first byte is tried here. Searching further could return a position in the middle
    // of a character, which SQLite would never report.
    if (isText && continuationByte(needle[0]))
        at = std::memcmp(hay, needle, nNeedle) == 0 ? hay : nullptr;
    else
        at = reinterpret_cast<const unsigned char *>(
            findBytes(reinterpret_cast<const char *>(hay), nHay,
                      reinterpret_cast<const char *>(needle), nNeedle));
    if (!at) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    // Counts the position in characters: it starts at 1 and adds one for each byte in (hay, at]
    // that begins a character. For example, in "ÁGUA" (Á takes two bytes), 'G' at byte 2 gives 2.
    sqlite3_int64 n = 1;
    for (const unsigned char *p = hay + 1; p <= at; ++p)
        if (!isText || !continuationByte(*p))
            ++n;
    sqlite3_result_int64(ctx, n);
}

// replace(X, Y, Z): leftmost matches, without overlap, found by memmem.
void replaceFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A NULL X, Y or Z returns without setting a result, which makes the result NULL.
    const auto *str = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    if (!str)
        return;
    const std::size_t nStr = std::size_t(sqlite3_value_bytes(argv[0]));
    const auto *pattern = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    if (!pattern)
        return;
    // An empty pattern leaves X unchanged, and its type is kept.
    if (pattern[0] == 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const std::size_t nPattern = std::size_t(sqlite3_value_bytes(argv[1]));
    const auto *rep = reinterpret_cast<const char *>(sqlite3_value_text(argv[2]));
    if (!rep)
        return;
    const std::size_t nRep = std::size_t(sqlite3_value_bytes(argv[2]));
    // Passing -1 reads the connection's current length limit without changing it.
    const std::size_t limit =
        std::size_t(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
    WorkMeter meter(static_cast<QueryWatch *>(sqlite3_user_data(ctx)));
    std::string out;
    out.reserve(nStr);
    std::size_t i = 0;
    while (i + nPattern <= nStr) {
        const char *at = findBytes(str + i, nStr - i, pattern, nPattern);
        if (!at)
            break;
        // Each match counts as some work of its own: there may be millions of short ones.
        if (!meter.add(std::size_t(at - (str + i)) + nPattern + 1024)) {
            sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
            return;
        }
        out.append(str + i, std::size_t(at - (str + i)));
        out.append(rep, nRep);
        i = std::size_t(at - str) + nPattern;
        // The final size will be the output so far plus the rest of X, which is still unscanned.
        // Checking after each match stops a growing result before it passes the limit. For
        // example, replacing each "a" with 1000 bytes fails as soon as that sum passes the limit.
        if (out.size() + (nStr - i) > limit) {
            sqlite3_result_error_toobig(ctx);
            return;
        }
    }
    // The tail after the last match, or all of X when nothing matched.
    out.append(str + i, nStr - i);
    sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// trim(X, Y), ltrim(X, Y), rtrim(X, Y): SQLite's way (the first character of Y that the end
// of X begins with goes), with the watch asked as the work grows.
struct TrimSide {
    // Shared by the three trims: left and right choose which ends of X are trimmed.
    QueryWatch *watch;
    bool left, right;
};

void trimFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const auto *in = sqlite3_value_text(argv[0]);
    if (!in)
        return;
    std::size_t nIn = std::size_t(sqlite3_value_bytes(argv[0]));
    const auto *set = sqlite3_value_text(argv[1]);
    if (!set)
        return;
    struct Char {
        const unsigned char *bytes;
        std::size_t len;
    };
    std::vector<Char> chars;
    // Splits Y into characters: a byte of 0xc0 or more takes the continuation bytes that follow
    // it, and any other byte stands alone.
    for (const unsigned char *z = set; *z;) {
        const unsigned char *begin = z;
        if (*(z++) >= 0xc0)
            while (continuationByte(*z))
                ++z;
        chars.push_back({begin, std::size_t(z - begin)});
    }
    const auto *side = static_cast<const TrimSide *>(sqlite3_user_data(ctx));
    WorkMeter meter(side->watch);
    // The length of the character of the set found at `at` (its start or its end), 0 if none.
    auto found = [&](bool atEnd) -> std::size_t {
        // The first character of the set, in the order of Y, that sits at that end of X wins.
        for (const Char &c : chars) {
            if (c.len <= nIn && std::memcmp(atEnd ? in + nIn - c.len : in, c.bytes, c.len) == 0)
                return c.len;
        }
        return 0;
    };
    // Pass 0 trims the start and pass 1 trims the end. An empty set skips both, so X comes back
    // unchanged.
    for (int pass = 0; pass < 2 && !chars.empty(); ++pass) {
        const bool atEnd = pass == 1;
        if (atEnd ? !side->right : !side->left)
            continue;
        while (nIn > 0) {
            // Each step is charged one unit per set character it may compare.
            if (!meter.add(chars.size())) {
                sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
                return;
            }
            const std::size_t len = found(atEnd);
            if (len == 0)
                break;
            // Trimming the start moves the start pointer; trimming the end only shortens nIn.
            if (!atEnd)
                in += len;
            nIn -= len;
        }
    }
    sqlite3_result_text64(ctx, reinterpret_cast<const char *>(in), nIn, SQLITE_TRANSIENT,
                          SQLITE_UTF8);
}

// LIKE and GLOB: SQLite's pattern matcher, asking the watch as it goes.
struct PatternRules {
    QueryWatch *watch;
    // matchSet is also the default escape character passed to the matcher, so '[' starts a set in
    // GLOB and LIKE has no escape character unless ESCAPE gives one.
    unsigned matchAll, matchOne, matchSet; // '%' '_' 0 for LIKE, '*' '?' '[' for GLOB
};

// NoWildcardMatch means no later position can match either. Every caller returns any result other
// than NoMatch as it is, so this ends all retries at once.
enum Match { Matched, NoMatch, NoWildcardMatch, Interrupted };

// Decodes one character and moves z past it. A lead byte is mapped through `lead`, and each
// continuation byte adds six bits. Overlong forms, surrogates and U+FFFE/U+FFFF become U+FFFD.
unsigned readUtf8(const unsigned char *&z)
{
    static const unsigned char lead[] = {
        0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c,
        0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
        0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
        0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x00, 0x01, 0x02, 0x03,
        0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00};
    // A NUL byte gives 0, which every caller treats as the end of the text. The continuation loop
    // also stops there, because 0 is not a continuation byte.
    unsigned c = *(z++);
    if (c >= 0xc0) {
        c = lead[c - 0xc0];
        while (continuationByte(*z))
            c = (c << 6) + (0x3f & *(z++));
        if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
            c = 0xFFFD;
    }
    return c;
}

class PatternMatcher {
public:
    PatternMatcher(const PatternRules &rules, unsigned matchAll, unsigned matchOne)
        : m_rules(rules), m_matchAll(matchAll), m_matchOne(matchOne), m_meter(rules.watch)
    {}

    Match compare(const unsigned char *pattern, const unsigned char *str, unsigned matchOther)
    {
        // escaped is set right after an escape reads its character, so that character is then
        // compared literally, even when it is the one-character wildcard.
        const unsigned char *escaped = nullptr; // one past the last escaped pattern character
        unsigned c = 0, c2 = 0;
        while ((c = readUtf8(pattern)) != 0) {
            if (!m_meter.add(1))
                return Interrupted;
            if (c == m_matchAll) {
                // Runs of "*" and "?": each "?" takes one character.
                while ((c = readUtf8(pattern)) == m_matchAll || (c == m_matchOne && m_matchOne)) {
                    // Each "?" or "_" in the run must use up one character of the string, and
                    // running out means no position can match.
                    if (c == m_matchOne && readUtf8(str) == 0)
                        return NoWildcardMatch;
                }
                if (c == 0)
                    return Matched;
                if (c == matchOther) {
                    if (m_rules.matchSet == 0) {
                        // With a LIKE escape after "%", the escaped character becomes the one to
                        // search for.
                        c = readUtf8(pattern);
                        if (c == 0)
                            return NoWildcardMatch;
                    } else {
                        // "[...]" right after "*": try every position.
                        while (*str) {
                            // pattern - 1 backs up over the one-byte '[' so that each position
                            // re-reads the whole set.
                            const Match m = compare(pattern - 1, str, matchOther);
                            if (m != NoMatch)
                                return m;
                            if (!m_meter.add(1))
                                return Interrupted;
                            if (*(str++) >= 0xc0)
                                while (continuationByte(*str))
                                    ++str;
                        }
                        return NoWildcardMatch;
                    }
                }
                // Find each place where the next pattern character occurs and go on from there.
                if (c < 0x80) {
                    const char stop[2] = {char(c), 0};
                    while (true) {
                        const std::size_t skip =
                            std::strcspn(reinterpret_cast<const char *>(str), stop);
                        if (!m_meter.add(skip + 1))
                            return Interrupted;
                        str += skip;
                        if (*str == 0)
                            break;
                        ++str;
                        const Match m = compare(pattern, str, matchOther);
                        if (m != NoMatch)
                            return m;
                    }
                } else {
                    // A non-ASCII next character is searched by decoding each character of the
                    // string and comparing it.
                    while ((c2 = readUtf8(str)) != 0) {
                        if (!m_meter.add(1))
                            return Interrupted;
                        if (c2 != c)
                            continue;
                        const Match m = compare(pattern, str, matchOther);
                        if (m != NoMatch)
                            return m;
                    }
                }
                return NoWildcardMatch;
            }
            if (c == matchOther) {
                if (m_rules.matchSet == 0) {
                    c = readUtf8(pattern);
                    if (c == 0)
                        return NoMatch;
                    escaped = pattern;
                } else {
                    // prior holds the last single character so that a following '-' can form a
                    // range. For example, "[a-c]" against 'b' sets prior to 'a', then reads 'c' as
                    // the end of the range, so 'b' is seen.
                    unsigned prior = 0;
                    bool seen = false, invert = false;
                    c = readUtf8(str);
                    if (c == 0)
                        return NoMatch;
                    c2 = readUtf8(pattern);
                    if (c2 == '^') {
                        invert = true;
                        c2 = readUtf8(pattern);
                    }
                    if (c2 == ']') {
                        if (c == ']')
                            seen = true;
                        c2 = readUtf8(pattern);
                    }
                    while (c2 && c2 != ']') {
                        // A '-' forms a range only between two characters. At the start of the set
                        // or just before ']' it is a literal '-'.
                        if (c2 == '-' && pattern[0] != ']' && pattern[0] != 0 && prior > 0) {
                            c2 = readUtf8(pattern);
                            if (c >= prior && c <= c2)
                                seen = true;
                            prior = 0;
                        } else {
                            if (c == c2)
                                seen = true;
                            prior = c2;
                        }
                        c2 = readUtf8(pattern);
                    }
                    // A set with no closing ']' never matches.
                    if (c2 == 0 || seen == invert)
                        return NoMatch;
                    continue;
                }
            }
            // An ordinary pattern character must equal the next character of the string. An
            // unescaped one-character wildcard accepts any character except the end.
            c2 = readUtf8(str);
            if (c == c2)
                continue;
            if (c == m_matchOne && pattern != escaped && c2 != 0)
                continue;
            return NoMatch;
        }
        // The pattern is used up, so the match holds only if the string is also used up.
        return *str == 0 ? Matched : NoMatch;
    }

private:
    const PatternRules &m_rules;
    const unsigned m_matchAll, m_matchOne;
    WorkMeter m_meter;
};

void patternFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto &rules = *static_cast<const PatternRules *>(sqlite3_user_data(ctx));
    const unsigned char *pattern = sqlite3_value_text(argv[0]);
    const unsigned char *str = sqlite3_value_text(argv[1]);
    const int nPattern = sqlite3_value_bytes(argv[0]);
    // The pattern's byte length is checked against the connection's LIKE pattern limit before
    // anything else.
    if (nPattern >
        sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    unsigned matchAll = rules.matchAll, matchOne = rules.matchOne;
    unsigned escape = rules.matchSet;
    // Only like is registered with three arguments, for LIKE ... ESCAPE.
    if (argc == 3) {
        const unsigned char *esc = sqlite3_value_text(argv[2]);
        if (!esc)
            return;
        const unsigned char *z = esc;
        int chars = 0;
        while (*z) {
            readUtf8(z);
            ++chars;
        }
        // The escape must decode to exactly one character, so an empty or longer ESCAPE text is an
        // error.
        if (chars != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        z = esc;
        escape = readUtf8(z);
        // An escape equal to a wildcard turns off that wildcard. The 0 put in its place can never
        // match, because readUtf8 returns 0 only at the end.
        if (escape == matchAll)
            matchAll = 0;
        if (escape == matchOne)
            matchOne = 0;
    }
    // A NULL pattern or string gives NULL. This check comes after the escape checks, so a bad
    // ESCAPE is reported even when an operand is NULL.
    if (!pattern || !str)
        return;
    // A new matcher, and so a new meter, is made for each call.
    const Match m = PatternMatcher(rules, matchAll, matchOne).compare(pattern, str, escape);
    if (m == Interrupted)
        sqlite3_result_error_code(ctx, SQLITE_INTERRUPT);
    else
        sqlite3_result_int(ctx, m == Matched ? 1 : 0);
}

template <typename T> void destroy(void *p)
{
    delete static_cast<T *>(p);
}

void create(sqlite3 *db, const char *name, int nArg, void *data, void (*destroyData)(void *),
            void (*fn)(sqlite3_context *, int, sqlite3_value **))
{
    // SQLITE_DETERMINISTIC lets SQLite use these functions where it requires deterministic ones,
    // for example in index expressions.
    const int rc = sqlite3_create_function_v2(db, name, nArg, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              data, fn, nullptr, nullptr, destroyData);
    if (rc != SQLITE_OK)
        throw DbError(std::string("cannot register the function ") + name + ": " +
                      sqlite3_errstr(rc));
}

} // namespace

// instr and replace keep the raw watch pointer with no destructor, so the watch must stay valid
// while the connection can call them. like gets a separate PatternRules for each arity.
void registerTextFunctions(sqlite3 *db, QueryWatch *watch)
{
    create(db, "instr", 2, watch, nullptr, instrFunction);
    create(db, "replace", 3, watch, nullptr, replaceFunction);
    create(db, "trim", 2, new TrimSide{watch, true, true}, destroy<TrimSide>, trimFunction);
    create(db, "ltrim", 2, new TrimSide{watch, true, false}, destroy<TrimSide>, trimFunction);
    create(db, "rtrim", 2, new TrimSide{watch, false, true}, destroy<TrimSide>, trimFunction);
    for (int nArg : {2, 3}) {
        create(db, "like", nArg, new PatternRules{watch, '%', '_', 0}, destroy<PatternRules>,
               patternFunction);
    }
    create(db, "glob", 2, new PatternRules{watch, '*', '?', '['}, destroy<PatternRules>,
           patternFunction);
}

} // namespace srv
