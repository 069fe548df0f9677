// Load generator: N concurrent connections (one proto::Client per thread) issue one event with
// fixed parameters for D seconds; prints requests/s and latency percentiles.
//
//   bench_load --host 127.0.0.1 --port 7785 --connections 8 --seconds 10 --flag 4 --filtro A
//   bench_load --event Grava --flag 6 --param Tabela=@grupo.json --param Usuario=1
#include "protocol/client.h"
#include "protocol/events.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    proto::ClientConfig client;
    int connections = 4;
    double seconds = 10;
    std::string group;
    std::string event = std::string(proto::EvConsulta);
    std::vector<std::pair<std::string, std::string>> params; // name, text
};

// Prints the reason and the usage text, then ends the process with status 2; it never returns, so
// `parse` and the catch in `main` need no value after calling it.
[[noreturn]] void usage(const char *why)
{
    std::fprintf(stderr,
                 "%s\nusage: bench_load [--host H] [--port P] [--connections N] [--seconds D]\n"
                 "                  [--event NAME] [--group NAME] [--flag F] [--filtro TEXT]\n"
                 "                  [--param NAME=VALUE | --param NAME=@FILE]...\n",
                 why);
    std::exit(2);
}

Options parse(int argc, char **argv)
{
    Options o;
    o.client.host = "127.0.0.1";
    std::string flag = "6", filtro;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // For example, `--seconds` as the last argument gives i + 1 == argc and stops with
        // "missing value for --seconds".
        if (i + 1 >= argc)
            usage(("missing value for " + a).c_str());
        const std::string v = argv[++i];
        if (a == "--host")
            o.client.host = v;
        else if (a == "--port")
            o.client.port = std::atoi(v.c_str());
        else if (a == "--connections")
            o.connections = std::max(1, std::atoi(v.c_str()));
        else if (a == "--seconds")
            o.seconds = std::max(0.1, std::atof(v.c_str()));
        else if (a == "--event")
            o.event = v;
        else if (a == "--group")
            o.group = v;
        else if (a == "--flag")
            flag = v;
        else if (a == "--filtro")
            filtro = v;
        else if (a == "--param") {
            const auto eq = v.find('=');
            if (eq == std::string::npos)
                usage("--param needs NAME=VALUE");
            std::string value = v.substr(eq + 1);
            // A value beginning with '@' is replaced by the whole file's bytes. A literal text
            // that starts with '@' therefore cannot be passed.
            if (!value.empty() && value[0] == '@') { // value read from a file (a dataset text)
                std::ifstream f(value.substr(1), std::ios::binary);
                if (!f)
                    usage(("cannot read " + value.substr(1)).c_str());
                std::ostringstream s;
                s << f.rdbuf();
                value = s.str();
            }
            o.params.emplace_back(v.substr(0, eq), value);
        } else
            usage(("unknown option " + a).c_str());
    }
    // Defaults of the query event, as the client's queries send them; --param overrides.
    std::vector<std::pair<std::string, std::string>> defaults = {{"Flag", flag}};
    // Only the query event gets Filtro, Desativados, a one-day date range from today to tomorrow,
    // Rotina and Usuario; every other event starts with Flag alone.
    if (o.event == proto::EvConsulta) {
        const proto::Date today = proto::Date::today();
        defaults.insert(defaults.end(), {{"Filtro", filtro},
                                         {"Desativados", "false"},
                                         {"Data1", today.toIso()},
                                         {"Data2", today.addDays(1).toIso()},
                                         {"Rotina", "bench_load"},
                                         {"Usuario", "ADMIN"}});
    }
    // Defaults go in front of the user's pairs. Since `buildParams` assigns names in order, a
    // later `--param Flag=9` overwrites the default Flag.
    o.params.insert(o.params.begin(), defaults.begin(), defaults.end());
    return o;
}

