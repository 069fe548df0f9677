// Saves per second of a 10-item entry through the real server with 1, 4 and 16 clients,
// against the same save run in-process through the dispatcher (same SQLite durability).
// Prints saves per second and the p50/p99 of one save's time.
// Usage: bench_save [saves per configuration] [server program]
#include "bench/seed_tools.h"
#include "protocol/message.h"
#include "server/dispatch.h"
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Both databases are seeded with this many materials, and every entry item picks its material
// within 1..Materials.
constexpr int Materials = 2000;

// Builds one save request: a header dataset with one row (entry number left as an empty value,
// supplier 1, today's date) and an item dataset with ten rows. Each item row has quantity 5, value
// 2.5 and total 12.5.
proto::Params entryParams(std::mt19937 &rng)
{
    proto::Dataset h;
    h.tableName = "MemTable1";
    h.addField("T12_NumEntrada", proto::FieldType::Integer);
    h.addField("T12_NumFornec", proto::FieldType::Integer);
    h.addField("T12_Data", proto::FieldType::Date);
    h.addField("T12_NF", proto::FieldType::String, 10);
    h.addField("T12_NumUsuario", proto::FieldType::Integer);
    h.rows.push_back({proto::Value(), seed::iv(1), proto::Value(proto::Date::today()),
                      proto::Value("NF"), seed::iv(1)});
    proto::Dataset i;
    i.tableName = "MemTable2";
    i.addField("T04_NumMaterial", proto::FieldType::Integer);
    i.addField("T13_Qtd", proto::FieldType::Float);
    i.addField("T13_Valor", proto::FieldType::Float);
    i.addField("T13_Total", proto::FieldType::Float);
    // Item materials step by 97 from a random start, modulo Materials, plus 1. With first = 1990:
    // k = 0 gives 1991, and k = 1 gives (1990 + 97) % 2000 + 1 = 88. Since 97 and 2000 share no
    // factor, the ten materials are distinct.
    int first = std::uniform_int_distribution<int>(1, Materials)(rng);
    for (int k = 0; k < 10; ++k)
        i.rows.push_back({seed::iv((first + k * 97) % Materials + 1), proto::Value(5.0),
                          proto::Value(2.5), proto::Value(12.5)});
    return {{"Flag", proto::FlagEntradas},
            {"Tabela", proto::toJson(h)},
            {"Tabela2", proto::toJson(i)},
            {"Usuario", "1"},
            {"Rotina", "bench"}};
}

// Throughput over the whole run, and the median and 99th-percentile time of one call in
// milliseconds.
struct Figures {
    double perSecond, p50Ms, p99Ms;
};

// `clients` threads share `total` saves.
Figures run(int clients, int total, const std::function<proto::Params(const proto::Params &)> &call)
{
    // next hands out save slots across threads; failed counts replies that are not a plain number.
    std::atomic<int> next{0}, failed{0};
    std::mutex timesMutex;
    std::vector<double> times;
    auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            // The per-thread seed c + 1 makes each configuration generate the same requests on
            // every execution.
            std::mt19937 rng(c + 1);
            // Each post-increment claims a unique slot, so all threads together make exactly
            // `total` calls. A thread stops on the first slot at or past total.
            while (next++ < total) {
                auto params = entryParams(rng);
                // Only the call is timed; building the request is left out.
                const auto started = std::chrono::steady_clock::now();
                auto out = call(params);
                {
                    // The vector is shared by all threads, so each push is made under the mutex.
                    std::lock_guard lock(timesMutex);
                    times.push_back(seed::seconds(started) * 1000);
                }
                std::string r = out["Resposta"].toString();
                // A save counts as accepted only when Resposta is non-empty and all digits. Only
                // the first refusal is printed.
                if (r.empty() || r.find_first_not_of("0123456789") != std::string::npos) {
                    if (failed++ == 0)
                        std::fprintf(stderr, "save refused: %s\n", r.c_str());
                }
            }
        });
    for (auto &t : threads)
        t.join();
    // Wall time from before the threads start, so thread creation is included in the rate.
    double s = seed::seconds(t0);
    if (failed)
        std::fprintf(stderr, "%d saves failed\n", failed.load());
    std::sort(times.begin(), times.end());
    // Nearest-rank lookup at index floor(q·(n−1)): with 600 samples, q = 0.99 gives index 593.
    auto at = [&](double q) { return times[std::size_t(q * double(times.size() - 1))]; };
    return {total / s, at(0.5), at(0.99)};
}

// All item counts are zero, so the database holds the registers and 2000 materials but no
// documents. Since the folder is new, generate always fills it.
std::string freshDatabase(const std::string &dir, const char *name)
{
    std::string path = dir + "/" + name;
    seed::Sizes s;
    s.materials = Materials;
    s.entryItems = s.exitItems = s.lossItems = s.loanItems = s.orderItems = s.requisitionItems = 0;
    seed::generate(path, s);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    // Saves per configuration, 600 by default. The same count is used for each client count and
    // for both paths.
    const int total = argc > 1 ? std::atoi(argv[1]) : 600;
    // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder.
    char tmpl[] = "/tmp/bench_save_XXXXXX";
    const std::string dir = mkdtemp(tmpl);

    // HTTP and in-process saves use separate databases, so each path starts from the same seeded
    // state and sees only its own entries.
    const std::string httpDb = freshDatabase(dir, "http.fdb");
    const std::string localDb = freshDatabase(dir, "inproc.fdb");
    seed::ServerRun server(argc > 2 ? argv[2] : seed::serverBeside(argv[0]), httpDb);
    if (server.port() <= 0) {
        std::fprintf(stderr, "the server did not start\n");
        return 1;
    }
    // The dispatcher runs in this process on its own database file.
    srv::Server local(srv::ServerOptions{localDb});

    std::printf("10-item entry saves per second (%d saves per run)\n", total);
    std::printf("%8s %10s %9s %9s %10s %9s %9s\n", "clients", "http/s", "p50 ms", "p99 ms",
                "inproc/s", "p50 ms", "p99 ms");
    for (int clients : {1, 4, 16}) {
        Figures http = run(clients, total, [&](const proto::Params &p) {
            // There is one client per worker thread, created on its first call and reused
            // afterwards. The threads are new in each run, so each configuration opens its own
            // clients.
            thread_local std::unique_ptr<proto::Client> c;
            if (!c)
                c = std::make_unique<proto::Client>(server.config());
            return c->call(proto::GroupGeral, proto::EvGrava, p);
        });
        Figures inproc = run(clients, total, [&](const proto::Params &p) {
            // handle is called from every worker thread at once, like the server's concurrent
            // requests.
            return local.handle(proto::GroupGeral, proto::EvGrava, p);
        });
        std::printf("%8d %10.1f %9.1f %9.1f %10.1f %9.1f %9.1f\n", clients, http.perSecond,
                    http.p50Ms, http.p99Ms, inproc.perSecond, inproc.p50Ms, inproc.p99Ms);
    }
    // Removes the temporary folder with both databases.
    std::filesystem::remove_all(dir);
    return 0;
}
