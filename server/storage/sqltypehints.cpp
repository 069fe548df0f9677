/*
 * Infers the result column types of a SELECT text from its tokens alone. selectTypeHints tokenizes
 * the text and hands it to Typer::query, which finds each branch's select list, splits it into
 * items, strips aliases and types each item with typeOf. typeOf recurses through parenthesised
 * wholes, CASE and arithmetic down to termType, which handles literals, column references answered
 * by the caller's ColumnLookup, and a set of known functions. typeFromDecl maps declared type text
 * to a FieldType; it serves CAST and is offered publicly. SelectHints::forColumn later answers by
 * position, or by alias when a star left the positions unknown.
 */
#include "server/storage/sqltypehints.h"

#include "server/storage/sqllexer.h"
#include "server/textparsing.h"

#include <cstdlib>

namespace srv::sql {

using proto::FieldType;

namespace {

// Half-open token index range [b, e).
struct Range {
    std::size_t b, e;
};

// The first and last characters are removed when the first is one of the three name quotes.
std::string unquote(std::string_view s)
{
    if (s.size() >= 2 && (s[0] == '"' || s[0] == '`' || s[0] == '['))
        return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

class Typer {
public:
    Typer(const std::vector<Token> &t, const ColumnLookup &lookup) : m_t(t), m_lookup(lookup) {}

    // Select lists of every branch of the query in [b, e).
    SelectHints query(std::size_t b, std::size_t e)
    {
        // The first branch fills byPosition and byAlias; later branches only fill positions it
        // left unknown, so "SELECT NULL UNION SELECT 1" types column 0 as Integer. A star in the
        // first branch makes positions unreliable, so positional is cleared; a star still advances
        // pos.
        SelectHints h;
        bool firstBranch = true;
        std::size_t i = nextMeaningful(m_t, b, e);
        // The WITH tables' own SELECTs sit inside parentheses, so the depth-0 search lands on the
        // main SELECT.
        if (i < e && m_t[i].is("with"))
            i = skipWith(i, e);
        while (i < e) {
            i = findDepth0(i, e, [](const Token &t) { return t.is("select"); });
            if (i >= e)
                break;
            std::size_t listBegin = skipSelectPrefix(i + 1, e);
            std::size_t listEnd = findDepth0(listBegin, e, [](const Token &t) {
                return t.is("from") || t.is("union") || t.is("intersect") || t.is("except") ||
                       t.is("where") || t.is("group") || t.is("order") || t.is("limit");
            });
            std::size_t pos = 0;
            for (Range item : split(listBegin, listEnd)) {
                std::string alias;
                Range expr = stripAlias(item, alias);
                if (isStar(expr)) {
                    if (firstBranch)
                        h.positional = false;
                    ++pos;
                    continue;
                }
                std::optional<ColumnType> ty = typeOf(expr);
                if (firstBranch) {
                    h.byPosition.push_back(ty);
                    // Only typed items of the first branch are recorded by alias.
                    if (ty && !alias.empty())
                        h.byAlias.emplace_back(alias, *ty);
                } else if (pos < h.byPosition.size() && !h.byPosition[pos]) {
                    h.byPosition[pos] = ty;
                }
                ++pos;
            }
            firstBranch = false;
            // Searching on from the list end means the next depth-0 SELECT belongs to the next
            // compound branch.
            i = listEnd;
        }
        return h;
    }

private:
    template <class Pred> std::size_t findDepth0(std::size_t b, std::size_t e, Pred pred) const
    {
        // Returns e when no depth-0 token matches.
        for (std::size_t i = b; i < e; ++i) {
            if (m_t[i].kind == Tok::LParen)
                i = matchingParen(m_t, i, e);
            else if (pred(m_t[i]))
                return i;
        }
        return e;
    }

    // WITH [RECURSIVE] name [(cols)] AS (...) [, ...]: returns the main SELECT.
    std::size_t skipWith(std::size_t i, std::size_t e) const
    {
        return findDepth0(i + 1, e, [](const Token &t) { return t.is("select"); });
    }

    // Skips DISTINCT, ALL and a FIRST/SKIP argument, as the rewriter accepts them, so they are not
    // read as list items; returns the first list token.
    std::size_t skipSelectPrefix(std::size_t i, std::size_t e) const
    {
        for (;;) {
            std::size_t j = nextMeaningful(m_t, i, e);
            if (j >= e)
                return e;
            if (m_t[j].is("distinct") || m_t[j].is("all")) {
                i = j + 1;
                continue;
            }
            if (m_t[j].is("first") || m_t[j].is("skip")) {
                std::size_t a = nextMeaningful(m_t, j + 1, e);
                if (a < e && (m_t[a].kind == Tok::Number || m_t[a].kind == Tok::Param)) {
                    i = a + 1;
                    continue;
                }
                if (a < e && m_t[a].kind == Tok::LParen) {
                    i = matchingParen(m_t, a, e) + 1;
                    continue;
                }
            }
            return j;
        }
    }

    // Depth-0 comma split of [b, e) into trimmed ranges.
    std::vector<Range> split(std::size_t b, std::size_t e) const
    {
        std::vector<Range> parts;
        std::size_t start = b;
        // The loop runs to i == e so the last item is emitted; empty items, such as after a
        // trailing comma, are dropped.
        for (std::size_t i = b; i <= e; ++i) {
            if (i < e && m_t[i].kind == Tok::LParen) {
                i = matchingParen(m_t, i, e);
                continue;
            }
            if (i == e || m_t[i].kind == Tok::Comma) {
                Range r = trim({start, i});
                if (r.b < r.e)
                    parts.push_back(r);
                start = i + 1;
            }
        }
        return parts;
    }

    // An all-trivia range collapses to the empty range {e, e}.
    Range trim(Range r) const
    {
        std::size_t b = nextMeaningful(m_t, r.b, r.e);
        if (b >= r.e)
            return {r.e, r.e};
        std::size_t last = prevMeaningful(m_t, r.e, b);
        return {b, last + 1};
    }

    // Words that are complete operands by themselves: a trailing one is not an alias, and before a
    // final word it lets that word be one, as in "CASE ... END total".
    static bool isKeywordEnd(const Token &t)
    {
        return t.is("end") || t.is("null") || t.is("true") || t.is("false") ||
               t.is("current_date") || t.is("current_time") || t.is("current_timestamp");
    }

    // "expr AS name" gives name, with a quoted string alias stripped of its quotes. An implicit
    // alias needs an operand before the last word: "price * 2 total" gives total, "count(*) n"
    // gives n, while "a.b" (dot before) and "x IS NOT y" (operator word before) get none.
    Range stripAlias(Range r, std::string &alias) const
    {
        if (r.e - r.b < 2)
            return r;
        std::size_t last = r.e - 1;
        const Token &lt = m_t[last];
        if (lt.kind != Tok::Word && lt.kind != Tok::Quoted && lt.kind != Tok::String)
            return r;
        std::size_t prev = prevMeaningful(m_t, last, r.b);
        if (prev == npos)
            return r;
        if (m_t[prev].is("as")) {
            alias = unquote(lt.text);
            if (lt.kind == Tok::String)
                alias = std::string(lt.text.substr(1, lt.text.size() - 2));
            return trim({r.b, prev});
        }
        if (lt.kind == Tok::String || (lt.kind == Tok::Word && isKeywordEnd(lt)))
            return r;
        const Token &pt = m_t[prev];
        bool operand = pt.kind == Tok::Word || pt.kind == Tok::Quoted || pt.kind == Tok::Number ||
                       pt.kind == Tok::String || pt.kind == Tok::RParen;
        if (!operand || (pt.kind == Tok::Word && !isKeywordEnd(pt) && isOperatorWord(pt)))
            return r;
        alias = unquote(lt.text);
        return trim({r.b, prev + 1});
    }

    static bool isOperatorWord(const Token &t)
    {
        return t.is("and") || t.is("or") || t.is("not") || t.is("is") || t.is("like") ||
               t.is("in") || t.is("between") || t.is("then") || t.is("else") || t.is("when") ||
               t.is("case") || t.is("escape") || t.is("glob");
    }

    // "*" or "t.*"; a multiplication never ends with "*", so it does not match.
    bool isStar(Range r) const
    {
        return r.e > r.b && m_t[r.e - 1].kind == Tok::Op && m_t[r.e - 1].text == "*" &&
               (r.e - r.b == 1 || m_t[r.e - 2].kind == Tok::Dot);
    }

    // Checks run in order: parenthesised whole, CASE ... END, then a depth-0 operator scan. Any ||
    // makes the result a String; any other operator or operator word makes it unknown; otherwise +
    // - * / % operands give Float if one is Float, Integer if all are Integer, else unknown. With
    // a Integer, "a * 1.5" is Float.
    std::optional<ColumnType> typeOf(Range r)
    {
        r = trim(r);
        if (r.b >= r.e)
            return std::nullopt;
        // A parenthesised whole: a sub-select or a grouped expression.
        if (m_t[r.b].kind == Tok::LParen && matchingParen(m_t, r.b, r.e) == r.e - 1) {
            std::size_t first = nextMeaningful(m_t, r.b + 1, r.e - 1);
            if (first < r.e - 1 && (m_t[first].is("select") || m_t[first].is("with"))) {
                SelectHints h = query(r.b + 1, r.e - 1);
                return h.byPosition.empty() ? std::nullopt : h.byPosition.front();
            }
            return typeOf({r.b + 1, r.e - 1});
        }
        if (m_t[r.b].is("case") && m_t[r.e - 1].is("end"))
            return caseType(r);

        // Depth-0 operators (parentheses and CASE ... END nest).
        std::vector<Range> operands;
        bool concat = false, logical = false;
        std::size_t start = r.b;
        int caseDepth = 0;
        bool expectOperand = true;
        for (std::size_t i = r.b; i < r.e; ++i) {
            const Token &tk = m_t[i];
            if (tk.trivia())
                continue;
            if (tk.kind == Tok::LParen) {
                i = matchingParen(m_t, i, r.e);
                expectOperand = false;
                continue;
            }
            // A CASE inside a larger expression is counted so operators within it, like the > in
            // "x + CASE WHEN a > b THEN 1 END", are not taken as splits.
            if (tk.is("case"))
                ++caseDepth;
            else if (tk.is("end"))
                --caseDepth;
            if (caseDepth > 0) {
                expectOperand = false;
                continue;
            }
            if (tk.kind == Tok::Op) {
                if (tk.text == "||") {
                    concat = true;
                } else if (tk.text == "+" || tk.text == "-" || tk.text == "*" || tk.text == "/" ||
                           tk.text == "%") {
                    // An operator where an operand is expected is a sign, so "-1 + 2" splits only
                    // at "+".
                    if (!expectOperand) {
                        operands.push_back({start, i});
                        start = i + 1;
                    }
                } else {
                    logical = true;
                }
                expectOperand = true;
                continue;
            }
            if (tk.kind == Tok::Word && isOperatorWord(tk) && !tk.is("case")) {
                logical = true;
                expectOperand = true;
                continue;
            }
            expectOperand = false;
        }
        if (concat)
            return ColumnType{FieldType::String, 0};
        if (logical)
            return std::nullopt;
        if (!operands.empty()) {
            operands.push_back({start, r.e});
            bool allInt = true;
            for (Range o : operands) {
                std::optional<ColumnType> t = typeOf(o);
                if (t && t->type == FieldType::Float)
                    return ColumnType{FieldType::Float, 0};
                if (!t || t->type != FieldType::Integer)
                    allInt = false;
            }
            if (allInt)
                return ColumnType{FieldType::Integer, 0};
            return std::nullopt;
        }
        return termType(r);
    }

    // Results start after THEN or ELSE and end at the next WHEN, THEN, ELSE or the final END; the
    // first result with a known type wins, so "CASE WHEN a THEN NULL ELSE 2 END" is Integer.
    // Keywords of nested CASEs are skipped.
    std::optional<ColumnType> caseType(Range r)
    {
        int depth = 0;
        std::size_t resultStart = npos;
        std::optional<ColumnType> found;
        auto take = [&](std::size_t end) {
            if (resultStart != npos && !found)
                found = typeOf({resultStart, end});
            resultStart = npos;
        };
        for (std::size_t i = r.b; i < r.e; ++i) {
            const Token &tk = m_t[i];
            if (tk.kind == Tok::LParen) {
                i = matchingParen(m_t, i, r.e);
                continue;
            }
            if (tk.is("case")) {
                ++depth;
                if (depth > 1)
                    continue;
            } else if (tk.is("end")) {
                --depth;
                if (depth == 0)
                    take(i);
                continue;
            }
            if (depth != 1)
                continue;
            if (tk.is("when")) {
                take(i);
            } else if (tk.is("then") || tk.is("else")) {
                take(i);
                resultStart = i + 1;
            }
        }
        return found;
    }

    std::vector<Range> arguments(std::size_t open, std::size_t close) const
    {
        return split(open + 1, close);
    }

    std::optional<ColumnType> termType(Range r)
    {
        const Token &f = m_t[r.b];
        const bool single = r.e - r.b == 1;
        if (!single && f.kind == Tok::Op && (f.text == "-" || f.text == "+"))
            return typeOf({r.b + 1, r.e}); // unary sign
        if (single && f.kind == Tok::Number) {
            // Hex literals are checked first because E is a hex digit: 0x1E is Integer, 1E3 is
            // Float.
            bool hex = f.text.size() > 1 && (f.text[1] == 'x' || f.text[1] == 'X');
            bool real = !hex && f.text.find_first_of(".eE") != std::string_view::npos;
            return ColumnType{real ? FieldType::Float : FieldType::Integer, 0};
        }
        if (single && f.kind == Tok::String) {
            std::string_view body = f.text.substr(1, f.text.size() >= 2 ? f.text.size() - 2 : 0);
            int n = int(charCount(body));
            // The size is the body's character count as charCount measures it, minus one for each
            // doubled quote, since '' stands for one quote: 'it''s' gives 4.
            for (std::size_t p = body.find("''"); p != npos; p = body.find("''", p + 2))
                --n;
            return ColumnType{FieldType::String, n};
        }
        if (single && (f.is("true") || f.is("false")))
            return ColumnType{FieldType::Boolean, 0};
        if (single && f.is("current_date"))
            return ColumnType{FieldType::Date, 0};
        if (single && f.is("current_timestamp"))
            return ColumnType{FieldType::DateTime, 0};
        if (single && f.is("null"))
            return std::nullopt;

        // Column reference: name, or qualifier.name.
        bool column = true;
        // Accepts name, name.name and so on, alternating name and dot; with an odd length the last
        // name goes to the lookup, the qualifier is ignored, and an empty lookup gives unknown.
        for (std::size_t i = r.b; i < r.e; ++i) {
            const Token &tk = m_t[i];
            bool nameTok = tk.kind == Tok::Word || tk.kind == Tok::Quoted;
            bool expectName = ((i - r.b) % 2) == 0;
            if ((expectName && !nameTok) || (!expectName && tk.kind != Tok::Dot)) {
                column = false;
                break;
            }
        }
        if (column && (r.e - r.b) % 2 == 1)
            return m_lookup ? m_lookup(unquote(m_t[r.e - 1].text)) : std::nullopt;

        // Function call: name ( args ).
        if (f.kind != Tok::Word)
            return std::nullopt;
        std::size_t open = nextMeaningful(m_t, r.b + 1, r.e);
        // The call must span the whole range; "f(x) + 1" was already split by typeOf, so here ")"
        // must be the last token.
        if (open >= r.e || m_t[open].kind != Tok::LParen ||
            matchingParen(m_t, open, r.e) != r.e - 1)
            return std::nullopt;
        const std::size_t close = r.e - 1;
        std::vector<Range> args = arguments(open, close);
        auto argType = [&](std::size_t k) -> std::optional<ColumnType> {
            return k < args.size() ? typeOf(args[k]) : std::nullopt;
        };
        auto firstKnown = [&](std::size_t from) -> std::optional<ColumnType> {
            for (std::size_t k = from; k < args.size(); ++k) {
                if (auto t = typeOf(args[k]))
                    return t;
            }
            return std::nullopt;
        };
        if (f.is("count"))
            return ColumnType{FieldType::Integer, 0};
        // sum and abs keep an Integer or Float argument's type; total is always Float.
        if (f.is("sum") || f.is("total") || f.is("abs")) {
            auto t = argType(0);
            if (t && (t->type == FieldType::Integer || t->type == FieldType::Float))
                return ColumnType{f.is("total") ? FieldType::Float : t->type, 0};
            return f.is("total") ? std::optional(ColumnType{FieldType::Float, 0}) : std::nullopt;
        }
        if (f.is("avg"))
            return ColumnType{FieldType::Float, 0};
        // round(x) keeps an Integer argument Integer; with a digits argument, or any other
        // argument, it is Float.
        if (f.is("round")) {
            auto t = argType(0);
            if (t && t->type == FieldType::Integer && args.size() < 2)
                return t;
            return ColumnType{FieldType::Float, 0};
        }
        // These return the first argument whose type is known; iif starts at 1 to skip its
        // condition.
        if (f.is("min") || f.is("max") || f.is("coalesce") || f.is("ifnull") || f.is("nullif"))
            return firstKnown(0);
        if (f.is("iif"))
            return firstKnown(1);
        if (f.is("cast")) {
            // CAST ( x AS type ): the declared type after the depth-0 AS.
            for (std::size_t i = open + 1; i < close; ++i) {
                if (m_t[i].kind == Tok::LParen) {
                    i = matchingParen(m_t, i, close);
                    continue;
                }
                if (m_t[i].is("as")) {
                    std::string decl;
                    // Tokens after AS are concatenated, so VARCHAR(20) reaches typeFromDecl as
                    // String of size 20.
                    for (std::size_t k = i + 1; k < close; ++k)
                        decl += m_t[k].text;
                    return typeFromDecl(decl);
                }
            }
            return std::nullopt;
        }
        if (f.is("extract") || f.is("length") || f.is("char_length") || f.is("character_length") ||
            f.is("position") || f.is("instr"))
            return ColumnType{FieldType::Integer, 0};
        if (f.is("upper") || f.is("lower") || f.is("trim") || f.is("ltrim") || f.is("rtrim") ||
            f.is("substring") || f.is("substr") || f.is("replace") || f.is("lpad") ||
            f.is("rpad")) {
            auto t = argType(0);
            // The first argument's size is kept only when it is a String; otherwise 0.
            int size = t && t->type == FieldType::String ? t->size : 0;
            return ColumnType{FieldType::String, size};
        }
        if (f.is("strftime") || f.is("printf") || f.is("format") || f.is("time"))
            return ColumnType{FieldType::String, 0};
        if (f.is("date"))
            return ColumnType{FieldType::Date, 0};
        if (f.is("datetime"))
            return ColumnType{FieldType::DateTime, 0};
        return std::nullopt;
    }

    const std::vector<Token> &m_t;
    const ColumnLookup &m_lookup;
};

bool contains(const std::string &s, std::string_view what)
{
    return s.find(what) != std::string::npos;
}

} // namespace

std::optional<ColumnType> typeFromDecl(std::string_view decl)
{
    // Matching is by substring on the upper-cased text, and order settles overlaps: BOOL before
    // INT, TIMESTAMP and DATETIME before DATE. VARCHAR(40) is String 40, TEXT String 0,
    // NUMERIC(10,2) Float, and text matching none is unknown.
    const std::string d = upperAscii(decl);
    if (d.empty())
        return std::nullopt;
    auto sizeInParens = [&]() {
        std::size_t p = d.find('(');
        // atoi reads the digits right after the first "(" and stops at "," or ")", so CHAR(10)
        // gives 10 and no parenthesis gives 0.
        return p == std::string::npos ? 0 : std::atoi(d.c_str() + p + 1);
    };
    if (contains(d, "BOOL"))
        return ColumnType{FieldType::Boolean, 0};
    if (contains(d, "INT"))
        return ColumnType{FieldType::Integer, 0};
    if (contains(d, "CHAR") || contains(d, "TEXT") || contains(d, "CLOB"))
        return ColumnType{FieldType::String, contains(d, "CHAR") ? sizeInParens() : 0};
    if (contains(d, "BLOB"))
        return ColumnType{FieldType::Blob, 0};
    if (contains(d, "TIMESTAMP") || contains(d, "DATETIME"))
        return ColumnType{FieldType::DateTime, 0};
    if (contains(d, "DATE"))
        return ColumnType{FieldType::Date, 0};
    if (contains(d, "DOUB") || contains(d, "REAL") || contains(d, "FLOA") ||
        contains(d, "NUMERIC") || contains(d, "DECIMAL"))
        return ColumnType{FieldType::Float, 0};
    return std::nullopt;
}

std::optional<ColumnType> SelectHints::forColumn(std::size_t index, std::string_view name) const
{
    // By position when no star was seen, with an index past the list giving unknown; otherwise by
    // alias, compared ASCII case-insensitively after a quick length check.
    if (positional)
        return index < byPosition.size() ? byPosition[index] : std::nullopt;
    for (const auto &[alias, type] : byAlias) {
        if (alias.size() == name.size() && upperAscii(alias) == upperAscii(name))
            return type;
    }
    return std::nullopt;
}

SelectHints selectTypeHints(std::string_view sql, const ColumnLookup &lookup)
{
    const std::vector<Token> t = tokenize(sql);
    // Typer holds references to the tokens and lookup, both alive for this call.
    return Typer(t, lookup).query(0, t.size());
}

} // namespace srv::sql
