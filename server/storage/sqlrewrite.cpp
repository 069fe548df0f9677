/*
 * Turns client SELECT texts in the strict engine's dialect into SQLite syntax, and marks ORDER BY
 * and GROUP BY terms for a text collation, working only on the token vector from tokenize.
 * rewriteClientSelect checks that the text holds one statement and bounds parenthesis nesting,
 * then hands the meaningful token range to Rewriter. Rewriter::emitRange walks the tokens once,
 * recursing into each parenthesised group and appending to one shared buffer, m_out; sub() borrows
 * the tail of that buffer to render pieces such as function arguments. A prior depth-0 scan
 * records clause positions, so an ORDER BY and a LIMIT can be spliced in after emission.
 * collateTextTerms runs TermCollator to collect token indexes, then copies the tokens and adds a
 * COLLATE after each marked one.
 */
#include "server/storage/sqlrewrite.h"

#include "server/storage/sqllexer.h"

#include <algorithm>
#include <cstdlib>

namespace srv::sql {

namespace {

// Largest parenthesis depth rewriteClientSelect accepts; emitRange recurses once per level, so
// this also bounds its recursion.
constexpr int kMaxNesting = 100;

// What a depth-0 scan of one query range finds.
struct QueryShape {
    // Set by a depth-0 UNION, INTERSECT or EXCEPT; it turns off the FIRST/SKIP conversion and the
    // added ORDER BY.
    bool compound = false;
    bool hasOrderBy = false;
    std::size_t groupListBegin = npos; // first token of the GROUP BY list
    std::size_t groupListEnd = npos;   // one past its last meaningful token
    std::size_t limitAt = npos;        // LIMIT or ROWS keyword
};

// Keeps a reference to the token vector, whose string_views point into the caller's text, so both
// must outlive the Rewriter; run moves m_out out, so it is meant to be called once.
class Rewriter {
public:
    explicit Rewriter(const std::vector<Token> &t) : m_t(t) {}

    // Only the outermost call passes top=true, which is what allows the ORDER BY on the grouping
    // list to be appended.
    std::string run(std::size_t b, std::size_t e)
    {
        emitRange(b, e, true, true);
        return std::move(m_out);
    }

private:
    // ItemStart means the next meaningful token begins a select item (just after SELECT or a list
    // comma), InItem means one has begun, and Outside means the select list has ended; this is how
    // an unaliased rewritten item is recognised.
    enum class ItemState { Outside, ItemStart, InItem };

    // ROWS is a row-limit clause only when a number or parameter follows it, so "ROWS 5" matches
    // while a window frame's "ROWS BETWEEN ..." or a column named rows does not.
    bool isRowsClause(std::size_t i, std::size_t e) const
    {
        if (!m_t[i].is("rows"))
            return false;
        std::size_t n = nextMeaningful(m_t, i + 1, e);
        return n < e && (m_t[n].kind == Tok::Number || m_t[n].kind == Tok::Param);
    }

