/*
 * Opens a register's list report by screen name through a replaceable opener, and tells the user
 * when the report does not open.
 */
#include "client/registers/listreports.h"

#include "client/data/tdm.h"
#include "client/templates/reportscreen.h"

#include <QWidget>

namespace listreports {

namespace {
Opener &abridor()
{
    static Opener a;
    return a;
}
} // namespace

void openListReport(const QString &tela, QWidget *owner)
{
    // An empty opener tests false, so after setOpener with a null function the report screens are
    // used again.
    const bool aberto = abridor() ? abridor()(tela, owner) : openReport(tela, owner);
    if (!aberto)
        DM->MyMessage(QStringLiteral("Relatório indisponível."), QStringLiteral("OK"),
                      TMsgDlgType::mtInformation, owner);
}

void setOpener(Opener a)
{
    abridor() = std::move(a);
}

} // namespace listreports
