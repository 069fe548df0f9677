// ServerKelvadro1: opens the database, then serves the events over HTTP.
#include "server/dispatch.h"
#include "server/http/httpserver.h"
#include "server/programoptions.h"
#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    // SIGTERM and SIGINT stop the server gracefully: blocked in every thread (the ones started
    // later inherit the mask) and taken by one thread that asks the HTTP side to stop.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    srv::ProgramOptions opts = srv::parseOptions(argc, argv, srv::programFolder(argv[0]));
    if (opts.help) {
        std::cout << srv::usage();
        return 0;
    }
    if (!opts.error.empty()) {
        std::cerr << "ServerKelvadro1: " << opts.error << "\n" << srv::usage();
        return 2;
    }

    // The port first: a second copy started on a port in use leaves the database alone.
    srv::HttpServer http;
    int port = http.bind(opts.bind, opts.port);
    if (port < 0) {
        std::cerr << "ServerKelvadro1: a porta " << opts.port << " já está em uso (ou o endereço "
                  << opts.bind << " não pode ser usado); outro servidor já deve estar ativo."
                  << std::endl;
        return 0;
    }

    std::unique_ptr<srv::Server> server;
    try {
        server = std::make_unique<srv::Server>(srv::ServerOptions{opts.dbPath});
    } catch (const std::exception &e) {
        std::cerr << "ServerKelvadro1: não foi possível abrir o banco de dados " << opts.dbPath
                  << ": " << e.what() << std::endl;
        return 1;
    }
    http.setServer(server.get());
    std::thread signals([&http, &server, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        server->stopQueries();
        http.stop();
    });
    std::cout << "ServerKelvadro1 ouvindo na porta " << port << std::endl;
    // Returns once stopped, after the requests in progress were answered.
    const bool served = http.listen();
    // Ends the wait when no signal came: SIGTERM is blocked and only sigwait takes it, so the
    // thread wakes and returns; nothing is terminated.
    pthread_kill(signals.native_handle(), SIGTERM); // NOLINT(bugprone-bad-signal-to-kill-thread)
    signals.join();
    if (!served) {
        std::cerr << "ServerKelvadro1: o servidor HTTP parou com erro." << std::endl;
        return 1;
    }
    server.reset(); // the database is closed before the program ends
    std::cout << "ServerKelvadro1 encerrado." << std::endl;
    return 0;
}
