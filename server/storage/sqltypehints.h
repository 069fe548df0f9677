#pragma once
// Field types for result columns that SQLite cannot name (expressions, sub-selects, UNION
// branches starting with Null): read from the select list the way a strictly typed engine
// would type it. Pure text work; the caller supplies the types of table columns.
#include "protocol/dataset.h"
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace srv::sql {

struct ColumnType {
    proto::FieldType type = proto::FieldType::String;
    int size = 0;
};

// "INTEGER" -> integer, "DOUBLE"/"REAL"/"FLOAT"/"NUMERIC" -> float, "VARCHAR(n)"/"CHAR(n)"
// -> string of n, "TEXT" -> string, "BOOLEAN", "DATE", "TIMESTAMP", "BLOB"; nullopt otherwise.
std::optional<ColumnType> typeFromDecl(std::string_view decl);

// Type of a table column by its (unqualified) name, nullopt when unknown or ambiguous.
using ColumnLookup = std::function<std::optional<ColumnType>(std::string_view name)>;

struct SelectHints {
    // One entry per select item of the first branch (types merged over UNION branches);
    // only meaningful when `positional` (no `*` in the list).
    std::vector<std::optional<ColumnType>> byPosition;
    bool positional = true;
    // Aliased items, for lists with a `*` that makes positions unknown.
    std::vector<std::pair<std::string, ColumnType>> byAlias;

    std::optional<ColumnType> forColumn(std::size_t index, std::string_view name) const;
};

SelectHints selectTypeHints(std::string_view sql, const ColumnLookup &lookup);

} // namespace srv::sql
