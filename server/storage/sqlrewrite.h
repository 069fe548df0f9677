#pragma once
// SELECT texts composed by the client in the strict engine's dialect, made runnable on SQLite.
// Pure text work (no database), so the rules can be checked one by one.
#include "server/storage/sqltypehints.h"
#include <string>
#include <string_view>

namespace srv::sql {

inline constexpr const char *kOnlyOneSelect = "Somente uma instrução SELECT é permitida.";

struct ClientSelect {
    std::string sql;   // the text to hand to SQLite
    std::string error; // not empty: the text is refused, and this says why (for the user)
};

// Accepts exactly one SELECT (or WITH ... SELECT) statement, trailing blanks, comments and
// semicolons allowed. Outside string literals it turns EXTRACT(part FROM x), CAST(x AS DATE |
// TIMESTAMP | TIME | NUMERIC/DECIMAL), SUBSTRING(x FROM a FOR b), POSITION(a IN b),
// CHAR_LENGTH, CURRENT_DATE/TIME/TIMESTAMP, SELECT FIRST n SKIP m and ROWS m TO n into
// SQLite's forms; an unaliased select item rewritten that way keeps the name the strict
// engine gives it ("EXTRACT", "CAST", ...). A single SELECT with GROUP BY and no ORDER BY
// gets an ORDER BY on its grouping expressions, so grouped rows come in ascending order.
ClientSelect rewriteClientSelect(std::string_view text);

// Appends "COLLATE `collation`" to the terms of every ORDER BY and GROUP BY in the text
// (sub-selects, window and aggregate orders included), so that texts sort and group by the
// language's rules. Terms that already name a collation are left alone, and so are columns
// `lookup` knows as not text (numbers and dates keep their indexes' order).
std::string collateTextTerms(std::string_view sql, std::string_view collation,
                             const ColumnLookup &lookup);

} // namespace srv::sql