    // Parenthesised groups are skipped whole, so clauses of sub-selects never count here. For
    // "GROUP BY a, b HAVING x" the list begins at a and ends just past b; trailing blanks before
    // HAVING stay outside it.
    QueryShape scan(std::size_t b, std::size_t e) const
    {
        QueryShape s;
        std::size_t groupKw = npos;
        for (std::size_t i = b; i < e; ++i) {
            const Token &tk = m_t[i];
            if (tk.kind == Tok::LParen) {
                i = matchingParen(m_t, i, e);
                continue;
            }
            if (tk.kind != Tok::Word)
                continue;
            const bool endsGroupList = tk.is("having") || tk.is("window") || tk.is("order") ||
                                       tk.is("limit") || isRowsClause(i, e) || tk.is("union") ||
                                       tk.is("intersect") || tk.is("except");
            // The list is closed only once; searching back no further than its first token leaves
            // out blanks, and an empty list gets an end equal to its begin, which later suppresses
            // the ORDER BY.
            if (groupKw != npos && s.groupListEnd == npos && endsGroupList) {
                std::size_t last = prevMeaningful(m_t, i, s.groupListBegin);
                s.groupListEnd = last == npos ? s.groupListBegin : last + 1;
            }
            if (tk.is("union") || tk.is("intersect") || tk.is("except")) {
                s.compound = true;
            } else if (tk.is("group") || tk.is("order")) {
                std::size_t by = nextMeaningful(m_t, i + 1, e);
                if (by < e && m_t[by].is("by")) {
                    if (tk.is("order")) {
                        s.hasOrderBy = true;
                    } else if (groupKw == npos) {
                        groupKw = i;
                        s.groupListBegin = nextMeaningful(m_t, by + 1, e);
                    }
                }
            } else if ((tk.is("limit") || isRowsClause(i, e)) && s.limitAt == npos) {
                s.limitAt = i;
            }
        }
        // No ending keyword came after the GROUP BY list, so the list runs to the end of the
        // range.
        if (groupKw != npos && s.groupListEnd == npos) {
            std::size_t last = prevMeaningful(m_t, e, s.groupListBegin);
            s.groupListEnd = last == npos ? s.groupListBegin : last + 1;
        }
        return s;
    }

    // Emits [b, e) into a string of its own.
    std::string sub(std::size_t b, std::size_t e, bool query = false)
    {
        // Emitting onto the end of m_out and cutting that tail off again lets nested rewrites
        // share one buffer; offsets recorded before mark by an enclosing emitRange stay valid
        // because the buffer is restored to its earlier length.
        const std::size_t mark = m_out.size();
        emitRange(b, e, query, false);
        std::string r = m_out.substr(mark);
        m_out.resize(mark);
        return r;
    }

    // Index of the first depth-0 keyword `word` in [b, e), or npos.
    std::size_t findWord(std::size_t b, std::size_t e, std::string_view word) const
    {
        // Parenthesised groups are skipped, so in SUBSTRING((SELECT a FROM t) FROM 2) the second
        // FROM is the one found.
        for (std::size_t i = b; i < e; ++i) {
            if (m_t[i].kind == Tok::LParen)
                i = matchingParen(m_t, i, e);
            else if (m_t[i].is(word))
                return i;
        }
        return npos;
    }

    // Copies tokens verbatim, with no rewriting; used for the type names after AS.
    std::string rangeText(std::size_t b, std::size_t e) const
    {
        std::string r;
        for (std::size_t i = b; i < e; ++i)
            r += m_t[i].text;
        return r;
    }

