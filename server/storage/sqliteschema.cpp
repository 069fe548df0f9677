// Schema upkeep and the column types that type expression results.
#include "server/storage/sqliteconnection.h"
#include "server/storage/sqlrewrite.h"
#include "server/storage/textcollation.h"

#include "server/storage/sqllexer.h"

#include <algorithm>

namespace srv {

namespace {

// Wraps a name in double quotes and doubles any quote inside, e.g. a"b becomes "a""b".
std::string quoteName(std::string_view name)
{
    std::string r = "\"";
    for (char c : name) {
        if (c == '"')
            r += '"';
        r += c;
    }
    return r + "\"";
}

std::string columnSql(const ColumnDef &c, bool inlinePrimaryKey)
{
    std::string s = quoteName(c.name) + " " + c.declType;
    // Set only when the table has exactly one key column; several keys become a table constraint
    // instead.
    if (inlinePrimaryKey)
        s += " PRIMARY KEY";
    if (c.notNull)
        s += " NOT NULL";
    if (!c.defaultSql.empty())
        s += " DEFAULT " + c.defaultSql;
    return s;
}

std::string createTableSql(const TableDef &t)
{
    // Key columns in declaration order; that order becomes the order of a composite PRIMARY KEY.
    std::vector<const ColumnDef *> keys;
    for (const ColumnDef &c : t.columns) {
        if (c.primaryKey)
            keys.push_back(&c);
    }
    std::string s = "CREATE TABLE IF NOT EXISTS " + quoteName(t.name) + " (";
    bool first = true;
    for (const ColumnDef &c : t.columns) {
        s += first ? "\n  " : ",\n  ";
        // Compared by address, so only that very column gets the inline key.
        s += columnSql(c, keys.size() == 1 && keys.front() == &c);
        first = false;
    }
    if (keys.size() > 1) {
        s += ",\n  PRIMARY KEY (";
        for (std::size_t i = 0; i < keys.size(); ++i)
            s += (i ? ", " : "") + quoteName(keys[i]->name);
        s += ")";
    }
    // extraSql is appended unchanged as the last item inside the parentheses.
    if (!t.extraSql.empty())
        s += ",\n  " + t.extraSql;
    return s + "\n)";
}

} // namespace

void SqliteConnection::ensureSchema(const std::vector<TableDef> &tables)
{
    // All tables, columns and indexes change in one transaction; a throw leaves before commit().
    Transaction tx(*this);
    for (const TableDef &t : tables) {
        proto::Dataset existing = query("SELECT name FROM pragma_table_info(?)", {t.name});
        if (existing.rows.empty()) {
            exec(createTableSql(t));
        } else {
            std::vector<std::string> have;
            for (const auto &row : existing.rows)
                have.push_back(sql::upperAscii(row[0].get<std::string>()));
            for (const ColumnDef &c : t.columns) {
                // Matched by name, ignoring ASCII case. Existing columns are never altered or
                // dropped, and columns the definition no longer lists stay.
                if (std::find(have.begin(), have.end(), sql::upperAscii(c.name)) != have.end())
                    continue;
                // ADD COLUMN cannot add a primary key, so a missing key column stops the whole
                // update.
                if (c.primaryKey)
                    throw DbError("cannot add primary key column " + c.name + " to " + t.name);
                exec("ALTER TABLE " + quoteName(t.name) + " ADD COLUMN " + columnSql(c, false));
            }
        }
        for (const IndexDef &ix : t.indexes) {
            exec("CREATE INDEX IF NOT EXISTS " + quoteName(ix.name) + " ON " + quoteName(t.name) +
                 " (" + ix.columns + ")");
        }
    }
    tx.commit();
    // Statements prepared against the old schema re-prepare themselves; the column types
    // used for typing are read again on the next query.
    m_schemaVersion = -1;
}

void SqliteConnection::refreshColumnTypes()
{
    // Every user table's columns go into one map keyed by upper-case name. A name is typed only
    // while every table that declares it agrees on type and size.
    m_columnTypes.clear();
    sqlite3_stmt *st = nullptr;
    const char *sql =
        "SELECT p.name, p.type FROM sqlite_schema AS m, pragma_table_info(m.name) AS p"
        " WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'";
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK)
        throwSqlite(m_db, rc, "schema");
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto name = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        auto decl = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
        if (!name)
            continue;
        std::optional<sql::ColumnType> type = sql::typeFromDecl(decl ? decl : "");
        auto [it, added] = m_columnTypes.emplace(sql::upperAscii(name), type);
        // E.g. the same name declared with two different string sizes leaves an empty entry. The
        // entry then stays empty for later tables, because it->second is false.
        if (!added && it->second &&
            (!type || type->type != it->second->type || type->size != it->second->size))
            it->second.reset(); // the same name declared differently in two tables
    }
    // Finalized before rc is checked, so an error does not leave the statement open.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throwSqlite(m_db, rc, "schema");
}

std::optional<sql::ColumnType> SqliteConnection::columnType(std::string_view name)
{
    auto it = m_columnTypes.find(sql::upperAscii(name));
    // Unknown names and names declared differently both give nullopt.
    return it == m_columnTypes.end() ? std::nullopt : it->second;
}

void SqliteConnection::followSchema()
{
    proto::Value v = scalar("PRAGMA schema_version");
    long long version = v.is<std::int64_t>() ? v.get<std::int64_t>() : -1;
    // A version that does not read as an integer (-1), or the -1 that ensureSchema sets, always
    // forces a reload.
    if (version != m_schemaVersion || version == -1) {
        refreshColumnTypes();
        m_schemaVersion = version;
    }
}

sql::SelectHints SqliteConnection::hintsFor(std::string_view text)
{
    followSchema();
    // Each name the hint builder meets is typed through the map reloaded just above.
    return sql::selectTypeHints(text, [this](std::string_view n) { return columnType(n); });
}

std::string SqliteConnection::inTextOrder(std::string_view text)
{
    // Every ORDER BY and GROUP BY the lexer finds, whatever its letter case or what stands
    // between the two words. The schema is looked up only for a text that orders something:
    // the look-up's own statement orders nothing, so it never comes back here.
    bool followed = false;
    return sql::collateTextTerms(text, kTextCollation, [&](std::string_view n) {
        if (!followed) {
            followSchema();
            followed = true;
        }
        return columnType(n);
    });
}

} // namespace srv
