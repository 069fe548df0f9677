// Code-99 texts against their limits, each figure beside its floor from the same run:
// - the moment a long text ends, against its limit (in-process, limit 2 s);
// - the program's exit after SIGTERM while a long text runs, against an idle program's exit;
// - the answer time of "select 1" while four long texts run, against an idle server's;
// - the answer time of a code-5 call while more long texts than the server's request threads
//   were sent, against an idle server's, and how many of those texts were refused at once.
// Usage: bench_query_limits [server program]
#include "bench/seed_tools.h"
#include "protocol/client.h"
#include "protocol/events.h"
#include "protocol/tablecodes.h"
#include "server/http/httpserver.h"
#include "server/storage/database.h"
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// A recursive query with no stop condition, so only a limit ends it.
const std::string kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
                             " SELECT COUNT(*) AS n FROM c";
// Each of the four nested replace calls turns every 'a' into ten, so the 2000 characters grow to
// 2000 * 10^4 = 2e7.
const std::string kLongText =
    "(SELECT replace(replace(replace(replace('" + std::string(2000, 'a') +
    "', 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa') AS h)";
// The pattern ends in 'b', which h never contains, so it can never match.
const std::string kOneLongLike =
    "SELECT h LIKE '%' || substr(h, 1, 40000) || 'b' AS m FROM " + kLongText;
// The needle ends in 'b', which h never contains, so instr can never find it.
const std::string kOneLongInstr =
    "SELECT instr(h, substr(h, 1, 10000000) || 'b') AS m FROM " + kLongText;

// Runs select as a FlagSQL query and returns Resposta. Elsewhere in this file, empty text is read
// as answered and any other text as a refusal.
std::string consulta(proto::Client &client, const std::string &select)
{
    auto out = client.call(proto::GroupGeral, proto::EvConsulta,
                           {{"Flag", proto::FlagSQL}, {"Filtro", select}});
    return out["Resposta"].toString();
}

void limits(const std::string &dir)
{
    constexpr int kLimitMs = 2000;
    auto db = srv::openSqlite(dir + "/limits.fdb");
    auto c = db->connect();
    const std::pair<const char *, std::string> texts[] = {
        {"many steps (recursive)", kEndless},
        {"one LIKE call, 2e7 chars", kOneLongLike},
        {"one instr call, 2e7 chars", kOneLongInstr}};
    for (const auto &[what, select] : texts) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string outcome = "answered";
        try {
            // Each text runs with the two-second limit. A Refusal is recorded as its message;
            // other exceptions are not caught.
            c->queryReadOnly(select, kLimitMs);
        } catch (const srv::Refusal &r) {
            outcome = r.what();
        }
        // The ratio shows how far past the limit each text ended; for example, 2300 ms gives
        // x1.15.
        const double ms = seed::seconds(t0) * 1000;
        std::printf("%-28s ended %7.0f ms, limit %d ms (x%.2f): %s\n", what, ms, kLimitMs,
                    ms / kLimitMs, outcome.c_str());
    }
}