    // Rewrites the function-like construct starting at word `i`, if it is one. On success
    // returns the index past it and sets `replacement`.
    std::size_t rewriteConstruct(std::size_t i, std::size_t e, std::string &replacement)
    {
        const Token &w = m_t[i];
        // The look-back runs over the whole token vector, not only the current range.
        std::size_t prev = prevMeaningful(m_t, i, 0);
        if (prev != npos && m_t[prev].kind == Tok::Dot)
            return npos; // a qualified column that happens to carry the name
        // These three are bare keywords with no parentheses; CURRENT_DATE becomes date('now',
        // 'localtime'), so the result is local time rather than SQLite's UTC.
        if (w.is("current_date") || w.is("current_time") || w.is("current_timestamp")) {
            const char *fn = w.is("current_date")   ? "date"
                             : w.is("current_time") ? "time"
                                                    : "datetime";
            replacement = std::string(fn) + "('now', 'localtime')";
            return i + 1;
        }
        // Every other construct needs "(" as its next meaningful token; otherwise, or when that
        // group has no closing parenthesis, the word is copied as it stands.
        std::size_t open = nextMeaningful(m_t, i + 1, e);
        if (open >= e || m_t[open].kind != Tok::LParen)
            return npos;
        std::size_t close = matchingParen(m_t, open, e);
        if (close >= e)
            return npos;
        const std::size_t in = open + 1;

        // EXTRACT(MONTH FROM d) becomes CAST(strftime('%m', d) AS INTEGER); any part not in the
        // list below returns npos and the text is left unchanged.
        if (w.is("extract")) {
            std::size_t part = nextMeaningful(m_t, in, close);
            std::size_t from = part < close ? nextMeaningful(m_t, part + 1, close) : close;
            if (part >= close || from >= close || !m_t[from].is("from"))
                return npos;
            const Token &p = m_t[part];
            const char *fmt = p.is("year")      ? "%Y"
                              : p.is("month")   ? "%m"
                              : p.is("day")     ? "%d"
                              : p.is("hour")    ? "%H"
                              : p.is("minute")  ? "%M"
                              : p.is("second")  ? "%S"
                              : p.is("weekday") ? "%w"
                              : p.is("yearday") ? "%j"
                                                : nullptr;
            if (!fmt)
                return npos;
            // The operand goes through sub, so constructs nested in it are rewritten too.
            replacement = std::string("CAST(strftime('") + fmt + "', " + sub(from + 1, close) +
                          ") AS INTEGER)";
            if (p.is("yearday"))
                replacement = "(" + replacement + " - 1)"; // day 0 is the first of January
            return close + 1;
        }
        if (w.is("cast")) {
            // The depth-0 search means an AS inside a nested group in x is not taken as the type
            // separator.
            std::size_t as = findWord(in, close, "as");
            if (as == npos)
                return npos;
            const std::string x = sub(in, as);
            std::size_t typeFirst = nextMeaningful(m_t, as + 1, close);
            if (typeFirst >= close)
                return npos;
            const Token &ty = m_t[typeFirst];
            if (ty.is("date")) {
                replacement = "date(" + x + ")";
            } else if (ty.is("timestamp")) {
                // Midnight stays a bare date, as stored, so text comparisons keep working
                // (x written once: nested casts must not multiply the text).
                replacement = "replace(datetime(" + x + "), ' 00:00:00', '')";
            } else if (ty.is("time")) {
                replacement = "time(" + x + ")";
            } else if (ty.is("numeric") || ty.is("decimal")) {
                replacement = "CAST(" + x + " AS REAL)";
            } else {
                // Any other type is copied verbatim, e.g. CAST(x AS VARCHAR(20)) keeps
                // VARCHAR(20).
                replacement = "CAST(" + x + " AS " + rangeText(typeFirst, close) + ")";
            }
            return close + 1;
        }
        // SUBSTRING(s FROM 2 FOR 3) becomes substr(s, 2, 3), and without FOR, substr(s, 2).
        if (w.is("substring")) {
            std::size_t from = findWord(in, close, "from");
            if (from == npos)
                return npos;
            std::size_t forKw = findWord(from + 1, close, "for");
            replacement =
                "substr(" + sub(in, from) + ", " + sub(from + 1, forKw == npos ? close : forKw);
            if (forKw != npos)
                replacement += ", " + sub(forKw + 1, close);
            replacement += ")";
            return close + 1;
        }
        // The operands swap places, since instr takes the searched text first: POSITION(a IN b)
        // becomes instr(b, a).
        if (w.is("position")) {
            std::size_t inKw = findWord(in, close, "in");
            if (inKw == npos)
                return npos;
            replacement = "instr(" + sub(inKw + 1, close) + ", " + sub(in, inKw) + ")";
            return close + 1;
        }
        if (w.is("char_length") || w.is("character_length")) {
            replacement = "length(" + sub(in, close) + ")";
            return close + 1;
        }
        return npos;
    }

    // Reads a FIRST/SKIP argument at `i`: a number, a parameter or a parenthesised group.
    std::size_t limitArgument(std::size_t i, std::size_t e, std::string &text)
    {
        if (i >= e)
            return npos;
        if (m_t[i].kind == Tok::Number || m_t[i].kind == Tok::Param) {
            text = m_t[i].text;
            return i + 1;
        }
        if (m_t[i].kind == Tok::LParen) {
            std::size_t close = matchingParen(m_t, i, e);
            if (close >= e)
                return npos;
            text = "(" + sub(i + 1, close) + ")";
            return close + 1;
        }
        return npos;
    }

