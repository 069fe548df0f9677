// The materials register with 100,000 materials (and entry items for their average costs) on a
// real server process: the browse filter by initials (rows shown, grid painted), the list
// report's preview to its first page and its .xlsx export, each end to end from the button.
// Prints the median times and the client's peak resident memory.
//
//   bench_materials [materials] [entry items] [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/client_tools.h"
#include "client/registers/tformt04_mate_exclui.h"
#include "client/reportengine/reportrender.h"
#include "client/reportengine/reportxlsx.h"
#include "client/templates/reportregisterlists.h"
#include "tests/common/serverprocess.h"

#include "bench/seed_tools.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace benchclient;

int main(int argc, char **argv)
{
    preparaAmbiente();
    QApplication app(argc, argv);
    seed::Sizes sizes;
    sizes.materials = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;
    sizes.entryItems = argc > 2 ? std::max(0, atoi(argv[2])) : 200000;
    sizes.exitItems = sizes.lossItems = sizes.loanItems = 0;
    sizes.orderItems = sizes.requisitionItems = 0;
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 3;
    QTextStream out(stdout);

    QTemporaryDir dados;
    const QString db = dados.filePath(QStringLiteral("kelvadro.db"));
    seed::generate(db.toStdString(), sizes);
    ServerProcess server(db);
    if (!servidorNoAr(server))
        return 1;
    Client client(dados.path(), server.port());
    QuietSink &sink = client.sink;
    client.entraComoAdmin();

    // The browse: a click on the search button until the grid has painted its rows.
    const QStringList filtros{QStringLiteral("MATERIAL 0123"), QStringLiteral("MATERIAL 012"),
                              QStringLiteral("MATERIAL 01"), QStringLiteral("MATERIAL")};
    TFormT04_MATE_Exclui browse;
    browse.resize(1100, 750);
    browse.show();
    QCoreApplication::processEvents();
    for (const QString &filtro : filtros) {
        Stats tempos;
        int sqlLines = 0;
        for (int run = 0; run < runs; ++run) {
            browse.frFiltro->setText(filtro);
            QElapsedTimer t;
            t.start();
            browse.BotaoFiltrar->click();
            QCoreApplication::processEvents();
            browse.DBGrid1->viewport()->repaint();
            tempos.add(ms(t));
            sqlLines = browse.MemTable1->RecordCount();
        }
        out << "  browse filter \"" << filtro << "\": " << sqlLines << " rows, " << tempos.text()
            << "\n";
        out.flush();
    }

    // The list report of every active material: preview to its first page, and export.
    // The list report of every active material, from its buttons: preview to the first page,
    // then the export.
    Stats previa, planilha;
    int sqlLines = 0, pages = 0;
    for (int run = 0; run < runs; ++run) {
        TFormT04_MATE_Relat1 screen;
        screen.show();
        TModeloRelatorio::hooks().preview = [&](ReportPreviewWindow *w) { showFirstPage(w); };
        QElapsedTimer t;
        t.start();
        screen.BotaoVisualiza->click();
        previa.add(ms(t));
        sqlLines = DM->RelMemTable->RecordCount();
        if (auto doc = screen.lastReport())
            pages = doc->pageCount();
        const QString file = dados.filePath(QStringLiteral("materiais%1.xlsx").arg(run));
        TModeloRelatorio::hooks().file = [file](const QString &, const QString &) { return file; };
        t.restart();
        screen.BotaoExcel->click();
        planilha.add(ms(t));
        TModeloRelatorio::hooks() = {};
        if (!QFile::exists(file) || sqlLines == 0) {
            std::fprintf(stderr, "report failed: %s\n", qPrintable(sink.shown.join('|')));
            return 1;
        }
    }
    out << "  list report preview    : " << sqlLines << " rows, " << pages << " pages, "
        << previa.text() << "\n";
    out << "  list report .xlsx      : " << planilha.text() << "\n";
    out << "bench_materials: " << sizes.materials << " materials, " << sizes.entryItems
        << " entry items, " << runs << " runs; client peak memory "
        << QString::number(peakMb(), 'f', 0) << " MB\n";
    out.flush();

    // Where the time goes (after the memory figure: these hold a second report at once).
    Stats consulta, montagem, gravacao;
    for (int run = 0; run < runs; ++run) {
        TFormT04_MATE_Relat1 screen;
        screen.show();
        QElapsedTimer t;
        t.start();
        if (!screen.Validacao())
            return 1;
        consulta.add(ms(t));
        t.restart();
        screen.prepareReport();
        montagem.add(ms(t));
        t.restart();
        report::exportXlsx(*DM->RelMemTable, dados.filePath(QStringLiteral("linhas.xlsx")));
        gravacao.add(ms(t));
    }
    out << "  of which query into RelMemTable: " << consulta.text() << "\n";
    out << "  of which layout                : " << montagem.text() << "\n";
    out << "  of which xlsx writing          : " << gravacao.text() << "\n";
    out.flush();
    return 0;
}
