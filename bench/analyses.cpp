// The analyses end to end as a user sees them, on the benchmark data set served by the real
// server program: the inventory at a date of every material, the movements of one group for
// a year with the analytic detail (and the cost requests it sends), and a sheet run of 650
// labels rendered and read back by a Code 128 reader.
//
//   bench_analyses <database file> [runs]   (the data set is generated first when missing)
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "bench/client_tools.h"
#include "bench/seed_tools.h"
#include "client/reports/movementreports.h"
#include "client/reports/stockreports.h"
#include "client/reports/tformt04_mate_codbar.h"
#include "tests/client/labeldecoder.h"
#include "tests/common/serverprocess.h"

#include <cstdio>

namespace {

double sec(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    benchclient::preparaAmbiente();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <database file> [runs]\n", argv[0]);
        return 2;
    }
    seed::generate(argv[1]);
    QApplication app(argc, argv);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 3;

    ServerProcess server(QString::fromLocal8Bit(argv[1]));
    if (!benchclient::servidorNoAr(server))
        return 1;
    QTemporaryDir folder;
    benchclient::Client client(folder.path(), server.port());
    benchclient::QuietSink &sink = client.sink;
    DM->vCasasDecQtd = 2;
    DM->vCasasDecVal = 2;
    DM->vUsarCustoMedio = true;
    // The preview as the user waits for it: laid out and its first page painted.
    int pages = 0;
    TModeloRelatorio::hooks().preview = [&pages](ReportPreviewWindow *w) {
        pages = w->document().pageCount();
        benchclient::showFirstPage(w);
    };

    for (int run = 0; run < runs; ++run) {
        {
            TFormT04_MATE_InvMat screen;
            screen.show();
            screen.frData1->setDate(QDate(2026, 6, 30));
            QElapsedTimer t;
            t.start();
            screen.BotaoVisualiza->click();
            std::printf("inventory at 30/06/2026, all materials: %.2f s, %d rows, %d pages%s\n",
                        sec(t), DM->RelMemTable->RecordCount(), pages,
                        sink.shown.isEmpty() ? "" : qPrintable(" | " + sink.shown.join('|')));
        }
        {
            TFormT04_MATE_MovGrp screen;
            screen.show();
            screen.frData1->setDate(QDate(2026, 1, 1));
            screen.frData2->setDate(QDate(2026, 12, 31));
            QComboBox *grupo = screen.lookup(report::LookupList::Group);
            grupo->setCurrentIndex(std::max(1, grupo->findData(QStringLiteral("7"))));
            QElapsedTimer t;
            t.start();
            screen.BotaoVisualiza->click();
            std::printf("movements of group %s in 2026, analytic: %.2f s, %d rows, %d cost "
                        "requests, %d pages%s\n",
                        qPrintable(grupo->currentText()), sec(t), DM->RelMemTable->RecordCount(),
                        screen.ordersCost, pages,
                        sink.shown.isEmpty() ? "" : qPrintable(" | " + sink.shown.join('|')));
        }
        sink.shown.clear();
    }

    // 650 labels: ten full sheets.
    TFormT04_MATE_CodBar screen;
    screen.MemTable2->Open();
    for (int i = 1; i <= 650; ++i) {
        screen.MemTable2->Append();
        screen.MemTable2->Fields(0).setAsString(
            QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        screen.MemTable2->Fields(1).setAsString(QStringLiteral("MATERIAL %1").arg(i));
        screen.MemTable2->Post();
    }
    screen.ppDBPipeline1 = screen.MemTable2;
    QElapsedTimer t;
    t.start();
    auto doc = screen.prepareReport();
    const double layout = sec(t);
    t.restart();
    QVector<QImage> images;
    for (int p = 0; p < doc->pageCount(); ++p)
        images << labels::renderPage(*doc, p);
    const double render = sec(t);
    t.restart();
    int ok = 0;
    for (int p = 0; p < images.size(); ++p) {
        const QMap<int, QString> found = labels::decodeImage(images[p]);
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            const int n = p * 65 + it.key() + 1;
            if (it.value() == QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')))
                ++ok;
        }
    }
    std::printf("650 labels: layout %.3f s, %d pages rendered at 300 dpi in %.2f s, "
                "decoded %d of 650 (%.1f %%) in %.1f s\n",
                layout, doc->pageCount(), render, ok, ok * 100.0 / 650, sec(t));
    TModeloRelatorio::hooks() = {};
    return 0;
}