    // ROWS m [TO n] -> LIMIT/OFFSET. Returns the index past the clause.
    std::size_t rowsClause(std::size_t i, std::size_t e, std::string &replacement)
    {
        // Callers check isRowsClause first, so a is a number or parameter here.
        std::size_t a = nextMeaningful(m_t, i + 1, e);
        std::string m = std::string(m_t[a].text);
        std::size_t to = nextMeaningful(m_t, a + 1, e);
        if (to < e && m_t[to].is("to")) {
            std::size_t b = nextMeaningful(m_t, to + 1, e);
            if (b < e && (m_t[b].kind == Tok::Number || m_t[b].kind == Tok::Param)) {
                std::string n(m_t[b].text);
                // ROWS 3 TO 7 gives LIMIT (7) - (3) + 1 OFFSET (3) - 1, that is LIMIT 5 OFFSET 2,
                // rows 3 through 7; the parentheses keep parameters and signs whole.
                replacement = "LIMIT (" + n + ") - (" + m + ") + 1 OFFSET (" + m + ") - 1";
                return b + 1;
            }
        }
        // With no TO, ROWS 10 becomes LIMIT 10.
        replacement = "LIMIT " + m;
        return a + 1;
    }

    // query says whether [b, e) is a SELECT body; only then are depth-0 words read as clauses and
    // scan run. Otherwise shape keeps its npos indexes, which never equal any i, so none of the
    // position checks fire.
    void emitRange(std::size_t b, std::size_t e, bool query, bool top)
    {
        QueryShape shape;
        if (query)
            shape = scan(b, e);
        // Offsets into m_out rather than token indexes, because earlier text may already have been
        // rewritten to a different length.
        std::size_t limitOut = npos, groupOutBegin = npos, groupOutEnd = npos;
        std::string pendingLimit;
        ItemState item = ItemState::Outside;

        for (std::size_t i = b; i < e;) {
            if (i == shape.groupListBegin)
                groupOutBegin = m_out.size();
            if (i == shape.groupListEnd)
                groupOutEnd = m_out.size();
            if (i == shape.limitAt)
                limitOut = m_out.size();
            const Token &tk = m_t[i];

            // Every group is recursed into, but only one starting with SELECT or WITH is treated
            // as a query, so "(a + b)" gets construct rewrites and no clause handling. The closing
            // parenthesis is written only when a matching one lies in range.
            if (tk.kind == Tok::LParen) {
                std::size_t close = matchingParen(m_t, i, e);
                std::size_t first = nextMeaningful(m_t, i + 1, close);
                bool subQuery = first < close && (m_t[first].is("select") || m_t[first].is("with"));
                m_out += '(';
                emitRange(i + 1, close, subQuery, false);
                if (close < e)
                    m_out += ')';
                i = close + 1;
                // An item that opens with a parenthesis is no longer a bare construct, so it gets
                // no added alias.
                if (item == ItemState::ItemStart)
                    item = ItemState::InItem;
                continue;
            }
            // Commas separate items only while inside a select list; in FROM and later clauses
            // item is Outside and commas are copied plainly.
            if (query && tk.kind == Tok::Comma && item != ItemState::Outside) {
                item = ItemState::ItemStart;
                m_out += tk.text;
                ++i;
                continue;
            }
            // Non-words, and every word outside a query body, still get construct rewrites but no
            // clause handling.
            if (tk.kind != Tok::Word || !query) {
                if (tk.kind == Tok::Word) {
                    std::string repl;
                    std::size_t next = rewriteConstruct(i, e, repl);
                    if (next != npos) {
                        m_out += repl;
                        i = next;
                        continue;
                    }
                }
                m_out += tk.text;
                if (!tk.trivia() && item == ItemState::ItemStart)
                    item = ItemState::InItem;
                ++i;
                continue;
            }

            // A word at depth 0 of a query.
            if (tk.is("select")) {
                m_out += tk.text;
                ++i;
                item = ItemState::ItemStart;
                // SELECT FIRST 10 SKIP 20 a FROM t becomes SELECT a FROM t, then a new line with
                // LIMIT 10 OFFSET 20. SKIP alone gives LIMIT -1, which SQLite reads as no limit,
                // because OFFSET needs a LIMIT before it. The keywords and their arguments are
                // dropped by moving i past them.
                if (!shape.compound) {
                    // SELECT FIRST n SKIP m (the strict engine's row limits).
                    std::size_t j = nextMeaningful(m_t, i, e), k;
                    std::string first, skip;
                    if (j < e && m_t[j].is("first") &&
                        (k = limitArgument(nextMeaningful(m_t, j + 1, e), e, first)) != npos) {
                        // Both indexes move past FIRST's argument so SKIP is looked for after it.
                        i = j = k;
                        j = nextMeaningful(m_t, j, e);
                    }
                    if (j < e && m_t[j].is("skip") &&
                        (k = limitArgument(nextMeaningful(m_t, j + 1, e), e, skip)) != npos) {
                        i = k;
                    }
                    if (!first.empty() || !skip.empty()) {
                        pendingLimit = "\nLIMIT " + (first.empty() ? std::string("-1") : first);
                        if (!skip.empty())
                            pendingLimit += " OFFSET " + skip;
                    }
                }
                continue;
            }
            // DISTINCT and ALL leave item at ItemStart, so the token after them still begins the
            // first item.
            if (tk.is("distinct") || tk.is("all")) {
                m_out += tk.text;
                ++i;
                continue;
            }
            // FROM and the compound words close the select list; the next SELECT opens a new one.
            if (tk.is("from") || tk.is("union") || tk.is("intersect") || tk.is("except"))
                item = ItemState::Outside;
            if (isRowsClause(i, e)) {
                std::string repl;
                i = rowsClause(i, e, repl);
                m_out += repl;
                continue;
            }
            std::string repl;
            std::size_t next = rewriteConstruct(i, e, repl);
            if (next != npos) {
                m_out += repl;
                // An unaliased select item that was rewritten keeps the strict engine's name.
                std::size_t after = nextMeaningful(m_t, next, e);
                // For "SELECT EXTRACT(YEAR FROM d) FROM t" this adds AS "EXTRACT"; an item that
                // goes on, as in "EXTRACT(...) + 1", or that carries its own alias, gets nothing.
                if (item == ItemState::ItemStart &&
                    (after >= e || m_t[after].kind == Tok::Comma || m_t[after].is("from")))
                    m_out += " AS \"" + upperAscii(tk.text) + "\"";
                item = ItemState::InItem;
                i = next;
                continue;
            }
            m_out += tk.text;
            if (item == ItemState::ItemStart)
                item = ItemState::InItem;
            ++i;
        }
        // A list that reaches the end of the range is never seen inside the loop, so its end
        // offset is taken here.
        if (shape.groupListEnd == e)
            groupOutEnd = m_out.size();

        // The ORDER BY text is cut from the output, so grouping expressions appear in rewritten
        // form, and it goes in front of any LIMIT. "GROUP BY a LIMIT 5" becomes "GROUP BY a ",
        // then a new line with ORDER BY a, then a new line with LIMIT 5.
        if (top && groupOutBegin != npos && groupOutEnd != npos && groupOutEnd > groupOutBegin &&
            !shape.hasOrderBy && !shape.compound) {
            std::string order =
                "\nORDER BY " + m_out.substr(groupOutBegin, groupOutEnd - groupOutBegin);
            if (limitOut == npos)
                m_out += order;
            else
                m_out.insert(limitOut, order + "\n");
        }
        // The FIRST/SKIP limit goes last, after any ORDER BY appended above.
        m_out += pendingLimit;
    }

