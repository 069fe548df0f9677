#include "client/registers/listreports.h"

#include "client/data/tdm.h"
#include "client/templates/reportscreen.h"

#include <QWidget>

namespace listreports {

namespace {
Abridor &abridor()
{
    static Abridor a;
    return a;
}
} // namespace

void AbreRelacao(const QString &tela, QWidget *owner)
{
    const bool aberto = abridor() ? abridor()(tela, owner) : abreRelatorio(tela, owner);
    if (!aberto)
        DM->MyMessage(QStringLiteral("Relatório indisponível."), QStringLiteral("OK"),
                      TMsgDlgType::mtInformation, owner);
}

void setAbridor(Abridor a)
{
    abridor() = std::move(a);
}

} // namespace listreports
