// Server time of the heavy report texts (stock cost, inventory at a date, material card,
// movements by group) on the generated data set, against the same SELECTs run in-process.
// Usage: bench_reports <database file> (generated first when it holds no data set)
#include "bench/seed_tools.h"
#include "client/reports/materialanalyses.h"
#include "client/reports/movementreports.h"
#include "client/reports/stockreports.h"
#include "protocol/account.h"
#include "protocol/message.h"
#include "server/storage/sqlrewrite.h"
#include "tests/server/reportsql_selecao.h"
#include <algorithm>
#include <httplib.h>
#include <sqlite3.h>
#include <vector>

namespace {

struct Report {
    const char *name;
    std::vector<std::string> texts; // the inventory sends three
};

// The SELECT on SQLite itself, every column of every row read: the floor for the server.
double rawSeconds(sqlite3 *db, const std::string &text, long long &rows)
{
    auto t0 = std::chrono::steady_clock::now();
    std::string sql = srv::sql::rewriteClientSelect(text).sql;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                sqlite3_column_text(st, c);
            else
                sqlite3_column_double(st, c);
    }
    sqlite3_finalize(st);
    return seed::seconds(t0);
}

double best(int runs, const std::function<double()> &f)
{
    double b = 1e9;
    for (int i = 0; i < runs; ++i)
        b = std::min(b, f());
    return b;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
        return 2;
    }
    const std::string dbPath = argv[1];
    seed::generate(dbPath);

    // The texts as the client's screens compose them.
    using reportsql::Selection;
    using reportsql::texto;
    const QDate junho(2026, 6, 30);
    const std::vector<Report> reports = {
        {"stock cost (all groups)", {texto(report::definitionT04_MATE_Custo1, Selection())}},
        {"inventory at 2026-06-30",
         {report::inventoryMaterialsSql(false, false).toStdString(),
          report::inventoryEntriesSql(junho).toStdString(),
          report::inventoryExitsSql(junho).toStdString()}},
        {"material card (all)", {texto(report::definitionT04_MATE_Ficha1, Selection())}},
        {"material card (one)",
         {texto(report::definitionT04_MATE_Ficha1, Selection().material(4711))}},
        {"movements by group (1 year)",
         {texto(report::definitionT04_MATE_MovGrp,
                Selection()
                    .period(QDate(2026, 1, 1), QDate(2026, 12, 31))
                    .key(report::LookupList::Group, 7))}},
    };

    sqlite3 *raw = nullptr;
    sqlite3_open_v2(dbPath.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    auto database = srv::openSqlite(dbPath);
    auto conn = database->connect();

    seed::ServerRun server(seed::serverBeside(argv[0]), dbPath);
    if (server.port() <= 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    // The answer is taken as it leaves the server (compressed body received), so the time is
    // the server's and the loopback's, not the client's decoding.
    httplib::Client http("127.0.0.1", server.port());
    http.set_basic_auth(std::string(proto::ServerUser), std::string(proto::ServerPassword));
    http.set_read_timeout(600, 0);
    const std::string path =
        "/" + std::string(proto::GroupGeral) + "/" + std::string(proto::EvConsulta);
    const int runs = 5; // best of: the machine this runs on is rarely quiet

    std::printf("%-30s %8s %9s %9s %9s %9s %8s %8s\n", "report", "rows", "raw s", "inproc s",
                "frame s", "http s", "http/raw", "http/in");
    for (const Report &r : reports) {
        long long rows = 0;
        double tRaw = best(runs, [&] {
            double t = 0;
            for (auto &text : r.texts) {
                long long n = 0;
                t += rawSeconds(raw, text, n);
                rows += n;
            }
            return t;
        });
        rows /= runs;
        double tIn = best(runs, [&] {
            auto t0 = std::chrono::steady_clock::now();
            for (auto &text : r.texts) {
                try {
                    conn->queryReadOnly(text, 600000);
                } catch (const std::exception &e) {
                    std::fprintf(stderr, "in-process: %s\n", e.what());
                }
            }
            return seed::seconds(t0);
        });
        // What the server adds to the query: the framed reply (text written and compressed on
        // several threads, rows freed on the way), as the server writes it.
        std::size_t zipBytes = 0;
        const double tFrame = best(runs, [&] {
            double t = 0;
            for (auto &text : r.texts) {
                proto::Dataset ds = conn->queryReadOnly(text, 600000);
                auto t0 = std::chrono::steady_clock::now();
                zipBytes = proto::frameQueryReply(std::move(ds)).size();
                t += seed::seconds(t0);
            }
            return t;
        });
        std::string failure;
        double tHttp = best(runs, [&] {
            auto t0 = std::chrono::steady_clock::now();
            for (auto &text : r.texts) {
                proto::Params p{{"Flag", proto::FlagSQL},
                                {"Filtro", text},
                                {"Desativados", false},
                                {"Rotina", "bench"},
                                {"Usuario", "ADMIN"}};
                auto res = http.Post(path.c_str(), proto::encodeParams(p), "application/json");
                if (!res || res->status != 200)
                    failure = "HTTP error";
                else if (res->body.size() < 4096) { // small: an answer or a refusal
                    auto out =
                        proto::decodeParams(proto::unframeReply(res->body),
                                            *proto::findEvent(proto::GroupGeral, proto::EvConsulta),
                                            proto::Direction::Out);
                    if (!out["Resposta"].toString().empty())
                        failure = out["Resposta"].toString();
                }
            }
            return seed::seconds(t0);
        });
        std::printf("%-30s %8lld %9.3f %9.3f %9.3f %9.3f %8.2f %8.2f%s%s\n", r.name, rows, tRaw,
                    tIn, tFrame, tHttp, tHttp / tRaw, tHttp / tIn,
                    failure.empty() ? "" : "  FAILED: ", failure.c_str());
        std::printf("%-30s %8s compressed reply %.1f MB\n", "", "", double(zipBytes) / 1e6);
        std::fflush(stdout);
    }
    sqlite3_close(raw);
    return 0;
}