    const std::vector<Token> &m_t;
    std::string m_out;
};

// Finds the terms of ORDER BY and GROUP BY lists that want the text collation.
class TermCollator {
public:
    // Tokens and lookup are held by reference and must outlive the collator.
    TermCollator(const std::vector<Token> &t, const ColumnLookup &lookup) : m_t(t), m_lookup(lookup)
    {}

    // Token indexes after which the collation goes, for the range [b, e) and what it nests.
    void mark(std::size_t b, std::size_t e, std::vector<std::size_t> &after) const
    {
        // Recursing into every parenthesised group covers sub-selects, window OVER clauses and
        // aggregate orders. For an ORDER BY, compoundColumns reads the same level's text before
        // it; a GROUP BY gets no columns, so markColumn never applies to it.
        for (std::size_t i = b; i < e; ++i) {
            const Token &tk = m_t[i];
            if (tk.kind == Tok::LParen) {
                const std::size_t close = matchingParen(m_t, i, e);
                mark(i + 1, close, after);
                i = close;
                continue;
            }
            if (!tk.is("order") && !tk.is("group"))
                continue;
            const std::size_t by = nextMeaningful(m_t, i + 1, e);
            if (by < e && m_t[by].is("by"))
                markList(by + 1, e, after, tk.is("order") ? compoundColumns(b, i) : Columns());
        }
    }

private:
    // A result column of a compound SELECT's first part: its tokens, and its AS (npos: none).
    struct Column {
        // begin is the token after SELECT (and DISTINCT/ALL) or after a comma; end is the
        // separating comma or ending keyword.
        std::size_t begin;
        std::size_t end;
        std::size_t as;
    };
    using Columns = std::vector<Column>;

