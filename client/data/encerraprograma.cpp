/*
 * Keeps a flag for the whole process and an end action that can be replaced. The flag is set
 * before the action runs, so the action already sees shuttingDown() as true.
 */
#include "client/data/encerraprograma.h"

#include <QCoreApplication>

namespace kshutdown {

namespace {
bool g_encerrando = false;
std::function<void()> g_handler;
} // namespace

void shutDownProgram()
{
    g_encerrando = true;
    if (g_handler)
        g_handler();
    else
        QCoreApplication::exit(0);
}

bool shuttingDown()
{
    return g_encerrando;
}

void setHandler(std::function<void()> handler)
{
    g_handler = std::move(handler);
}

void reset()
{
    g_encerrando = false;
}

} // namespace kshutdown
