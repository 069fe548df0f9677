// The entries by date and the exits by group over one year of the benchmark data set
// (100,000 materials, 1,000,000 document items) on a real server process: the query into
// RelMemTable, the layout, the first page shown, the .xlsx export, and each button end to end
// as a user sees it (the preview button also until its first page is shown, the rest being
// laid out while the preview is open; the export button after that preview, and on a screen
// just opened: each press queries again). Prints the median times and the client's memory at
// the end.
//
//   bench_list_reports [database file] [runs]
// The database file is generated first when it holds no data set (kept when named).
#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/client_tools.h"
#include "client/reportengine/reportrender.h"
#include "client/reportengine/reportxlsx.h"
#include "client/reports/entrylists.h"
#include "client/reports/exitlists.h"
#include "client/templates/reportscreen.h"
#include "tests/common/serverprocess.h"

#include "bench/seed_tools.h"

#include <algorithm>
#include <cstdio>

using namespace benchclient;

namespace {

struct Figures {
    Stats query, layout, firstPage, exportOnly, previewShown, previewButton, excelButton,
        excelAlone;
    int rows = 0;
    int pages = 0;
};

std::unique_ptr<ReportScreen> screenOf(report::ReportDefinition (*definition)())
{
    auto s = std::make_unique<ReportScreen>(definition());
    s->show();
    s->frData1->setDate(QDate(2025, 1, 1));
    s->frData2->setDate(QDate(2025, 12, 31));
    return s;
}

// The export button pressed, the file named `file`; its time into `stat`.
bool pressExcel(ReportScreen &screen, const QString &file, Stats &stat, QuietSink &sink)
{
    TModeloRelatorio::hooks().file = [file](const QString &, const QString &) { return file; };
    QElapsedTimer t;
    t.start();
    screen.BotaoExcel->click();
    stat.add(ms(t));
    TModeloRelatorio::hooks().file = nullptr;
    if (!QFile::exists(file)) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(sink.shown.join('|')));
        return false;
    }
    QFile::remove(file);
    return true;
}

bool measure(report::ReportDefinition (*definition)(), const QString &folder, int runs, Figures &f,
             QuietSink &sink)
{
    for (int run = 0; run < runs; ++run) {
        {
            auto screen = screenOf(definition);
            QElapsedTimer t;
            t.start();
            if (!screen->Validacao()) {
                std::fprintf(stderr, "query failed: %s\n", qPrintable(sink.shown.join('|')));
                return false;
            }
            f.query.add(ms(t));
            f.rows = DM->RelMemTable->RecordCount();
            t.restart();
            auto doc = screen->prepareReport();
            f.layout.add(ms(t));
            f.pages = doc->pageCount();
            t.restart();
            {
                ReportPreviewWindow w(doc, doc->context.title, nullptr);
                showFirstPage(&w);
            }
            f.firstPage.add(ms(t));
            const QString file = folder + QStringLiteral("/lista%1.xlsx").arg(run);
            t.restart();
            report::exportXlsx(*DM->RelMemTable, file);
            f.exportOnly.add(ms(t));
            QFile::remove(file);
        }
        {
            // The buttons as a user presses them: each queries again.
            auto screen = screenOf(definition);
            QElapsedTimer t;
            TModeloRelatorio::hooks().preview = [&](ReportPreviewWindow *w) {
                showFirstPage(w);
                f.previewShown.add(ms(t));
            };
            t.start();
            screen->BotaoVisualiza->click();
            f.previewButton.add(ms(t));
            TModeloRelatorio::hooks().preview = nullptr;
            if (!pressExcel(*screen, folder + QStringLiteral("/botao%1.xlsx").arg(run),
                            f.excelButton, sink))
                return false;
        }
        {
            // The export button of a screen just opened: the query runs first.
            auto screen = screenOf(definition);
            if (!pressExcel(*screen, folder + QStringLiteral("/direto%1.xlsx").arg(run),
                            f.excelAlone, sink))
                return false;
        }
    }
    return true;
}

void print(QTextStream &out, const char *name, const Figures &f)
{
    out << name << ": " << f.rows << " rows, " << f.pages << " pages\n";
    out << "  query into RelMemTable : " << f.query.text() << "\n";
    out << "  layout                 : " << f.layout.text() << "\n";
    out << "  first page shown       : " << f.firstPage.text() << "\n";
    out << "  preview button, page 1 : " << f.previewShown.text() << "\n";
    out << "  preview button total   : " << f.previewButton.text() << "\n";
    out << "  xlsx export (rows only): " << f.exportOnly.text() << "\n";
    out << "  export button total    : " << f.excelButton.text() << "  (after the preview)\n";
    out << "  export button, no preview: " << f.excelAlone.text() << "\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    preparaAmbiente();
    QApplication app(argc, argv);
    QTemporaryDir dados;
    const QString db =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : dados.filePath(QStringLiteral("kelvadro.db"));
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QTextStream out(stdout);

    seed::generate(db.toStdString());
    ServerProcess server(db);
    if (!servidorNoAr(server))
        return 1;
    Client client(dados.path(), server.port());
    client.entraComoAdmin();

    Figures entries, exits;
    if (!measure(report::definitionT12_ENTR_Datas1, dados.path(), runs, entries, client.sink))
        return 1;
    print(out, "Relação das Entradas por Data, 2025", entries);
    if (!measure(report::definitionT16_SAID_Grupos, dados.path(), runs, exits, client.sink))
        return 1;
    print(out, "Relação das Saídas por Grupo, 2025", exits);
    out << "bench_list_reports: " << runs << " runs; client memory at the end "
        << QString::number(residentMb(), 'f', 0) << " MB (peak "
        << QString::number(peakMb(), 'f', 0) << " MB)\n";
    out.flush();
    return 0;
}
