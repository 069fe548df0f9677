// Answer time of a normal call while many connections send a byte every 2 s and never finish
// their request (they must not hold the server's workers).
// Usage: bench_slow_connections [connections] [server program]
#include "bench/seed_tools.h"
#include "protocol/client.h"
#include "protocol/events.h"
#include "tests/server/rawsocket.h"
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// 40 logins; prints p50, p99 and max in ms and how many got no answer within 5 s.
void measure(const char *what, const proto::ClientConfig &cfg)
{
    // Holds only the times of logins that were answered, in ms; calls that throw are counted in
    // failed instead, so the percentiles describe answered calls alone.
    std::vector<double> ms;
    int failed = 0;
    for (int i = 0; i < 40; ++i) {
        proto::Client client(cfg);
        // The clock starts after the client object is built, so only the call itself is timed.
        const auto t0 = std::chrono::steady_clock::now();
        try {
            client.call(proto::GroupUsuarios, proto::EvValidaUsuario,
                        {{"Usuario", "ADMIN"}, {"Senha", "ADMIN"}});
            // Reached only when the call returns; a throw, such as a read past the 5 s timeout set
            // in main, skips this and counts as unanswered.
            ms.push_back(seed::seconds(t0) * 1000);
        } catch (const std::exception &) {
            ++failed;
        }
    }
    std::sort(ms.begin(), ms.end());
    // Picks the value at index floor(q·(n−1)): with 40 answers, p50 is index 19 and p99 is index
    // 38, the second largest, so the max is printed apart. With no answers it gives 0.
    auto at = [&](double q) {
        return ms.empty() ? 0.0 : ms[std::size_t(q * double(ms.size() - 1))];
    };
    std::printf("%-28s p50 %8.1f ms  p99 %8.1f ms  max %8.1f ms  unanswered %d/40\n", what, at(0.5),
                at(0.99), ms.empty() ? 0.0 : ms.back(), failed);
}

} // namespace

int main(int argc, char **argv)
{
    const int slow = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::string program = argc > 2 ? argv[2] : seed::serverBeside(argv[0]);
    // mkdtemp replaces the XXXXXX in tmpl in place and creates the directory that holds the
    // database.
    char tmpl[] = "/tmp/bench_slow_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    {
        // Scoped so the server is stopped before its directory is removed at the end.
        seed::ServerRun server(program, dir + "/slow.fdb");
        if (server.port() <= 0) {
            std::fprintf(stderr, "the server did not start\n");
            return 1;
        }
        proto::ClientConfig cfg = server.config();
        cfg.readTimeoutMs = 5000;
        cfg.connectTimeoutMs = 5000;
        measure("no slow connections", cfg);

        std::vector<int> fds;
        // Failed connects are dropped, and the label counts fds, so it reports the connections
        // actually open.
        for (int i = 0; i < slow; ++i)
            if (int fd = connectTo(server.port()); fd >= 0)
                fds.push_back(fd);
        std::atomic<bool> done{false};
        // Sends one byte to each connection, then waits 2 s in 100 ms steps so that done is seen
        // within 100 ms.
        std::thread trickle([&] {
            while (!done) {
                for (int fd : fds)
                    ::send(fd, "P", 1, MSG_NOSIGNAL);
                for (int i = 0; i < 20 && !done; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const std::string label = std::to_string(fds.size()) + " slow connections open";
        measure(label.c_str(), cfg);
        // The trickle is stopped before the descriptors are closed, so it never sends on a closed
        // one.
        done = true;
        trickle.join();
        for (int fd : fds)
            ::close(fd);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
