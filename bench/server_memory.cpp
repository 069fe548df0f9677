// Memory of the server program under large code-99 answers and large requests, several at
// once: its peak resident size while they run and what it keeps once they are done. Also
// what slow bodies that announce the largest length hold, whether calls go on meanwhile, and
// what a code-99 sort of large texts holds against the size of what it sorts. Large answers
// asked at once are set against the server's bound on what requests hold and against one such
// answer alone: how many were answered, the peak, and how long they took. Small calls right
// after slow readers went away: how many were refused for memory.
// Usage: bench_server_memory [server program] [part of a phase's name: only those run]
#include "bench/seed_tools.h"
#include "protocol/client.h"
#include "protocol/events.h"
#include "protocol/tablecodes.h"
#include "server/http/httpserver.h"
#include "server/http/request.h"
#include "tests/server/rawsocket.h"
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

// A figure of /proc/<pid>/status in kB.
long statusKb(pid_t pid, const std::string &key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

long residentKb(pid_t pid)
{
    return statusKb(pid, "VmRSS");
}

// Phases whose name holds this run; empty: all.
std::string only;

// What requests may hold at once in the server, in MB.
const double boundMb = double(srv::HttpLimits{}.maxInFlight >> 20);

struct Phase {
    bool ran = false;
    int calls = 0;
    int answered = 0; // calls answered with their table
    double seconds = 0;
    long beforeMb = 0;
    long peakMb = 0;
    long grownMb() const { return peakMb - beforeMb; }
};

// Runs `calls` at once while sampling the server's resident size; prints its peak, and the
// size a second after the last answer.
Phase phase(const char *what, pid_t pid, int calls, const std::function<std::string()> &call)
{
    Phase figures;
    if (std::string(what).find(only) == std::string::npos)
        return figures;
    std::atomic<bool> done{false};
    std::atomic<long> peak{residentKb(pid)};
    std::atomic<long> peakAnon{statusKb(pid, "RssAnon")};
    const long before = peak;
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), residentKb(pid));
            peakAnon = std::max(peakAnon.load(), statusKb(pid, "RssAnon"));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<std::string> answers(static_cast<std::size_t>(calls));
    std::vector<std::thread> clients;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        clients.emplace_back([&, i] {
            try {
                answers[std::size_t(i)] = call();
            } catch (const std::exception &e) {
                answers[std::size_t(i)] = std::string("falha: ") + e.what();
            }
        });
    for (auto &t : clients)
        t.join();
    const double secs = seed::seconds(t0);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    done = true;
    sampler.join();
    // Anonymous: the heap and the like, not pages of files the program maps.
    std::printf("%-44s %5.1f s  RSS before %6ld MB  peak %6ld MB (anonymous %6ld MB)  1 s after "
                "%6ld MB\n",
                what, secs, before / 1024, peak.load() / 1024, peakAnon.load() / 1024,
                residentKb(pid) / 1024);
    for (const auto &a : answers) {
        std::printf("    %s\n", a.substr(0, 110).c_str());
        figures.answered += a.rfind("respondida", 0) == 0 ? 1 : 0;
    }
    figures.ran = true;
    figures.calls = calls;
    figures.seconds = secs;
    figures.beforeMb = before / 1024;
    figures.peakMb = peak.load() / 1024;
    return figures;
}

// Answers asked at once against the bound, and against one of them alone when it ran.
void compare(const Phase &many, const Phase &one)
{
    if (!many.ran)
        return;
    std::printf("    %d of %d answered; peak x%.2f of the bound (%.0f MB), grew by x%.2f of it",
                many.answered, many.calls, double(many.peakMb) / boundMb, boundMb,
                double(many.grownMb()) / boundMb);
    if (one.ran && one.grownMb() > 0 && one.seconds > 0)
        std::printf("; against one alone: grew x%.2f, took x%.2f",
                    double(many.grownMb()) / double(one.grownMb()), many.seconds / one.seconds);
    std::printf("\n");
}

proto::Params sql(const std::string &text)
{
    return {{"Flag", proto::FlagSQL}, {"Filtro", text}, {"Rotina", "Bench"}, {"Usuario", "ADMIN"}};
}

// What came back: the refusal, or the size of the table sent.
std::string outcome(const proto::Params &out)
{
    const std::string r = out.at("Resposta").toString();
    if (!r.empty())
        return r;
    return "respondida, " + std::to_string(out.at("Tabela").toString().size() >> 20) + " MB";
}

// A table of `rows` texts of 1 MB each, in no order, for the sorts below.
constexpr int kSortedRows = 1500;
constexpr std::size_t kTextBytes = std::size_t(1) << 20;
const char *const kTextsTable = "BENCH_TEXTOS";