    static bool compoundWord(const Token &t)
    {
        return t.is("union") || t.is("intersect") || t.is("except");
    }

    // When [b, orderBy) is a compound SELECT, the result columns of its first part (where
    // SQLite takes a column's collation from for the whole compound); nothing otherwise.
    Columns compoundColumns(std::size_t b, std::size_t orderBy) const
    {
        // "SELECT a AS x, b FROM t UNION SELECT ..." gives two columns, "a AS x" with as set and
        // "b" without; a VALUES before any SELECT, or the lack of a depth-0 compound word, gives
        // none.
        std::size_t select = npos;
        bool compound = false;
        for (std::size_t i = b; i < orderBy; ++i) {
            if (m_t[i].kind == Tok::LParen) {
                i = matchingParen(m_t, i, orderBy);
                continue;
            }
            if (select == npos && m_t[i].is("values"))
                return {}; // its first part has no named columns
            if (select == npos && m_t[i].is("select"))
                select = i;
            compound = compound || compoundWord(m_t[i]);
        }
        if (!compound || select == npos)
            return {};
        Columns columns;
        std::size_t i = nextMeaningful(m_t, select + 1, orderBy);
        if (i < orderBy && (m_t[i].is("distinct") || m_t[i].is("all")))
            ++i;
        Column c{i, npos, npos};
        for (; i < orderBy; ++i) {
            const Token &tk = m_t[i];
            if (tk.kind == Tok::LParen) {
                i = matchingParen(m_t, i, orderBy);
                continue;
            }
            if (tk.is("as") && c.as == npos)
                c.as = i;
            const bool last = tk.is("from") || tk.is("where") || tk.is("group") ||
                              tk.is("window") || compoundWord(tk);
            if (tk.kind == Tok::Comma || last) {
                c.end = i;
                columns.push_back(c);
                c = Column{i + 1, npos, npos};
            }
            if (last)
                break;
        }
        return columns;
    }

    // The compound's column an ORDER BY term names by its position or its AS name.
    const Column *namedColumn(const std::vector<std::size_t> &core, const Columns &columns) const
    {
        // The term must be one token: a number is a 1-based position (ORDER BY 2 names columns[1],
        // and 0 or out of range names none); a name is compared case-insensitively with the
        // column's AS name, quotes removed on both sides, so only aliased columns match by name.
        if (core.size() != 1 || columns.empty())
            return nullptr;
        const Token &term = m_t[core[0]];
        if (term.kind == Tok::Number) {
            const std::size_t n = std::size_t(std::atoi(std::string(term.text).c_str()));
            return n >= 1 && n <= columns.size() ? &columns[n - 1] : nullptr;
        }
        if (term.kind != Tok::Word && term.kind != Tok::Quoted)
            return nullptr;
        for (const Column &c : columns) {
            const std::size_t alias = c.as == npos ? npos : nextMeaningful(m_t, c.as + 1, c.end);
            if (alias < c.end && upperAscii(unquoted(m_t[alias])) == upperAscii(unquoted(term)))
                return &c;
        }
        return nullptr;
    }

