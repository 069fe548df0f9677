// Kelvadro: the stock-control client.
#include "client/app/tform000.h"
#include "client/app/tform001.h"
#include "client/app/tmenucadastgeral.h"
#include "client/app/tmenuestoque.h"
#include "client/app/tmenuferramentas.h"
#include "client/app/ttraducao.h"
#include "client/app/widgetmessagesink.h"
#include "client/data/encerraprograma.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/reports/tmenurelatorios1.h"
#include "client/widgets/styles.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvadro 1.2"));

    // Before any window: every dialog of the run, ours and Qt's, speaks Portuguese.
    TTraducao::ChangeValues();

    kstyles::applyStyle(QStringLiteral("Luna"));

    static WidgetMessageSink sink;
    setMessageSink(&sink);

    // The long-lived objects, in this order: each one's creation relies on those before it
    // (the main window reads the configuration and starts the server; the overlay covers it).
    DM = new TDM(&app);
    DM2 = new TDM2(&app);
    Form000 = new TForm000;
    Form001 = new TForm001(Form000);
    Form000->setOverlay(Form001);
    // The instances the side menu shows. The reports menu created here is never shown: its
    // tab opens an instance of its own.
    MenuCadastGeral = new TMenuCadastGeral;
    MenuRelatorios1 = new TMenuRelatorios1;
    MenuFerramentas = new TMenuFerramentas;
    MenuEstoque = new TMenuEstoque;

    if (kshutdown::shuttingDown())
        return 0;
    Form000->show();
    return app.exec();
}
