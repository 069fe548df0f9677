/*
 * Opens an SQLite database file and serves statements on its connections. SqliteDatabase sets the
 * heap limit, opens one connection so the file goes into WAL mode, records which file the path
 * names, and hands out connections that share one stop time. Each connection caches prepared
 * statements keyed by their SQL. prepare lends a statement out as a Lease, bindValues fills its
 * parameters, and the lease resets the statement when it ends.
 */
#include "server/storage/sqliteconnection.h"

#include "server/storage/datetext.h"
#include "server/storage/sqliteheap.h"
#include "server/storage/sqllexer.h"
#include "server/storage/textcollation.h"
#include <sys/stat.h>

namespace srv {

namespace {

constexpr int kBusyTimeoutMs = 30000;
// At this size prepare finalizes every idle cached statement before adding another; leased
// statements stay, so the cache may exceed this for a while.
constexpr std::size_t kMaxCachedStatements = 256;

class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(std::string path) : m_path(std::move(path))
    {
        limitSqliteHeap();
        // The first connection fixes the file's journal mode (WAL stays with the file).
        SqliteConnection probe(m_path);
        // Taken after the probe connection has created any missing file; if stat still fails,
        // m_file stays empty and begin checks nothing.
        m_file = FileIdentity::of(m_path);
    }
    std::unique_ptr<Connection> connect() override
    {
        return std::make_unique<SqliteConnection>(m_path, m_stop, m_file);
    }
    void stopQueries(std::chrono::milliseconds grace) override
    {
        // The stop time only moves earlier: the exchange retries when another thread changed it
        // and gives up once the stored time is no later, so a second call whose moment falls later
        // leaves the first in force.
        const auto at = (QueryClock::now() + grace).time_since_epoch().count();
        auto current = m_stop->load();
        while (at < current && !m_stop->compare_exchange_weak(current, at)) {
        }
        clientQueryTurns().wakeAll();
    }

private:
    std::string m_path;
    std::optional<FileIdentity> m_file;
    std::shared_ptr<StopTime> m_stop =
        std::make_shared<StopTime>(QueryClock::time_point::max().time_since_epoch().count());
};

} // namespace

DbCause SqliteError::causeOf(int code)
{
    // The low byte is the primary code, so extended codes fall into their family; only the I/O
    // case then looks at the full code.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return DbCause::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return DbCause::ReadOnly;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbCause::Busy;
    case SQLITE_IOERR:
        // A write that found no room reports itself as an I/O error on some systems.
        return code == SQLITE_IOERR_WRITE || code == SQLITE_IOERR_FSYNC ? DbCause::DiskFull
                                                                        : DbCause::Io;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DbCause::Corrupt;
    case SQLITE_NOMEM:
        return DbCause::NoMemory;
    default:
        return DbCause::Other;
    }
}

void throwSqlite(sqlite3 *db, int rc, std::string_view context)
{
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!context.empty())
        msg = std::string(context) + ": " + msg;
    throw SqliteError(rc, msg);
}

