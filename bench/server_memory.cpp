// Memory of the server program under large code-99 answers and large requests, several at
// once: its peak resident size while they run and what it keeps once they are done. Also
// what slow bodies that announce the largest length hold, and whether calls go on meanwhile.
// Usage: bench_server_memory [server program]
#include "bench/seed_tools.h"
#include "protocol/client.h"
#include "protocol/events.h"
#include "protocol/tablecodes.h"
#include "server/http/request.h"
#include "tests/server/rawsocket.h"
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace {

long residentKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Runs `calls` at once while sampling the server's resident size; prints its peak, and the
// size a second after the last answer.
void phase(const char *what, pid_t pid, int calls, const std::function<std::string()> &call)
{
    std::atomic<bool> done{false};
    std::atomic<long> peak{residentKb(pid)};
    const long before = peak;
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), residentKb(pid));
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
    std::printf("%-44s %5.1f s  RSS before %6ld MB  peak %6ld MB  1 s after %6ld MB\n", what, secs,
                before / 1024, peak.load() / 1024, residentKb(pid) / 1024);
    for (const auto &a : answers)
        std::printf("    %s\n", a.substr(0, 110).c_str());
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

} // namespace

int main(int argc, char **argv)
{
    // A refused request may be cut off while it is sent.
    std::signal(SIGPIPE, SIG_IGN);
    const auto dir =
        std::filesystem::temp_directory_path() / ("bench_memory_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    {
        seed::ServerRun server(argc > 1 ? argv[1] : seed::serverBeside(argv[0]),
                               (dir / "KelvadroDB.FDB").string());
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
        phase("4 x select randomblob(1000000000)", pid, 4,
              [&] { return run("select randomblob(1000000000)"); });
        auto rows = [](int n) {
            return "with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
                   std::to_string(n) + ") select x, 'MATERIAL DE CONSUMO ' || x";
        };
        phase("4 x 1,200,000 rows (answered)", pid, 4,
              [&] { return run(rows(1200000) + " from c"); });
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
