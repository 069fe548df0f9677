#pragma once
// A small SQL lexer shaped after SQLite's own rules (strings, quoted names, comments), so
// that texts sent by clients can be checked and adjusted without touching string literals.
#include <string>
#include <string_view>
#include <vector>

namespace srv::sql {

enum class Tok {
    Space,
    Comment,
    Word,   // identifier or keyword
    Quoted, // "name", [name] or `name`
    String, // 'text'
    Number,
    Param, // ?, ?1, :name, @name, $name
    Op,    // operators: || <= >= <> != == + - * / % < > = & | ~ << >> -> ->>
    LParen,
    RParen,
    Comma,
    Semicolon,
    Dot,
    Other,
};

struct Token {
    Tok kind;
    std::string_view text;
    bool trivia() const { return kind == Tok::Space || kind == Tok::Comment; }
    // Case-insensitive keyword test (ASCII).
    bool is(std::string_view word) const;
};

std::vector<Token> tokenize(std::string_view sql);

// "No token" for the index functions below.
inline constexpr std::size_t npos = std::string_view::npos;

// Index of the next (prev) token that is not trivia, or `end` (npos) when there is none.
std::size_t nextMeaningful(const std::vector<Token> &t, std::size_t i, std::size_t end);
std::size_t prevMeaningful(const std::vector<Token> &t, std::size_t i, std::size_t begin);
// Index of the ")" matching the "(" at `open`, or `end` when unbalanced.
std::size_t matchingParen(const std::vector<Token> &t, std::size_t open, std::size_t end);
// True when the text holds only blanks, comments and semicolons.
bool onlyTrivia(std::string_view sql);

std::string upperAscii(std::string_view s);

} // namespace srv::sql
