// SELECT texts sent by clients: one read-only statement, run under an authorizer that
// allows reading only, with a time limit and a bound on the result's size.
#include "server/storage/sqliteconnection.h"

#include "server/storage/sqllexer.h"
#include "server/storage/sqlrewrite.h"

#include <chrono>
#include <cstring>

namespace srv {

namespace {

constexpr const char *kTimeout = "Tempo limite da consulta excedido.";
constexpr const char *kTooLarge = "O resultado da consulta é grande demais.";
constexpr std::size_t kMaxResultBytes = std::size_t(1) << 30;

// Allows reading and functions; anything else is denied, and the denial noted in `denied`.
int readOnlyAuthorizer(void *denied, int action, const char *, const char *arg2, const char *,
                       const char *)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // arg2 is the function's name; nothing that loads code.
        if (!arg2 || std::strcmp(arg2, "load_extension") != 0)
            return SQLITE_OK;
        break;
    default:
        break;
    }
    *static_cast<bool *>(denied) = true;
    return SQLITE_DENY;
}

int progressDeadline(void *p)
{
    auto deadline = static_cast<const std::chrono::steady_clock::time_point *>(p);
    return std::chrono::steady_clock::now() >= *deadline ? 1 : 0;
}

// Installs the authorizer and the deadline for one statement and removes them after it.
class Guard {
public:
    Guard(sqlite3 *db, int timeoutMs) : m_db(db)
    {
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        sqlite3_set_authorizer(m_db, readOnlyAuthorizer, &m_denied);
        sqlite3_progress_handler(m_db, 1000, progressDeadline, &m_deadline);
    }
    ~Guard()
    {
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        sqlite3_finalize(m_st);
    }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
    sqlite3_stmt *m_st = nullptr;
    bool m_denied = false;

private:
    sqlite3 *m_db;
    std::chrono::steady_clock::time_point m_deadline;
};

} // namespace

proto::Dataset SqliteConnection::queryReadOnly(const std::string &text, int timeoutMs)
{
    return queryReadOnly(text, timeoutMs, nullptr);
}

proto::Dataset SqliteConnection::queryReadOnly(const std::string &text, int timeoutMs,
                                               RowObserver *observer)
{
    sql::ClientSelect select = sql::rewriteClientSelect(text);
    if (!select.error.empty())
        throw Refusal(select.error);
    // Types are read from the text as the client wrote it (CAST ... AS DATE and the like).
    const sql::SelectHints hints = hintsFor(text);

    Guard guard(m_db, timeoutMs > 0 ? timeoutMs : 1);
    const char *tail = nullptr;
    int rc =
        sqlite3_prepare_v3(m_db, select.sql.c_str(), int(select.sql.size()), 0, &guard.m_st, &tail);
    if (rc == SQLITE_AUTH || guard.m_denied)
        throw Refusal(sql::kOnlyOneSelect);
    if (rc != SQLITE_OK)
        throw Refusal(std::string("Erro na instrução SQL: ") + sqlite3_errmsg(m_db));
    if (!guard.m_st || (tail && !sql::onlyTrivia(tail)) || !sqlite3_stmt_readonly(guard.m_st))
        throw Refusal(sql::kOnlyOneSelect);
    try {
        return readDataset(guard.m_st, &hints, kMaxResultBytes, observer);
    } catch (const ResultTooLarge &) {
        throw Refusal(kTooLarge);
    } catch (const SqliteError &e) {
        if ((e.code & 0xff) == SQLITE_INTERRUPT)
            throw Refusal(kTimeout);
        if ((e.code & 0xff) == SQLITE_AUTH || guard.m_denied)
            throw Refusal(sql::kOnlyOneSelect);
        throw Refusal(std::string("Erro na instrução SQL: ") + e.what());
    }
}

} // namespace srv