// Returns the time that stop(SIGTERM) takes, or -1 when the server did not start.
double exitAfterSigterm(const std::string &program, const std::string &db, bool busy)
{
    seed::ServerRun server(program, db);
    if (server.port() <= 0)
        return -1;
    std::thread call;
    if (busy) {
        // The thread keeps one long LIKE text in flight and swallows any exception, so it ends
        // however the call ends.
        call = std::thread([cfg = server.config()] {
            proto::Client client(cfg);
            try {
                consulta(client, kOneLongLike);
            } catch (const std::exception &) {
            }
        });
        // Half a second lets the text reach the server before the signal.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    const auto t0 = std::chrono::steady_clock::now();
    server.stop(SIGTERM);
    const double ms = seed::seconds(t0) * 1000;
    // Joining after the clock stops keeps the client thread's end out of the figure.
    if (call.joinable())
        call.join();
    return ms;
}

// p50 and max of 20 calls of `flag` with `filtro`, in ms (-1: a call was refused).
std::pair<double, double> answerTimes(const proto::ClientConfig &cfg, int flag,
                                      const std::string &filtro)
{
    std::vector<double> ms;
    proto::Client client(cfg);
    for (int i = 0; i < 20; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        auto out =
            client.call(proto::GroupGeral, proto::EvConsulta, {{"Flag", flag}, {"Filtro", filtro}});
        // A call is timed only when Resposta is empty. Any other reply is stored as -1, which
        // sorts before every time.
        ms.push_back(out["Resposta"].toString().empty() ? seed::seconds(t0) * 1000 : -1);
    }
    std::sort(ms.begin(), ms.end());
    // With 20 calls, the p50 is the sorted element at index 10 and the max is the last element.
    return {ms[ms.size() / 2], ms.back()};
}

std::pair<double, double> selectOne(const proto::ClientConfig &cfg)
{
    return answerTimes(cfg, proto::FlagSQL, "select 1 as n");
}

void shortBesideLong(const std::string &program, const std::string &db)
{
    seed::ServerRun server(program, db);
    if (server.port() <= 0)
        return;
    // The idle figures are taken before any long text starts.
    const auto idle = selectOne(server.config());
    std::vector<std::thread> longOnes;
    for (int i = 0; i < 4; ++i)
        longOnes.emplace_back([cfg = server.config()] {
            proto::Client client(cfg);
            try {
                consulta(client, kEndless);
            } catch (const std::exception &) {
            }
        });
    // Half a second lets the four texts start before the busy sample.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto busy = selectOne(server.config());
    // The server is stopped before the joins so the long calls end along with it.
    server.stop(SIGTERM);
    for (auto &t : longOnes)
        t.join();
    std::printf("select 1, idle server         p50 %7.1f ms  max %7.1f ms\n", idle.first,
                idle.second);
    std::printf("select 1, 4 long texts run    p50 %7.1f ms  max %7.1f ms  (x%.1f of idle p50)\n",
                busy.first, busy.second, busy.first / std::max(idle.first, 0.001));
}

void callBesideManyLongTexts(const std::string &program, const std::string &db)
{
    seed::ServerRun server(program, db);
    if (server.port() <= 0)
        return;
    const auto idle = answerTimes(server.config(), proto::FlagMaterialCodigo, "1");
    // Sends six more texts than the default number of request workers in HttpLimits.
    const int texts = srv::HttpLimits{}.workers + 6;
    std::atomic<int> refused{0};
    std::vector<std::thread> longOnes;
    for (int i = 0; i < texts; ++i)
        longOnes.emplace_back([&, cfg = server.config()] {
            proto::Client client(cfg);
            try {
                const auto t0 = std::chrono::steady_clock::now();
                // A non-empty reply within one second counts as refused at once.
                if (!consulta(client, kEndless).empty() && seed::seconds(t0) < 1)
                    ++refused;
            } catch (const std::exception &) {
            }
        });
    // One second lets the texts reach the server before the busy sample.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto busy = answerTimes(server.config(), proto::FlagMaterialCodigo, "1");
    server.stop(SIGTERM);
    for (auto &t : longOnes)
        t.join();
    std::printf("code 5, idle server            p50 %7.1f ms  max %7.1f ms\n", idle.first,
                idle.second);
    std::printf("code 5, %d long texts sent     p50 %7.1f ms  max %7.1f ms  (x%.1f of idle p50);"
                " %d texts refused at once\n",
                texts, busy.first, busy.second, busy.first / std::max(idle.first, 0.001),
                refused.load());
}

} // namespace

int main(int argc, char **argv)
{
    // Without an argument, the server program is looked for beside this binary.
    const std::string program = argc > 1 ? argv[1] : seed::serverBeside(argv[0]);
    // mkdtemp replaces the XXXXXX in the writable array and creates the directory.
    char tmpl[] = "/tmp/bench_limits_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    limits(dir);
    const double idle = exitAfterSigterm(program, dir + "/exit.fdb", false);
    // The idle and busy runs reuse one database file, with one server started after the other.
    const double busy = exitAfterSigterm(program, dir + "/exit.fdb", true);
    std::printf("exit after SIGTERM, idle       %7.0f ms\n", idle);
    std::printf("exit after SIGTERM, long text  %7.0f ms  (x%.1f of idle; bound 2000 ms)\n", busy,
                busy / std::max(idle, 0.001));
    shortBesideLong(program, dir + "/short.fdb");
    callBesideManyLongTexts(program, dir + "/many.fdb");
    // Removes the temporary directory and every database the runs created in it.
    std::filesystem::remove_all(dir);
    return 0;
}