void bindValues(sqlite3_stmt *st, const Binds &binds)
{
    const int expected = sqlite3_bind_parameter_count(st);
    // The count must match exactly, and SQLite numbers its parameters from 1, hence at = i + 1.
    if (expected != int(binds.size()))
        throw DbError("SQL expects " + std::to_string(expected) + " parameters, got " +
                      std::to_string(binds.size()));
    for (int i = 0; i < expected; ++i) {
        const proto::Value &v = binds[std::size_t(i)];
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (v.is<proto::Null>()) {
            rc = sqlite3_bind_null(st, at);
        } else if (v.is<bool>()) {
            rc = sqlite3_bind_int(st, at, v.get<bool>() ? 1 : 0);
        } else if (v.is<std::int64_t>()) {
            rc = sqlite3_bind_int64(st, at, v.get<std::int64_t>());
        } else if (v.is<double>()) {
            rc = sqlite3_bind_double(st, at, v.get<double>());
        } else if (v.is<std::string>()) {
            const std::string &s = v.get<std::string>();
            // SQLITE_STATIC lets SQLite keep the pointer rather than a copy, so the caller's binds
            // must outlive the step; the lease clears the bindings when it ends.
            rc = sqlite3_bind_text64(st, at, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        } else if (v.is<proto::Date>()) {
            std::string s = dateText(v.get<proto::Date>());
            // The formatted text is a local that dies with this branch, so SQLite must copy it.
            rc = sqlite3_bind_text64(st, at, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (v.is<proto::DateTime>()) {
            std::string s = dateTimeText(v.get<proto::DateTime>());
            rc = sqlite3_bind_text64(st, at, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (v.is<proto::Blob>()) {
            const std::string &b = v.get<proto::Blob>().bytes;
            rc = sqlite3_bind_blob64(st, at, b.data(), b.size(), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK)
            throwSqlite(sqlite3_db_handle(st), rc, "bind");
    }
}

std::optional<FileIdentity> FileIdentity::of(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // Device and inode together name a file whatever its path, so a different file moved onto the
    // path compares unequal.
    return FileIdentity{static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino)};
}

SqliteConnection::SqliteConnection(const std::string &path, std::shared_ptr<const StopTime> stop,
                                   std::optional<FileIdentity> file)
    : m_path(path), m_file(file), m_watch(std::move(stop))
{
    // NOMUTEX drops SQLite's per-connection lock, so one connection must not be used by two
    // threads at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The handle can exist even when opening fails and must still be closed, so its message is
        // read first.
        std::string msg = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError(rc, "cannot open database " + path + ": " + msg);
    }
    // Extended codes let causeOf tell a failed write or sync apart from other I/O errors.
    sqlite3_extended_result_codes(m_db, 1);
    // A two-argument fts3_tokenizer() would let an SQL text plant a pointer in this
    // connection; nothing here uses full-text search.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // Writers queue behind each other instead of failing with "database is locked".
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    try {
        registerTextCollation(m_db);
        execSimple("PRAGMA journal_mode=WAL");
        // WAL with synchronous=FULL syncs the log on every commit: a save that was answered
        // survives a killed server process and a power cut alike. Saves are entered by
        // people, so the cost of one sync per commit does not matter.
        execSimple("PRAGMA synchronous=FULL");
        execSimple("PRAGMA foreign_keys=ON");
        // LIKE compares letter case, as the clients' report filters expect.
        execSimple("PRAGMA case_sensitive_like=ON");
    } catch (...) {
        // No destructor runs for a constructor that throws, so the handle is closed here.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

SqliteConnection::~SqliteConnection()
{
    // Idle statements are finalized first. sqlite3_close_v2 defers the actual close until any
    // statements still leased have been finalized.
    dropCache();
    sqlite3_close_v2(m_clientDb);
    sqlite3_close_v2(m_db);
}

SqliteConnection::Lease::~Lease()
{
    if (m_entry) {
        // Resetting and clearing leaves the cached statement ready for the next borrower, with no
        // old bindings or half-read rows.
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
        m_entry->inUse = false;
    } else {
        sqlite3_finalize(m_st);
    }
}

void SqliteConnection::dropCache()
{
    // Statements out on lease stay; the lease hands them back later.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it->second.inUse) {
            ++it;
            continue;
        }
        sqlite3_finalize(it->second.stmt);
        it = m_cache.erase(it);
    }
}

SqliteConnection::Lease SqliteConnection::prepare(const std::string &sql, bool wantHints)
{
    // A cached statement is reused only when it is idle. The key is the SQL as given, while SQLite
    // compiles the text that inTextOrder returns.
    auto it = m_cache.find(sql);
    if (it != m_cache.end() && !it->second.inUse) {
        Cached &c = it->second;
        if (wantHints && !c.hints)
            c.hints = std::make_shared<const sql::SelectHints>(hintsFor(sql));
        c.inUse = true;
        return Lease(c.stmt, &c, c.hints);
    }
    sqlite3_stmt *st = nullptr;
    const char *tail = nullptr;
    const std::string text = inTextOrder(sql);
    int rc = sqlite3_prepare_v3(m_db, text.c_str(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                &st, &tail);
    if (rc != SQLITE_OK)
        throwSqlite(m_db, rc, sql);
    if (!st)
        throw DbError("empty SQL statement");
    // SQLite compiles only the first statement, so a remainder holding anything beyond spaces and
    // comments is refused rather than skipped.
    if (tail && !sql::onlyTrivia(tail)) {
        sqlite3_finalize(st);
        throw DbError("one statement expected: " + sql);
    }
    auto hints = wantHints ? std::make_shared<const sql::SelectHints>(hintsFor(sql)) : nullptr;
    if (it != m_cache.end()) // the cached copy is busy (a nested use): use a private one
        return Lease(st, nullptr, hints);
    if (m_cache.size() >= kMaxCachedStatements)
        dropCache();
    // Inserting into or erasing from an unordered_map keeps references to the other elements
    // valid, so the Cached pointers held by outstanding leases still hold.
    Cached &c = m_cache[sql];
    c.stmt = st;
    c.hints = hints;
    c.inUse = true;
    return Lease(st, &c, hints);
}

void SqliteConnection::execSimple(const char *sql)
{
    char *err = nullptr;
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw SqliteError(rc, std::string(sql) + ": " + msg);
    }
}

void SqliteConnection::execScript(const std::string &sql)
{
    execSimple(sql.c_str());
}

proto::Dataset SqliteConnection::query(const std::string &sql, const Binds &binds)
{
    Lease st = prepare(sql, true);
    bindValues(st.get(), binds);
    return readDataset(st.get(), st.hints());
}

long long SqliteConnection::exec(const std::string &sql, const Binds &binds)
{
    // Only text without parameters that is not already cached gets scanned. A semicolon followed
    // by anything but trivia marks several statements, so 'A; B' runs as a script while 'A;' is
    // prepared as one statement.
    if (binds.empty() && m_cache.find(sql) == m_cache.end()) {
        // Texts of several statements (schema scripts) run whole.
        const auto tokens = sql::tokenize(sql);
        bool several = false, seenSemicolon = false;
        for (const auto &t : tokens) {
            if (t.kind == sql::Tok::Semicolon)
                seenSemicolon = true;
            else if (seenSemicolon && !t.trivia())
                several = true;
        }
        if (several) {
            execScript(sql);
            // Reports the rows changed by the most recent INSERT, UPDATE or DELETE that the script
            // completed.
            return sqlite3_changes64(m_db);
        }
    }
    Lease st = prepare(sql, false);
    bindValues(st.get(), binds);
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throwSqlite(m_db, rc, sql);
    return sqlite3_changes64(m_db);
}

proto::Value SqliteConnection::scalar(const std::string &sql, const Binds &binds)
{
    Lease st = prepare(sql, false);
    bindValues(st.get(), binds);
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW)
        return readValue(st.get(), 0);
    if (rc != SQLITE_DONE)
        throwSqlite(m_db, rc, sql);
    return {};
}

void SqliteConnection::begin()
{
    // IMMEDIATE takes the write lock now (waiting for other writers), so a transaction never
    // fails half-way when it first writes.
    exec("BEGIN IMMEDIATE");
    // Checked under the write lock: a file put in place of the database, or its removal,
    // refuses the save instead of writing where it would be lost.
    if (m_file && FileIdentity::of(m_path) != m_file) {
        // Rolling back before throwing keeps the write lock from being held.
        rollback();
        throw DbError("the file at " + m_path + " is no longer the database opened",
                      DbCause::Moved);
    }
}

void SqliteConnection::commit()
{
    exec("COMMIT");
}

void SqliteConnection::rollback()
{
    // Runs only when a transaction is open, so it may be called whether or not one is.
    if (!sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
}

bool SqliteConnection::integrityOk()
{
    proto::Value v = scalar("PRAGMA integrity_check");
    // The check answers with one row reading 'ok' when it finds nothing wrong; any other answer
    // counts as failure.
    return v.is<std::string>() && v.get<std::string>() == "ok";
}

std::unique_ptr<Database> openSqlite(const std::string &path)
{
    return std::make_unique<SqliteDatabase>(path);
}

} // namespace srv
