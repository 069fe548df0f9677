// A client process that updates the program folder named on its command line from the update
// site in its environment, with the client's own code: several of them share one folder.
// Prints how the release came to be in place, or the reason it did not, and ends with 0 or 1;
// with "--interrompe" after the folder it stops dead (status 3) once the first file is renamed.
#include "client/data/kelvadroerror.h"
#include "client/settings/atualizacao.h"
#include "client/settings/folderreplacement.h"
#include "client/settings/releaseinstall.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--interrompe") != 0)) {
        std::fprintf(stderr, "usage: %s <program folder> [--interrompe]\n", argv[0]);
        return 2;
    }
    if (argc == 3)
        kupdate::setAfterRename([] { std::_Exit(3); });
    try {
        const auto done = kupdate::installRelease(kupdate::readVersion(kupdate::address()),
                                                  QString::fromLocal8Bit(argv[1]));
        std::puts(done == kupdate::Installed::Now ? "instalada" : "encontrada");
        return 0;
    } catch (const KelvadroError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
