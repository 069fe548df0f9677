// SELECT texts sent by clients: one read-only statement, run under an authorizer that
// allows reading only, with a time limit and a bound on the result's size.
#include "server/storage/sqliteconnection.h"

#include "server/storage/querywatch.h"
#include "server/storage/sqllexer.h"
#include "server/storage/sqlrewrite.h"
#include "server/storage/textcollation.h"
#include "server/storage/textfunctions.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>

namespace srv {

namespace {

constexpr const char *kTimeout = "Tempo limite da consulta excedido.";
constexpr const char *kTooLarge = "O resultado da consulta é grande demais.";
constexpr const char *kValueTooLarge =
    "A consulta produz um valor grande demais (mais de 64 MB num só campo).";
constexpr const char *kBusy =
    "O servidor está ocupado com outras consultas. Tente de novo em instantes.";
constexpr const char *kNoMemory =
    "O servidor está sem memória livre para esta consulta agora (ordenar ou agrupar textos "
    "muito longos pede muita memória). Tente de novo em instantes.";
constexpr const char *kStopping =
    "O servidor está sendo encerrado e interrompeu a consulta. Tente de novo em instantes.";
// What client texts may hold at once: a few queries (see QueryTurns), each within a bounded
// result, and no single value (one function call's output) larger than a photo or a long text
// would need.
constexpr std::size_t kMaxResultBytes = std::size_t(256) << 20;
constexpr int kMaxValueBytes = 64 << 20;
// How often (in virtual machine steps) a running text asks its watch.
constexpr int kProgressSteps = 1000;
// The page cache of a client text's connection, in KiB. It also sets how much a sort keeps in
// memory before it writes a run to disk; merging the runs holds one value of each, so with the
// default 2 MB a sort of 1 MB texts held about as much as it sorted. With 32 MB it holds about
// a tenth of that, and sorts of small rows stay in memory.
constexpr int kClientCacheKb = 32768;

bool sameName(const char *a, const char *b)
{
    return a && b && sqlite3_stricmp(a, b) == 0;
}

// The functions report and look-up texts use (after the rewrite of CAST, EXTRACT and the
// like), and LIKE/GLOB behind their operators. Nothing that makes values of any size out of
// little (printf, randomblob, zeroblob), plants pointers (fts3_tokenizer) or loads code.
bool allowedFunction(const char *name)
{
    static constexpr const char *allowed[] = {
        "abs",          "avg",    "coalesce", "count",   "date",      "datetime", "glob",
        "group_concat", "ifnull", "iif",      "instr",   "julianday", "length",   "like",
        "likely",       "lower",  "ltrim",    "max",     "min",       "nullif",   "round",
        "rtrim",        "sign",   "strftime", "substr",  "substring", "sum",      "time",
        "total",        "trim",   "typeof",   "unicode", "unlikely",  "upper",    "replace"};
    return std::any_of(std::begin(allowed), std::end(allowed),
                       [&](const char *a) { return sameName(a, name); });
}

// Allows reading and the listed functions; anything else is denied, and the denial noted in
// `denied`. The users' passwords read as null: no report needs them, and the users screens
// get them through their own table code.
struct Denial {
    bool denied = false;
    std::string function; // the function refused, when that was the reason
};

int readOnlyAuthorizer(void *denial, int action, const char *arg1, const char *arg2, const char *,
                       const char *)
{
    switch (action) {
    case SQLITE_READ:
        if (sameName(arg1, "T01_USUARI") && sameName(arg2, "T01_Senha"))
            return SQLITE_IGNORE;
        return SQLITE_OK;
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // arg2 is the function's name.
        if (allowedFunction(arg2))
            return SQLITE_OK;
        if (arg2)
            static_cast<Denial *>(denial)->function = arg2;
        break;
    default:
        break;
    }
    static_cast<Denial *>(denial)->denied = true;
    return SQLITE_DENY;
}

int progressCheck(void *watch)
{
    return static_cast<QueryWatch *>(watch)->proceed() ? 0 : 1;
}

// Installs the authorizer for one statement and removes it after it.
class Guard {
public:
    explicit Guard(sqlite3 *db) : m_db(db)
    {
        sqlite3_set_authorizer(m_db, readOnlyAuthorizer, &m_denial);
    }
    ~Guard()
    {
        sqlite3_finalize(m_st);
        sqlite3_set_authorizer(m_db, nullptr, nullptr);
        // The cache is large for a text's sorts: an idle connection does not keep it.
        sqlite3_db_release_memory(m_db);
    }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
    // The reason for a statement the authorizer refused.
    std::string refusal() const
    {
        if (!m_denial.function.empty())
            return "A função " + m_denial.function + " não é permitida nas consultas.";
        return sql::kOnlyOneSelect;
    }
    sqlite3_stmt *m_st = nullptr;
    Denial m_denial;

private:
    sqlite3 *m_db;
};

// The text's time limit and its place among the client texts, for as long as it runs.
class Watching {
public:
    Watching(QueryWatch &watch, int timeoutMs) : m_watch(watch)
    {
        m_watch.start(std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 1));
        if (clientQueryTurns().enter(m_watch) != QueryTurns::Entry::Granted) {
            clientQueryTurns().leave(m_watch);
            m_watch.finish();
            throw Refusal(m_watch.stopped() ? kStopping : kBusy);
        }
    }
    ~Watching()
    {
        clientQueryTurns().leave(m_watch);
        m_watch.finish();
    }
    Watching(const Watching &) = delete;
    Watching &operator=(const Watching &) = delete;

private:
    QueryWatch &m_watch;
};

} // namespace

