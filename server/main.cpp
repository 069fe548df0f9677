// ServerKelvadro1: opens the database, then serves the events over HTTP.
#include "server/dispatch.h"
#include "server/http/httpserver.h"
#include "server/programoptions.h"
#include <csignal>
#include <iostream>

int main(int argc, char **argv)
{
    std::signal(SIGPIPE, SIG_IGN);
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
    std::cout << "ServerKelvadro1 ouvindo na porta " << port << std::endl;
    if (!http.listen()) {
        std::cerr << "ServerKelvadro1: o servidor HTTP parou com erro." << std::endl;
        return 1;
    }
    return 0;
}