    // The first and last characters are removed for any quoted token, whatever its quote style.
    static std::string_view unquoted(const Token &t)
    {
        std::string_view name = t.text;
        if (t.kind == Tok::Quoted && name.size() >= 2)
            name = name.substr(1, name.size() - 2);
        return name;
    }

    // In a compound SELECT with a UNION, INTERSECT or EXCEPT, a COLLATE in the ORDER BY makes
    // SQLite run the compound as a subquery and sort all of it; on the column of the first
    // part it keeps its merge of parts sorted on their own. Only a column with its own name
    // takes it there, so that no column's name changes. True when the term is dealt with.
    bool markColumn(const std::vector<std::size_t> &core, const Columns &columns,
                    std::vector<std::size_t> &after) const
    {
        const Column *c = namedColumn(core, columns);
        // A column without AS is left to markTerm on the ORDER BY term itself. Returning true even
        // when nothing is marked keeps that term free of a COLLATE.
        if (!c || c->as == npos)
            return false;
        std::vector<std::size_t> expression;
        for (std::size_t i = c->begin; i < c->as; ++i) {
            if (m_t[i].trivia())
                continue;
            if (m_t[i].is("collate"))
                return true; // the text's own choice
            expression.push_back(i);
            if (m_t[i].kind == Tok::LParen)
                i = matchingParen(m_t, i, c->as);
        }
        if (!expression.empty() && !notText(expression))
            after.push_back(prevMeaningful(m_t, c->as, c->begin));
        return true;
    }

    // The frame words rows, range and groups end an OVER(... ORDER BY ...) list, and the clause
    // words end a statement's list.
    static bool endsList(const Token &t)
    {
        return t.kind == Tok::Semicolon ||
               (t.kind == Tok::Word &&
                (t.is("having") || t.is("window") || t.is("order") || t.is("limit") ||
                 t.is("offset") || t.is("union") || t.is("intersect") || t.is("except") ||
                 t.is("rows") || t.is("range") || t.is("groups")));
    }

    void markList(std::size_t b, std::size_t e, std::vector<std::size_t> &after,
                  const Columns &columns) const
    {
        std::size_t termBegin = b;
        // The loop stops only once a term ending at e or at an ending keyword has been handled;
        // each depth-0 comma starts a new term.
        for (std::size_t i = b;; ++i) {
            if (i < e && m_t[i].kind == Tok::LParen) {
                i = matchingParen(m_t, i, e);
                if (i < e)
                    continue;
            }
            if (i >= e || m_t[i].kind == Tok::Comma || endsList(m_t[i])) {
                markTerm(termBegin, std::min(i, e), after, columns);
                if (i >= e || m_t[i].kind != Tok::Comma)
                    return;
                termBegin = i + 1;
            }
        }
    }

    void markTerm(std::size_t b, std::size_t e, std::vector<std::size_t> &after,
                  const Columns &columns) const
    {
        // Nested groups collapse to their "(" index, so f(x) contributes only two entries, f and
        // "(".
        std::vector<std::size_t> core; // meaningful depth-0 tokens of the expression
        for (std::size_t i = b; i < e; ++i) {
            if (m_t[i].trivia())
                continue;
            if (m_t[i].is("collate"))
                return;
            core.push_back(i);
            if (m_t[i].kind == Tok::LParen)
                i = matchingParen(m_t, i, e);
        }
        // NULLS FIRST/LAST and then ASC/DESC are removed so the collation lands right after the
        // expression: "name DESC NULLS LAST" becomes "name COLLATE c DESC NULLS LAST".
        if (core.size() >= 2 && m_t[core[core.size() - 2]].is("nulls") &&
            (m_t[core.back()].is("first") || m_t[core.back()].is("last")))
            core.resize(core.size() - 2);
        if (!core.empty() && (m_t[core.back()].is("asc") || m_t[core.back()].is("desc")))
            core.pop_back();
        if (markColumn(core, columns, after))
            return;
        if (core.empty() || notText(core))
            return;
        std::size_t last = core.back();
        // For "lower(name)" core ends at "(", so the mark is moved to its ")".
        if (m_t[last].kind == Tok::LParen)
            last = matchingParen(m_t, last, e);
        after.push_back(last);
    }

