#pragma once
// The SQLite back end's connection (internal to storage).
#include "server/storage/database.h"
#include "server/storage/querywatch.h"
#include "server/storage/sqltypehints.h"
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace srv {

// A failed SQLite call, with its (extended) result code.
struct SqliteError : DbError {
    SqliteError(int code, const std::string &what) : DbError(what, causeOf(code)), code(code) {}
    int code;
    static DbCause causeOf(int code);
};

// A result that would outgrow the memory allowed to one client query.
struct ResultTooLarge : DbError {
    using DbError::DbError;
};

[[noreturn]] void throwSqlite(sqlite3 *db, int rc, std::string_view context);
void bindValues(sqlite3_stmt *st, const Binds &binds);

// Steps the statement to its end and builds the typed dataset. Field types come from the
// declared column types, then from `hints`, then from the values themselves. `maxBytes`
// (0: no limit) bounds the estimated size of the result. `observer`, when given, is told the
// rows as they are read.
proto::Dataset readDataset(sqlite3_stmt *st, const sql::SelectHints *hints,
                           std::size_t maxBytes = 0, RowObserver *observer = nullptr);
// The first column of the current row, typed by its declared type.
proto::Value readValue(sqlite3_stmt *st, int col);

// Which file a path named when the database was opened.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    bool operator==(const FileIdentity &) const = default;
    // The file at `path` now; nullopt when there is none.
    static std::optional<FileIdentity> of(const std::string &path);
};

class SqliteConnection final : public Connection {
public:
    // `stop`, when given, is the moment the database stops client texts; `file`, when given,
    // the file the database was opened on: a write transaction begins only while the path
    // still names it, so that no save is acknowledged into a file nobody will open again.
    explicit SqliteConnection(const std::string &path,
                              std::shared_ptr<const StopTime> stop = nullptr,
                              std::optional<FileIdentity> file = std::nullopt);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    proto::Dataset query(const std::string &sql, const Binds &binds = {}) override;
    long long exec(const std::string &sql, const Binds &binds = {}) override;
    proto::Value scalar(const std::string &sql, const Binds &binds = {}) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    proto::Dataset queryReadOnly(const std::string &sql, int timeoutMs) override;
    proto::Dataset queryReadOnly(const std::string &sql, int timeoutMs,
                                 RowObserver *observer) override;
    void ensureSchema(const std::vector<TableDef> &tables) override;
    bool integrityOk() override;

private:
    struct Cached {
        sqlite3_stmt *stmt = nullptr;
        std::shared_ptr<const sql::SelectHints> hints;
        bool inUse = false;
    };
    // A statement borrowed from the cache (or a private one while the cached copy is busy);
    // reset and handed back when it goes out of scope.
    class Lease {
    public:
        Lease(sqlite3_stmt *st, Cached *entry, std::shared_ptr<const sql::SelectHints> hints)
            : m_st(st), m_entry(entry), m_hints(std::move(hints))
        {}
        ~Lease();
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        sqlite3_stmt *get() const { return m_st; }
        const sql::SelectHints *hints() const { return m_hints.get(); }

    private:
        sqlite3_stmt *m_st;
        Cached *m_entry; // null: a private statement, finalized with the lease
        std::shared_ptr<const sql::SelectHints> m_hints;
    };

    Lease prepare(const std::string &sql, bool wantHints);
    void execSimple(const char *sql);
    void execScript(const std::string &sql);
    void dropCache();

    std::optional<sql::ColumnType> columnType(std::string_view name);
    void refreshColumnTypes();
    // Reads the column types again when the schema has changed.
    void followSchema();
    sql::SelectHints hintsFor(std::string_view sql);
    // The text with its ORDER BY and GROUP BY terms in the users' text order.
    std::string inTextOrder(std::string_view sql);

    // The connection client texts run on, opened when the first one comes: our own text
    // functions and the watch live there, away from the server's own statements.
    sqlite3 *clientDb();

    std::string m_path;
    std::optional<FileIdentity> m_file;
    sqlite3 *m_db = nullptr;
    QueryWatch m_watch;
    sqlite3 *m_clientDb = nullptr;
    std::unordered_map<std::string, Cached> m_cache;
    // Declared type of each column name in the schema (upper case); nullopt when two tables
    // declare one name differently.
    std::unordered_map<std::string, std::optional<sql::ColumnType>> m_columnTypes;
    long long m_schemaVersion = -1;
};

} // namespace srv