void makeTexts(const std::string &dbPath)
{
    auto db = srv::openSqlite(dbPath);
    auto c = db->connect();
    c->exec(std::string("create table ") + kTextsTable + " (n integer, v text)");
    c->begin();
    std::string text(kTextBytes, 'x');
    for (int i = 0; i < kSortedRows; ++i) {
        const std::string key = std::to_string((i * 7919) % kSortedRows + 100000);
        text.replace(0, key.size(), key);
        c->exec(std::string("insert into ") + kTextsTable + " values (?, ?)",
                {proto::Value(std::int64_t(i)), text});
    }
    c->commit();
}

// Eighty clients ask for an answer of about 9.5 MB and never read it, and go away once the
// server holds three quarters of its bound; then 32 connections make 1,000 small calls each.
// Prints the calls refused for memory (none should be) and the peak against the bound.
void unreadThenSmallCalls(int port, pid_t pid, const proto::ClientConfig &cfg)
{
    const char *what = "80 unread answers, then small calls";
    if (std::string(what).find(only) == std::string::npos)
        return;
    std::atomic<bool> done{false};
    std::atomic<long> peak{residentKb(pid)};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), residentKb(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const std::string body = proto::encodeParams(
        sql("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 450000) "
            "SELECT x * 2654435761 % 4294967291 AS a, x * 40503 % 2147483647 AS b, "
            "x * 69069 % 1000000007 AS d, x * 1103515245 % 2147483648 AS e FROM c"));
    const std::string request =
        "POST /" + std::string(proto::GroupGeral) + "/" + std::string(proto::EvConsulta) +
        " HTTP/1.1\r\nHost: x\r\nAuthorization: " + srv::http::serverAuthorization() +
        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::vector<int> unread;
    for (int i = 0; i < 80; ++i) {
        const int fd = connectTo(port);
        const int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        unread.push_back(fd);
    }
    const auto t0 = std::chrono::steady_clock::now();
    while (residentKb(pid) / 1024 < long(boundMb * 3 / 4) && seed::seconds(t0) < 60)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int fd : unread)
        ::close(fd);
    std::atomic<int> refused{0};
    std::atomic<int> failed{0};
    const proto::Params material{
        {"Flag", proto::FlagMaterialCodigo}, {"Filtro", "1"}, {"Usuario", "ADMIN"}};
    std::vector<std::thread> clients;
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < 32; ++i)
        clients.emplace_back([&] {
            try {
                proto::Client c(cfg);
                for (int k = 0; k < 1000; ++k)
                    if (!c.call(proto::GroupGeral, proto::EvConsulta, material)
                             .at("Resposta")
                             .toString()
                             .empty())
                        ++refused;
            } catch (const std::exception &) {
                ++failed;
            }
        });
    for (auto &t : clients)
        t.join();
    const double secs = seed::seconds(t1);
    done = true;
    sampler.join();
    std::printf("%-44s %5.1f s  refused %d of 32,000 (%d connections failed)  peak %ld MB: "
                "x%.3f of the bound (%.0f MB)\n",
                what, secs, refused.load(), failed.load(), peak.load() / 1024,
                double(peak.load() / 1024) / boundMb, boundMb);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2)
        only = argv[2];
    // A refused request may be cut off while it is sent.
    std::signal(SIGPIPE, SIG_IGN);
    const auto dir =
        std::filesystem::temp_directory_path() / ("bench_memory_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        const std::string dbPath = (dir / "KelvadroDB.FDB").string();
        makeTexts(dbPath);
        seed::ServerRun server(argc > 1 ? argv[1] : seed::serverBeside(argv[0]), dbPath);
        if (server.port() <= 0) {
            std::fprintf(stderr, "server did not start\n");
            return 1;
        }
        const pid_t pid = server.pid();
        const auto cfg = server.config();
        auto run = [&](const std::string &text) {
            proto::Client c(cfg);
            return outcome(c.call(proto::GroupGeral, proto::EvConsulta, sql(text)));
        };
        unreadThenSmallCalls(server.port(), pid, cfg);
        phase("4 x select randomblob(1000000000)", pid, 4,
              [&] { return run("select randomblob(1000000000)"); });
        auto rows = [](int n) {
            return "with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
                   std::to_string(n) + ") select x, 'MATERIAL DE CONSUMO ' || x";
        };
        const Phase oneOfRows =
            phase("1 x 1,200,000 rows", pid, 1, [&] { return run(rows(1200000) + " from c"); });
        compare(phase("4 x 1,200,000 rows (answered)", pid, 4,
                      [&] { return run(rows(1200000) + " from c"); }),
                oneOfRows);
        phase("4 x 2,000,000 rows, 3 columns (too large)", pid, 4,
              [&] { return run(rows(2000000) + ", x * 1.5 from c"); });
        // Three bodies that announce 256 MiB and send a byte, then a login beside them.
        std::vector<int> slow;
        for (int i = 0; i < 3; ++i) {
            const std::string head =
                "POST /TDM.DWServerEventsT01_USUARI/ValidaUsuario HTTP/1.1\r\nAuthorization: " +
                srv::http::serverAuthorization() + "\r\nContent-Length: 268435456\r\n\r\n{";
            int fd = connectTo(server.port());
            ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
            slow.push_back(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        phase("login beside 3 x 256 MiB announced", pid, 1, [&] {
            proto::Client c(cfg);
            return c
                .call(proto::GroupUsuarios, proto::EvValidaUsuario,
                      {{"Usuario", "ADMIN"}, {"Senha", "ADMIN"}})
                .at("Resposta")
                .toString();
        });
        for (int fd : slow)
            ::close(fd);
        // A save of about 253 MB (its dataset text escaped in the body) of small rows.
        phase("1 x 253 MB save", pid, 1, [&] {
            std::string t = "{\"table\":\"MemTable\",\"fields\":[{\"name\":\"T06_NumGrupo\","
                            "\"type\":\"integer\"},{\"name\":\"T06_Grupo\",\"type\":\"string\","
                            "\"size\":40}],\"rows\":[";
            for (int i = 0; t.size() < std::size_t(232) << 20; ++i)
                t += (i ? ",[" : "[") + std::to_string(i) + ",\"GRUPO " + std::to_string(i) + "\"]";
            t += "]}";
            proto::Client c(cfg);
            return c
                .call(proto::GroupGeral, proto::EvGrava,
                      {{"Flag", proto::FlagGrupos},
                       {"Tabela", std::move(t)},
                       {"Usuario", "1"},
                       {"Rotina", "Bench"}})
                .at("Resposta")
                .toString();
        });
        // Replies of about 200 MB of text each.
        phase("3 x ~200 MB query", pid, 3, [&] {
            return run("with recursive c(x) as (select 1 union all select x + 1 from c where x < "
                       "1700000) select x, 'MATERIAL DE CONSUMO MATERIAL DE CONSUMO MATERIAL DE "
                       "CONSUMO MATERIAL DE CONSUMO MATERIAL DE CONSUMO ' || x from c");
        });
        // Answered, with a table text of about 114 MB each.
        const auto answer114 = [&] {
            return run("with recursive c(x) as (select 1 union all select x + 1 from c where x < "
                       "1000000) select x, 'MATERIAL DE CONSUMO MATERIAL DE CONSUMO MATERIAL DE "
                       "CONSUMO MATERIAL DE CONSUMO MATERIAL DE CONSUMO ' || x from c");
        };
        const Phase one114 = phase("1 x ~114 MB answer", pid, 1, answer114);
        compare(phase("3 x ~114 MB answer", pid, 3, answer114), one114);
        // A tiny result of a sort over 1.5 GB of texts: what the sort holds, against that.
        const std::string sort = std::string("select n from ") + kTextsTable + " order by v";
        const double sorted = double(kSortedRows * kTextBytes >> 20);
        for (int calls : {1, 2}) {
            const std::string what = std::to_string(calls) + " x order by over 1,500 texts of 1 MB";
            const Phase p = phase(what.c_str(), pid, calls, [&] { return run(sort); });
            if (p.ran)
                std::printf("    grew by %ld MB at the peak: x%.3f of the %.0f MB sorted; peak "
                            "x%.2f of the bound\n",
                            p.grownMb(), double(p.grownMb()) / sorted, sorted,
                            double(p.peakMb) / boundMb);
        }
        // Texts longer than the runs a sort writes: each is a run of its own, and the merge
        // would hold all of them.
        phase("1 x order by over 40 texts of 30 MB", pid, 1, [&] {
            return run("with recursive c(x) as (select 1 union all select x + 1 from c where x < "
                       "40) select x from c order by x || replace(replace(replace(replace('" +
                       std::string(3000, 'a') +
                       "', 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'), 'a', "
                       "'aaaaaaaaaa')");
        });
        phase("2 x 100 MB request", pid, 2, [&] {
            proto::Client c(cfg);
            proto::Params p{{"Flag", proto::FlagGrupos},
                            {"Tabela", std::string(100 << 20, 'x')},
                            {"Usuario", "1"},
                            {"Rotina", "Bench"}};
            return c.call(proto::GroupGeral, proto::EvGrava, p).at("Resposta").toString();
        });
    }
    std::filesystem::remove_all(dir);
    return 0;
}
