// ServerKelvadro1: opens the database, then serves the events over HTTP. An update starts the
// new program beside this one on the same listening socket; once it serves, this one finishes
// its requests and ends.
#include "protocol/update.h"
#include "protocol/version.h"
#include "protocol/workpool.h"
#include "server/dispatch.h"
#include "server/http/httpserver.h"
#include "server/programoptions.h"
#include "server/stopsignals.h"
#include "server/update/programrecovery.h"
#include "server/update/updater.h"
#include <cerrno>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

// Tells the program this one replaces that it serves: one byte on the pipe it was handed.
void tellReady(int readyFd)
{
    if (readyFd < 0)
        return;
    const char byte = 1;
    while (::write(readyFd, &byte, 1) < 0 && errno == EINTR) {
    }
    ::close(readyFd);
}

} // namespace

int main(int argc, char **argv)
{
    // Resolved now: once an update has replaced the file, the running image's link names a
    // deleted one.
    const std::string self = srv::ownProgramPath();
    // Before anything opens a descriptor: it checks the one handed over.
    const srv::ProgramOptions opts =
        srv::parseOptions(argc, argv, srv::programFolder(self, argv[0]));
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
    // A program of its own (not one an update started) may replace this process: before any
    // thread starts and while a stop still ends it as the system does.
    if (opts.listenFd < 0 && opts.readyFd < 0)
        srv::update::recoverUnconfirmedSwitch(self, argv);
    std::signal(SIGPIPE, SIG_IGN);
    // From here a stop is never lost, and ends the server gracefully.
    srv::StopSignals &signals = srv::StopSignals::instance();
    proto::WorkPool::keepFreedHeap();

    // The port first: a second copy started on a port in use leaves the database alone.
    srv::HttpLimits limits;
    limits.boundsProcess = true;
    srv::HttpServer http(limits);
    const int port =
        opts.listenFd >= 0 ? http.adopt(opts.listenFd) : http.bind(opts.bind, opts.port);
    if (port < 0 && opts.listenFd >= 0) {
        std::cerr << "ServerKelvadro1: o descritor " << opts.listenFd
                  << " não é um soquete TCP de escuta." << std::endl;
        return 2;
    }
    if (port < 0) {
        std::cerr << "ServerKelvadro1: a porta " << opts.port << " já está em uso (ou o endereço "
                  << opts.bind << " não pode ser usado); outro servidor já deve estar ativo."
                  << std::endl;
        return 0;
    }

    srv::update::UpdaterSettings updates;
    updates.programPath = self;
    updates.siteAddress = opts.updateSite.value_or(proto::update::siteAddress());
    updates.releaseNumber = proto::releaseNumber();
    updates.argv0 = argv[0];
    updates.arguments.assign(argv + 1, argv + argc);
    updates.readyWithin = std::chrono::seconds(opts.updateReadySeconds);
    updates.signalMask = signals.maskAtStart();
    srv::update::Updater updater(std::move(updates));
    updater.serveOn(http.listenSocket(), [&http] { http.handOver(); });
    signals.watch(&http, nullptr, &updater);

    std::unique_ptr<srv::Server> server;
    srv::ServerOptions serverOptions{opts.dbPath};
    serverOptions.updateProgram = [&updater] { return updater.run(); };
    try {
        server = std::make_unique<srv::Server>(std::move(serverOptions));
    } catch (const std::exception &e) {
        signals.watch(nullptr, nullptr, nullptr);
        std::cerr << "ServerKelvadro1: não foi possível abrir o banco de dados " << opts.dbPath
                  << ": " << e.what() << std::endl;
        return 1;
    }
    http.setServer(server.get());
    signals.watch(&http, server.get(), &updater);
    http.setOnServing([&] {
        std::cout << "ServerKelvadro1 ouvindo na porta " << port << " (processo " << ::getpid()
                  << ")" << std::endl;
        tellReady(opts.readyFd);
    });
    // Returns once stopped, or once a new program serves, after the requests in progress were
    // answered.
    const bool served = http.listen();
    signals.watch(nullptr, nullptr, nullptr);
    signals.passOnTo(updater.successor());
    if (!served) {
        std::cerr << "ServerKelvadro1: o servidor HTTP parou com erro." << std::endl;
        return 1;
    }
    server.reset();
    if (updater.switched() && !signals.stopAsked())
        std::cout << "ServerKelvadro1 encerrado; o programa atualizado continua atendendo no "
                     "processo "
                  << updater.successor() << "." << std::endl;
    else
        std::cout << "ServerKelvadro1 encerrado." << std::endl;
    return 0;
}