sqlite3 *SqliteConnection::clientDb()
{
    if (m_clientDb)
        return m_clientDb;
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(m_path.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        throw SqliteError(rc, "cannot open database " + m_path + " for client queries: " + msg);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_busy_timeout(db, 30000);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_progress_handler(db, kProgressSteps, progressCheck, &m_watch);
    try {
        // Sorts and groupings too large for the cache go to temporary files (unlinked as
        // soon as they are made) in the system's temporary folder, whatever SQLite was built
        // with.
        const std::string pragmas =
            "PRAGMA temp_store=FILE; PRAGMA cache_size=-" + std::to_string(kClientCacheKb);
        rc = sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throwSqlite(db, rc, pragmas);
        registerTextCollation(db, &m_watch);
        registerTextFunctions(db, &m_watch);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    m_clientDb = db;
    return db;
}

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
    const std::string ordered = inTextOrder(select.sql);

    sqlite3 *db = clientDb();
    Watching watching(m_watch, timeoutMs);
    Guard guard(db);
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v3(db, ordered.c_str(), int(ordered.size()), 0, &guard.m_st, &tail);
    if (rc == SQLITE_AUTH || guard.m_denial.denied)
        throw Refusal(guard.refusal());
    if (rc == SQLITE_NOMEM)
        throw Refusal(kNoMemory);
    if (rc != SQLITE_OK)
        throw Refusal(std::string("Erro na instrução SQL: ") + sqlite3_errmsg(db));
    if (!guard.m_st || (tail && !sql::onlyTrivia(tail)) || !sqlite3_stmt_readonly(guard.m_st))
        throw Refusal(sql::kOnlyOneSelect);
    try {
        return readDataset(guard.m_st, &hints, kMaxResultBytes, observer);
    } catch (const ResultTooLarge &) {
        throw Refusal(kTooLarge);
    } catch (const SqliteError &e) {
        if ((e.code & 0xff) == SQLITE_INTERRUPT)
            throw Refusal(m_watch.stopped()         ? kStopping
                          : m_watch.shortOfMemory() ? kNoMemory
                                                    : kTimeout);
        if ((e.code & 0xff) == SQLITE_NOMEM)
            throw Refusal(kNoMemory);
        if ((e.code & 0xff) == SQLITE_TOOBIG)
            throw Refusal(kValueTooLarge);
        if ((e.code & 0xff) == SQLITE_AUTH || guard.m_denial.denied)
            throw Refusal(guard.refusal());
        throw Refusal(std::string("Erro na instrução SQL: ") + e.what());
    }
}

} // namespace srv
