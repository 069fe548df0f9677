#pragma once
// The storage interface the tables' code talks to. SQLite is the first back end; another
// (PostgreSQL) implements the same interface. SQL texts use '?' placeholders; dialect
// differences stay inside the back ends.
#include "protocol/dataset.h"
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace srv {

// What went wrong in the database, as far as the user can act on it.
// Moved: the file at the database's path is no longer the one the server opened (removed,
// or another put in its place while the server ran).
enum class DbCause { Other, DiskFull, ReadOnly, Busy, Io, Corrupt, NoMemory, Moved };

// A failure of the database. what() holds the details for the server's log (SQL text, the
// engine's message); users are told only the cause.
struct DbError : std::runtime_error {
    explicit DbError(const std::string &what, DbCause cause = DbCause::Other)
        : std::runtime_error(what), cause(cause)
    {}
    DbCause cause;
};

// A refusal meant for the user: its text goes to "Resposta" unchanged.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Binds = std::vector<proto::Value>;

// Column declarations used by the schema: decl types map to field types as
// INTEGER->integer, DOUBLE->float, VARCHAR(n)->string(n), BOOLEAN->boolean,
// DATE->date, TIMESTAMP->datetime, BLOB->blob.
struct ColumnDef {
    std::string name;
    std::string
        declType; // "INTEGER", "VARCHAR(60)", "DOUBLE", "BOOLEAN", "DATE", "TIMESTAMP", "BLOB"
    std::string defaultSql; // e.g. "''", "0", "" for none
    bool notNull = false;
    bool primaryKey = false;
};

struct IndexDef {
    std::string name;
    std::string columns; // "T13_NumMaterial, T13_NumEntrada"
};

struct TableDef {
    std::string name;
    std::vector<ColumnDef> columns;
    std::vector<IndexDef> indexes;
    std::string extraSql; // table constraints (foreign keys), appended inside CREATE TABLE
};

// Receives the rows of a read-only query while it runs, so that its reply can be written
// meanwhile. Calls come from the querying thread, in this order: columns, rows..., finish.
class RowObserver {
public:
    virtual ~RowObserver() = default;
    // The columns with the types their values are read as, before the first row.
    virtual void columns(const std::vector<proto::Field> &fields) = 0;
    // Further rows, in order; they stay in place and unchanged until finish() returns.
    virtual void rows(const std::vector<proto::Value> *first, std::size_t count) = 0;
    // After the last row, before anything is moved or changed. `asHandedOver`: the dataset
    // returned will hold exactly these columns and values (nothing was settled afterwards).
    virtual void finish(bool asHandedOver) = 0;
};

class Connection {
public:
    virtual ~Connection() = default;

    // Rows with typed fields (names as the statement gives them).
    virtual proto::Dataset query(const std::string &sql, const Binds &binds = {}) = 0;
    // Statements without rows; returns the number of changed rows.
    virtual long long exec(const std::string &sql, const Binds &binds = {}) = 0;
    // First column of the first row, or null.
    virtual proto::Value scalar(const std::string &sql, const Binds &binds = {}) = 0;

    // Write transaction (taken at once, so two writers never interleave); see Transaction.
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // Read-only query with a time limit for SQL texts sent by clients (code 99).
    virtual proto::Dataset queryReadOnly(const std::string &sql, int timeoutMs) = 0;
    // The same, telling `observer` the rows as they are read (back ends that cannot just
    // return the dataset: the observer is then never called).
    virtual proto::Dataset queryReadOnly(const std::string &sql, int timeoutMs,
                                         RowObserver *observer)
    {
        (void)observer;
        return queryReadOnly(sql, timeoutMs);
    }

    // Schema: creates missing tables, columns and indexes; never drops anything.
    virtual void ensureSchema(const std::vector<TableDef> &tables) = 0;
    virtual bool integrityOk() = 0;
};

class Database {
public:
    virtual ~Database() = default;
    // One connection per thread; connections are cheap to keep and are reused.
    virtual std::unique_ptr<Connection> connect() = 0;
    // The server is stopping: read-only client texts still running after `grace` end at once,
    // with a refusal, and no more begin.
    virtual void stopQueries(std::chrono::milliseconds grace) { (void)grace; }
};

std::unique_ptr<Database> openSqlite(const std::string &path);

// RAII write transaction: rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection &c) : m_c(c) { m_c.begin(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_c.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_c.commit();
        m_done = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &m_c;
    bool m_done = false;
};

} // namespace srv
