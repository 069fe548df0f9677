// ServerKelvadro1: opens the database, then serves the events over HTTP; after an update of
// its program it restarts into the new one.
#include "protocol/update.h"
#include "protocol/version.h"
#include "protocol/workpool.h"
#include "server/dispatch.h"
#include "server/http/httpserver.h"
#include "server/programoptions.h"
#include "server/update/restart.h"
#include "server/update/updater.h"
#include <csignal>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int StopSignalNumbers[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// SIGTERM, SIGINT, SIGHUP (the terminal that started it has closed) and SIGQUIT stop the server
// gracefully: blocked in every thread (the ones started later inherit the mask) and taken by
// one thread that asks the HTTP side to stop.
class StopSignals {
public:
    explicit StopSignals(const sigset_t &set) : m_set(set)
    {
        m_thread = std::thread([this] { wait(); });
    }
    ~StopSignals() { finish(); }
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // The server being served, stopped when a signal comes (null: none).
    void watch(srv::HttpServer *http, srv::Server *server, srv::update::Updater *updater)
    {
        std::lock_guard lock(m_mutex);
        m_http = http;
        m_server = server;
        m_updater = updater;
    }
    // Ends the waiting thread. True when a stop was asked for: a signal taken, or one that
    // came since and is pending (a restart keeps it pending for the new program).
    bool finish()
    {
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_finishing = true;
            }
            // Ends the wait: the signal is blocked and only the waiting thread takes it, so
            // nothing is terminated.
            pthread_kill(m_thread.native_handle(), // NOLINT(bugprone-bad-signal-to-kill-thread)
                         SIGTERM);
            m_thread.join();
        }
        sigset_t pending;
        sigpending(&pending);
        std::lock_guard lock(m_mutex);
        bool asked = m_stopAsked;
        for (const int s : StopSignalNumbers)
            asked = asked || sigismember(&pending, s) == 1;
        return asked;
    }

private:
    void wait()
    {
        siginfo_t info{};
        while (sigwaitinfo(&m_set, &info) < 0) {
        }
        std::lock_guard lock(m_mutex);
        // The wake-up of finish() comes from this process; a stop comes from another one.
        if (m_finishing && info.si_pid == getpid())
            return;
        m_stopAsked = true;
        // An update being fetched would hold the stop for as long as its site takes.
        if (m_updater)
            m_updater->cancel();
        if (m_server)
            m_server->stopQueries();
        if (m_http)
            m_http->stop();
    }

    sigset_t m_set;
    std::mutex m_mutex;
    srv::HttpServer *m_http = nullptr;
    srv::Server *m_server = nullptr;
    srv::update::Updater *m_updater = nullptr;
    bool m_stopAsked = false;
    bool m_finishing = false;
    std::thread m_thread;
};

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    proto::WorkPool::keepFreedHeap();
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (const int s : StopSignalNumbers)
        sigaddset(&stopSignals, s);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Resolved now: once an update has replaced the file, the running image's link names a
    // deleted one.
    const std::string self = srv::ownProgramPath();
    srv::ProgramOptions opts = srv::parseOptions(argc, argv, srv::programFolder(self, argv[0]));
    if (opts.help) {
        std::cout << srv::usage();
        return 0;
    }
    if (opts.version) {
        std::cout << "ServerKelvadro1 " << proto::version() << " (versão " << proto::releaseNumber()
                  << ")" << std::endl;
        return 0;
    }
    if (!opts.error.empty()) {
        std::cerr << "ServerKelvadro1: " << opts.error << "\n" << srv::usage();
        return 2;
    }

    srv::update::Updater updater(
        {self, opts.updateSite.value_or(proto::update::siteAddress()), proto::releaseNumber()});
    const std::vector<std::string> args(argv + 1, argv + argc);
    int listenFd = opts.listenFd;
    for (;;) {
        // The port first: a second copy started on a port in use leaves the database alone.
        srv::HttpServer http;
        const int port = listenFd >= 0 ? http.adopt(listenFd) : http.bind(opts.bind, opts.port);
        if (port < 0 && listenFd >= 0) {
            std::cerr << "ServerKelvadro1: o descritor " << listenFd
                      << " não é um soquete de escuta." << std::endl;
            return 2;
        }
        if (port < 0) {
            std::cerr << "ServerKelvadro1: a porta " << opts.port
                      << " já está em uso (ou o endereço " << opts.bind
                      << " não pode ser usado); outro servidor já deve estar ativo." << std::endl;
            return 0;
        }

        std::unique_ptr<srv::Server> server;
        srv::ServerOptions serverOptions{opts.dbPath};
        serverOptions.updateProgram = [&updater, &http, &server] {
            std::string answer = updater.run();
            // The answer still goes out: the requests in progress are answered before
            // listen() returns. Long client texts end with the reason, as in a stop: the calls
            // waiting for the new program would wait for them.
            if (updater.restartPending()) {
                http.stopAndKeepListening();
                server->stopQueries();
            }
            return answer;
        };
        try {
            server = std::make_unique<srv::Server>(std::move(serverOptions));
        } catch (const std::exception &e) {
            std::cerr << "ServerKelvadro1: não foi possível abrir o banco de dados " << opts.dbPath
                      << ": " << e.what() << std::endl;
            return 1;
        }
        http.setServer(server.get());
        StopSignals signals(stopSignals);
        signals.watch(&http, server.get(), &updater);
        std::cout << "ServerKelvadro1 ouvindo na porta " << port << std::endl;
        // Returns once stopped, after the requests in progress were answered.
        const bool served = http.listen();
        signals.watch(nullptr, nullptr, nullptr);
        // Checked with no thread taking signals: one that comes from here on stays pending,
        // and the new program takes it.
        const bool stopAsked = signals.finish();
        if (!served) {
            std::cerr << "ServerKelvadro1: o servidor HTTP parou com erro." << std::endl;
            return 1;
        }
        server.reset(); // the database is closed before the program ends or is replaced
        if (stopAsked || !updater.restartPending()) {
            std::cout << "ServerKelvadro1 encerrado." << std::endl;
            return 0;
        }
        listenFd = http.takeListenSocket();
        std::cout << "ServerKelvadro1 reiniciando com o programa atualizado." << std::endl;
        const std::string why = srv::update::restartInto(self, argv[0], args, listenFd);
        // Still here: this program serves on, on the same socket when it has one.
        std::cerr << "ServerKelvadro1: não foi possível reiniciar com o programa atualizado ("
                  << why << "); o servidor continua com o programa anterior." << std::endl;
    }
}
