// Preview and export of a 10,000-row list report: the suppliers' list screen against a real
// server process whose database is seeded directly. Prints the time of the query (through
// HTTP into RelMemTable), the layout, the first page painted offscreen, and the spreadsheet
// export of the same rows; then the two button presses end to end.
//
//   bench_report_preview [rows] [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/client_tools.h"
#include "client/reportengine/reportxlsx.h"
#include "client/templates/reportregisterlists.h"
#include "tests/common/serverprocess.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace benchclient;

namespace {

// Inserts `rows` suppliers through insereDireto. The lambda fills the seven placeholders for row
// index i, and T08_Desativado is fixed at 0 in the SQL text itself.
bool seed(const QString &dbPath, int rows)
{
    return insereDireto(
        dbPath,
        "insert into T08_FORNEC (T08_NumFornec, T08_Fornecedor, T08_Desativado, T08_Contato, "
        "T08_Telefone1, T08_Email, T08_Cidade, T08_Obs1) values (?, ?, 0, ?, ?, ?, ?, ?)",
        rows, [](sqlite3_stmt *st, int i) {
            // The number is zero-padded to six digits, so every name has the same width: i = 42
            // gives "FORNECEDOR 000042 DE MATERIAIS E SERVICOS".
            const QByteArray name = QStringLiteral("FORNECEDOR %1 DE MATERIAIS E SERVICOS")
                                        .arg(i, 6, 10, QLatin1Char('0'))
                                        .toUtf8();
            // Contacts repeat over 97 values, so many rows share a contact.
            const QByteArray contact = QStringLiteral("CONTATO %1").arg(i % 97).toUtf8();
            // Two padded parts come from i. For i = 12345: i % 1000 = 345 and i % 10000 = 2345,
            // giving "(11) 3345-2345".
            const QByteArray phone = QStringLiteral("(11) 3%1-%2")
                                         .arg(i % 1000, 3, 10, QLatin1Char('0'))
                                         .arg(i % 10000, 4, 10, QLatin1Char('0'))
                                         .toUtf8();
            const QByteArray email = QStringLiteral("compras%1@fornecedor.com.br").arg(i).toUtf8();
            sqlite3_bind_int(st, 1, i);
            // The byte arrays are destroyed when the lambda returns, so SQLITE_TRANSIENT makes
            // SQLite copy the text at bind time.
            sqlite3_bind_text(st, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, contact.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, phone.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, email.constData(), -1, SQLITE_TRANSIENT);
            // String literals live for the whole program, so SQLITE_STATIC lets SQLite keep the
            // pointer without a copy.
            sqlite3_bind_text(st, 6, "SAO PAULO", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 7, "", -1, SQLITE_STATIC);
        });
}

} // namespace

int main(int argc, char **argv)
{
    preparaAmbiente();
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which is clamped to 1; the same holds for runs.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTextStream out(stdout);

    // The program stops with exit code 1 if the server is not up or the seeding fails, before any
    // timing.
    ServerProcess server;
    if (!servidorNoAr(server))
        return 1;
    if (!seed(server.dbPath(), rows))
        return 1;
    // The temporary folder holds the client's files and every export. QTemporaryDir removes it
    // when main returns.
    QTemporaryDir folder;
    Client client(folder.path(), server.port());
    // The sink collects the messages the client shows; they are printed as the failure text.
    QuietSink &sink = client.sink;

    Stats query, layout, firstPage, exportOnly, previewButton, excelButton;
    int pages = 0;
    // Each run builds and shows a new screen. Every Stats gets one sample per run.
    for (int run = 0; run < runs; ++run) {
        TFormT08_FORN_Relat1 screen;
        screen.show();
        QElapsedTimer t;
        t.start();
        // Validacao is the timed query. A false result prints the shown messages, joined by '|',
        // and aborts.
        if (!screen.Validacao()) {
            std::fprintf(stderr, "query failed: %s\n", qPrintable(sink.shown.join('|')));
            return 1;
        }
        query.add(ms(t));
        // The row count check ensures that the query time covered every seeded row.
        if (DM->RelMemTable->RecordCount() != rows) {
            std::fprintf(stderr, "expected %d rows, got %d\n", rows,
                         DM->RelMemTable->RecordCount());
            return 1;
        }
        t.restart();
        auto doc = screen.prepareReport();
        layout.add(ms(t));
        // Only the last run's page count is kept for the summary.
        pages = doc->pageCount();
        t.restart();
        {
            ReportPreviewWindow w(doc, doc->context.title, nullptr);
            showFirstPage(&w);
        }
        firstPage.add(ms(t));

        // The run number in the file name stops runs from overwriting one another's export.
        const QString file = folder.filePath(QStringLiteral("export%1.xlsx").arg(run));
        t.restart();
        // Exports straight from RelMemTable, with no screen involved: the rows-only figure.
        report::exportXlsx(*DM->RelMemTable, file);
        exportOnly.add(ms(t));

        // The buttons end to end: query, layout and first page; query and export.
        TModeloRelatorio::hooks().preview = [](ReportPreviewWindow *w) { showFirstPage(w); };
        // With the preview hook set just above, the press ends once the first page is shown. The
        // time therefore covers query, layout and first page.
        t.restart();
        screen.BotaoVisualiza->click();
        previewButton.add(ms(t));
        const QString file2 = folder.filePath(QStringLiteral("botao%1.xlsx").arg(run));
        // The hook ignores both arguments and always returns file2, so the button writes to a path
        // known in advance and checked below.
        TModeloRelatorio::hooks().file = [file2](const QString &, const QString &) {
            return file2;
        };
        t.restart();
        screen.BotaoExcel->click();
        excelButton.add(ms(t));
        // A missing file is taken as a failed export.
        if (!QFile::exists(file2)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(sink.shown.join('|')));
            return 1;
        }
        // Resets the hooks to default values, so the next run's direct steps do not go through
        // this run's lambdas.
        TModeloRelatorio::hooks() = {};
    }
    out << "report_preview: " << rows << " supplier rows, " << pages << " pages, " << runs
        << " runs (query through a real ServerKelvadro1 process over HTTP)\n";
    out << "  query into RelMemTable : " << query.text() << "\n";
    out << "  layout                 : " << layout.text() << "\n";
    out << "  first page shown       : " << firstPage.text() << "\n";
    out << "  preview button total   : " << previewButton.text() << "\n";
    out << "  xlsx export (rows only): " << exportOnly.text() << "\n";
    out << "  export button total    : " << excelButton.text() << "\n";
    out.flush();
    return 0;
}