// Texts coerced to the event's declared parameter types, as the server will read them.
proto::Params buildParams(const Options &o, const proto::EventDef &ev)
{
    proto::Params texts;
    for (const auto &[name, value] : o.params)
        texts[name] = proto::Value(value);
    // Encoding the texts and decoding them against the event's definition in the In direction
    // turns each text into its declared type. A ProtocolError raised here is caught in `main` and
    // reported through `usage`.
    return proto::decodeParams(proto::encodeParams(texts), ev, proto::Direction::In);
}

double percentile(const std::vector<double> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    // Nearest rank with rounding. With 101 samples and p = 0.99, i = 0.99 × 100 + 0.5 = 99.5,
    // truncated to 99; the min keeps p above 1 inside the vector.
    const auto i = std::size_t(p * double(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

} // namespace

int main(int argc, char **argv)
{
    const Options o = parse(argc, argv);
    const proto::EventDef *ev = nullptr;
    // Without --group, the last event in the list with that name is chosen when several groups
    // share it.
    for (const auto &e : proto::allEvents())
        if (e.name == o.event && (o.group.empty() || e.group == o.group))
            ev = &e;
    if (!ev)
        usage(("unknown event " + o.event).c_str());

    proto::Params params;
    try {
        params = buildParams(o, *ev);
    } catch (const proto::ProtocolError &e) {
        usage(e.what());
    }

    // Workers only read `stop`, with relaxed order. The counters are atomic, and `firstMutex`
    // guards the two first-seen texts. Each thread appends only to its own latency vector, which
    // is read after the joins.
    std::atomic<bool> stop{false};
    std::atomic<long> errors{0}, answered{0};
    std::mutex firstMutex;
    std::string firstError, firstAnswer;
    std::vector<std::vector<double>> latencies(std::size_t(o.connections));
    std::vector<std::thread> threads;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int t = 0; t < o.connections; ++t)
        threads.emplace_back([&, t] {
            // Each thread keeps one connection and issues calls back to back, with no pause, until
            // `stop` is seen.
            proto::Client client(o.client);
            auto &lat = latencies[std::size_t(t)];
            while (!stop.load(std::memory_order_relaxed)) {
                const auto t0 = Clock::now();
                try {
                    const proto::Params out = client.call(ev->group, ev->name, params);
                    // A latency is recorded only when the call returns. A thrown call is counted
                    // in `errors` and never enters the percentiles.
                    lat.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    auto r = out.find("Resposta");
                    if (r != out.end() && !r->second.toString().empty()) {
                        ++answered;
                        std::lock_guard lock(firstMutex);
                        if (firstAnswer.empty())
                            firstAnswer = r->second.toString();
                    }
                } catch (const std::exception &e) {
                    ++errors;
                    std::lock_guard lock(firstMutex);
                    if (firstError.empty())
                        firstError = e.what();
                }
            }
        });
    // Calls in flight when `stop` is set still finish, so `elapsed`, measured after the joins, can
    // exceed D slightly.
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    stop = true;
    for (auto &th : threads)
        th.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    std::vector<double> all;
    for (const auto &l : latencies)
        all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());

    std::printf("event        %.*s/%.*s on %s:%d\n", int(ev->group.size()), ev->group.data(),
                int(ev->name.size()), ev->name.data(), o.client.host.c_str(), o.client.port);
    std::printf("connections  %d, %.1f s\n", o.connections, elapsed);
    std::printf("requests     %zu ok, %ld failed, %ld answered with text in Resposta\n", all.size(),
                errors.load(), answered.load());
    // Requests per second count successful calls only, over the elapsed time including the join
    // wait.
    std::printf("requests/s   %.1f\n", double(all.size()) / elapsed);
    std::printf("latency ms   p50 %.3f  p99 %.3f  max %.3f\n", percentile(all, 0.50),
                percentile(all, 0.99), all.empty() ? 0.0 : all.back());
    if (!firstAnswer.empty())
        std::printf("first Resposta: %s\n", firstAnswer.c_str());
    if (!firstError.empty())
        std::printf("first failure: %s\n", firstError.c_str());
    // Exit status 1 when not one call succeeded.
    return all.empty() ? 1 : 0;
}
