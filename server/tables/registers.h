#pragma once
// Helpers shared by the registers (groups, cost centres, suppliers, employees) and the
// materials: column declarations, filter parsing, one-row saves that touch only the columns
// they own, and the reference checks that keep deletions from leaving dangling keys.
#include "server/codehandlers.h"
#include "server/textparsing.h"
#include <optional>
#include <string>
#include <vector>

namespace srv::reg {

// Column declarations following the database conventions.
ColumnDef keyColumn(const std::string &name);
ColumnDef textColumn(const std::string &name, int size);
ColumnDef boolColumn(const std::string &name);
ColumnDef intColumn(const std::string &name);
ColumnDef doubleColumn(const std::string &name);
ColumnDef stampColumn(const std::string &name); // nullable TIMESTAMP (soft-delete mark)
ColumnDef blobColumn(const std::string &name);

// A LIKE pattern matching texts that begin with `prefix`; use with ESCAPE '\'.
std::string likePrefix(const std::string &prefix);

bool columnExists(Connection &db, const std::string &table, const std::string &column);

// A column of another table that holds our key. Rows whose `liveColumn` (the soft-delete
// mark, when given and present) is set do not count. Checks on tables or columns that do not
// exist (yet) are skipped.
struct RefCheck {
    std::string table;
    std::string column;
    std::string liveColumn;
    std::string message; // the refusal
};
void refuseIfReferenced(Connection &db, const std::vector<RefCheck> &checks, long long key);

// One row saved into `table`: key null or 0 inserts with max + 1; otherwise updates the row
// with that key. Only `owned` columns are written, and on an update only those the dataset
// carries: every other column keeps its stored value. Nulls become '' / false / 0.
struct SaveDef {
    std::string table;
    std::string key;
    std::vector<ColumnDef> owned;
    std::string softDelete; // "" when rows are deleted for good
    std::string notFound;   // refusal for an edit of a row that is gone
};
struct Saved {
    long long key = 0;
    bool inserted = false;
};
// The single row of a "Grava"; refuses an empty or many-row dataset.
std::size_t singleRow(const proto::Dataset &ds);
Saved saveRow(Connection &db, const SaveDef &alvo, const proto::Dataset &ds, std::size_t row);

// The stored value a dataset value becomes in a column of this declared type.
proto::Value normalised(const ColumnDef &col, const proto::Value &v);

// One text column of the row with that key ('' when there is none).
std::string textOf(Connection &db, const std::string &table, const std::string &column,
                   const std::string &key, long long value);

// True when the row exists and, for soft-deleted tables, is live.
bool liveRowExists(Connection &db, const std::string &table, const std::string &key,
                   const std::string &softDelete, long long value);

} // namespace srv::reg