    // A plain column (qualified or not) whose declared type is not text.
    bool notText(const std::vector<std::size_t> &core) const
    {
        // Only names joined by dots, such as price or t.price, are checked. An odd count is needed
        // for name.name; lookup uses the last name, and any expression, or a column the lookup
        // does not know, counts as text.
        for (std::size_t k = 0; k < core.size(); ++k) {
            const Tok want = k % 2 ? Tok::Dot : Tok::Word;
            const Tok kind = m_t[core[k]].kind;
            if (kind != want && !(want == Tok::Word && kind == Tok::Quoted))
                return false;
        }
        if (core.size() % 2 == 0)
            return false;
        const auto type = m_lookup(unquoted(m_t[core.back()]));
        return type && type->type != proto::FieldType::String;
    }

    const std::vector<Token> &m_t;
    const ColumnLookup &m_lookup;
};

} // namespace

std::string collateTextTerms(std::string_view sql, std::string_view collation,
                             const ColumnLookup &lookup)
{
    const std::vector<Token> t = tokenize(sql);
    std::vector<std::size_t> after;
    // Indexes come in traversal order, and a compound column named by two terms appears twice,
    // hence the sort and dedupe below.
    TermCollator(t, lookup).mark(0, t.size(), after);
    if (after.empty())
        return std::string(sql);
    std::sort(after.begin(), after.end());
    // Two terms may name one compound column.
    after.erase(std::unique(after.begin(), after.end()), after.end());
    std::string out;
    // Each mark adds " COLLATE " (nine characters) plus the collation name.
    out.reserve(sql.size() + after.size() * (collation.size() + 9));
    std::size_t next = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        out += t[i].text;
        if (next < after.size() && after[next] == i) {
            out += " COLLATE ";
            out += collation;
            ++next;
        }
    }
    return out;
}

ClientSelect rewriteClientSelect(std::string_view text)
{
    const std::vector<Token> t = tokenize(text);
    std::size_t first = nextMeaningful(t, 0, t.size());
    // Anything not opening with SELECT or WITH is refused with the one-statement message.
    if (first >= t.size() || !(t[first].is("select") || t[first].is("with")))
        return {{}, kOnlyOneSelect};
    // Only blanks, comments and semicolons may follow the first semicolon.
    std::size_t end = t.size();
    // end is set by the first semicolon only; later ones are left to the check that follows.
    for (std::size_t i = first; i < t.size(); ++i) {
        if (t[i].kind != Tok::Semicolon)
            continue;
        if (end == t.size())
            end = i;
    }
    for (std::size_t i = end; i < t.size(); ++i) {
        if (!t[i].trivia() && t[i].kind != Tok::Semicolon)
            return {{}, kOnlyOneSelect};
    }
    // t[first] is meaningful, so this search always finds a token; end becomes one past the last
    // meaningful token, which keeps trailing blanks and comments out of the rewrite.
    end = prevMeaningful(t, end, first) + 1;
    // Report texts nest a few levels; a bound keeps the text work linear for any input.
    int depth = 0;
    // Depth is counted on the raw tokens, strings and comments being single tokens, and the text
    // is refused with a user message as soon as it exceeds kMaxNesting.
    for (std::size_t i = first; i < end; ++i) {
        if (t[i].kind == Tok::LParen && ++depth > kMaxNesting)
            return {{}, "Erro na instrução SQL: parênteses aninhados demais."};
        if (t[i].kind == Tok::RParen)
            --depth;
    }
    return {Rewriter(t).run(first, end), {}};
}

} // namespace srv::sql
