/*
 * Splits SQL text into tokens that cover every byte of the input in order, each a view into that
 * input, so the text must outlive the tokens. The lexer only classifies each token (word, quoted
 * name, string, number, parameter, parenthesis, comma, semicolon, dot, operator, space, comment)
 * and checks no grammar. An unterminated string, quoted name or block comment runs to the end of
 * the text. Helpers then walk the token list: they skip trivia forward or back, find a matching
 * parenthesis, test whether a tail holds nothing but trivia and semicolons, and uppercase ASCII.
 */
#include "server/storage/sqllexer.h"

#include <cctype>

namespace srv::sql {

namespace {

bool isIdStart(unsigned char c)
{
    // Bytes 0x80 and above count as letters, so a name written in UTF-8 lexes as one word.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isIdChar(unsigned char c)
{
    // A dollar sign may continue a word but never starts one; at the start it opens a parameter
    // instead.
    return isIdStart(c) || (c >= '0' && c <= '9') || c == '$';
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Length of a quoted run starting at s[0] == quote, with the quote doubled inside;
// an unterminated run takes the rest of the text (SQLite then refuses it).
std::size_t quotedLength(std::string_view s, char close)
{
    std::size_t i = 1;
    while (i < s.size()) {
        if (s[i] == close) {
            // A doubled quote inside a string or a double-quoted or backquoted name is skipped as
            // one character, e.g. 'it''s' has length 7. Brackets do not escape this way, so a
            // bracketed name ends at its first ].
            if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

std::size_t numberLength(std::string_view s)
{
    std::size_t i = 0;
    // Hex needs more than two characters, so a bare 0x lexes as the number 0 followed by the word
    // x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        i = 2;
        while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])))
            ++i;
        return i;
    }
    while (i < s.size() && isDigit(s[i]))
        ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
    }
    // The exponent is taken only with a digit after it: 1e+5 is one number, while in 1e only the 1
    // is a number and the e lexes as a word.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            i = j;
            while (i < s.size() && isDigit(s[i]))
                ++i;
        }
    }
    return i;
}

} // namespace

bool Token::is(std::string_view word) const
{
    // ASCII case-insensitive match of a Word token only, so a quoted name never matches a keyword,
    // e.g. select matches SELECT but "select" does not.
    if (kind != Tok::Word || text.size() != word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char a = text[i], b = word[i];
        if (a >= 'a' && a <= 'z')
            a = char(a - 32);
        if (b >= 'a' && b <= 'z')
            b = char(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

std::vector<Token> tokenize(std::string_view sql)
{
    std::vector<Token> out;
    // Rough guess at the token count, so that most texts never reallocate the vector.
    out.reserve(sql.size() / 3 + 4);
    std::size_t i = 0;
    while (i < sql.size()) {
        const std::string_view rest = sql.substr(i);
        const unsigned char c = rest[0];
        Tok kind = Tok::Other;
        std::size_t n = 1;
        if (isSpace(c)) {
            kind = Tok::Space;
            while (n < rest.size() && isSpace(rest[n]))
                ++n;
        } else if (c == '-' && rest.size() > 1 && rest[1] == '-') {
            kind = Tok::Comment;
            // A line comment takes its newline with it; one with no newline runs to the end of the
            // text.
            n = rest.find('\n');
            n = n == std::string_view::npos ? rest.size() : n + 1;
        } else if (c == '/' && rest.size() > 1 && rest[1] == '*') {
            kind = Tok::Comment;
            n = rest.find("*/", 2);
            n = n == std::string_view::npos ? rest.size() : n + 2;
        } else if (c == '\'') {
            kind = Tok::String;
            n = quotedLength(rest, '\'');
        } else if (c == '"' || c == '`') {
            kind = Tok::Quoted;
            n = quotedLength(rest, char(c));
        } else if (c == '[') {
            kind = Tok::Quoted;
            n = quotedLength(rest, ']');
        } else if (isDigit(c) || (c == '.' && rest.size() > 1 && isDigit(rest[1]))) {
            kind = Tok::Number;
            n = numberLength(rest);
        } else if (isIdStart(c)) {
            kind = Tok::Word;
            while (n < rest.size() && isIdChar(rest[n]))
                ++n;
        } else if (c == '?') {
            // ?NNN takes its digits, so ?12 is one parameter.
            kind = Tok::Param;
            while (n < rest.size() && isDigit(rest[n]))
                ++n;
        } else if (c == ':' || c == '@' || c == '$') {
            kind = Tok::Param;
            while (n < rest.size() && isIdChar(rest[n]))
                ++n;
        } else if (c == '(') {
            kind = Tok::LParen;
        } else if (c == ')') {
            kind = Tok::RParen;
        } else if (c == ',') {
            kind = Tok::Comma;
        } else if (c == ';') {
            kind = Tok::Semicolon;
        } else if (c == '.') {
            kind = Tok::Dot;
        } else {
            // Any other byte is an operator, one character long unless it begins one of the longer
            // operators below.
            kind = Tok::Op;
            static constexpr std::string_view twoChar[] = {
                "||", "<=", ">=", "<>", "!=", "==", "<<", ">>", "->"};
            // The three-character form is tested first, so that ->> is not taken as -> followed by
            // >.
            if (rest.substr(0, 3) == "->>") {
                n = 3;
            } else {
                for (auto op : twoChar) {
                    if (rest.substr(0, 2) == op) {
                        n = 2;
                        break;
                    }
                }
            }
        }
        out.push_back({kind, rest.substr(0, n)});
        i += n;
    }
    return out;
}

std::size_t nextMeaningful(const std::vector<Token> &t, std::size_t i, std::size_t end)
{
    // Returns end when nothing meaningful remains before it.
    while (i < end && t[i].trivia())
        ++i;
    return i < end ? i : end;
}

std::size_t prevMeaningful(const std::vector<Token> &t, std::size_t i, std::size_t begin)
{
    // Returns npos when nothing meaningful lies before i, unlike nextMeaningful, which returns
    // end.
    while (i > begin) {
        --i;
        if (!t[i].trivia())
            return i;
    }
    return std::string_view::npos;
}

std::size_t matchingParen(const std::vector<Token> &t, std::size_t open, std::size_t end)
{
    // Strings and comments are single tokens, so parentheses inside them do not change the depth;
    // an unbalanced text gives end.
    int depth = 0;
    for (std::size_t i = open; i < end; ++i) {
        if (t[i].kind == Tok::LParen) {
            ++depth;
        } else if (t[i].kind == Tok::RParen) {
            if (--depth == 0)
                return i;
        }
    }
    return end;
}

bool onlyTrivia(std::string_view sql)
{
    for (const Token &t : tokenize(sql)) {
        // Semicolons count as empty too, so a tail such as "; -- note" passes as nothing after the
        // statement.
        if (!t.trivia() && t.kind != Tok::Semicolon)
            return false;
    }
    return true;
}

std::string upperAscii(std::string_view s)
{
    std::string r(s);
    for (char &c : r) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
    }
    return r;
}

} // namespace srv::sql
