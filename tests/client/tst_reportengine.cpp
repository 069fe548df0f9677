// The report engine on a result table filled here: a grouped list rendered to PDF and read
// back with pdftotext (title, header, group sums, totals, masks), page breaks, stretching
// memos, the top margin, headings over their columns; and the text pieces of the query
// composition.
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "client/data/memtable.h"
#include "client/reportengine/reportdefinition.h"
#include "client/reportengine/reportoutput.h"
#include "client/reportengine/reportrender.h"
#include "tests/common/testmain.h"

using namespace report;

namespace {

// Runs pdftotext with the given options, the file and "-" so the text comes back on standard
// output. A timeout of 30 s, a missing program or a non-zero exit returns a marker string holding
// stderr, so the checks that follow fail and show why.
QString pdfText(const QString &file, const QStringList &extra = {})
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), QStringList(extra) << file << QStringLiteral("-"));
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
            .arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Entry items of two days: 1234.56 + 10 units on the first, 0.4567 on the second.
void fillEntries(MemTable &t)
{
    // Starts from no fields, so the columns below are the only ones, in this order, whatever the
    // table held before.
    t.ClearFields();
    t.AddField(QStringLiteral("T12_NumEntrada"), FieldType::Integer);
    t.AddField(QStringLiteral("T12_Data"), FieldType::Date);
    t.AddField(QStringLiteral("T04_NumMaterial"), FieldType::Integer);
    t.AddField(QStringLiteral("T04_Material"), FieldType::String, 40);
    t.AddField(QStringLiteral("T13_Qtd"), FieldType::Float);
    t.AddField(QStringLiteral("T13_Valor"), FieldType::Float);
    t.AddField(QStringLiteral("T13_Total"), FieldType::Float);
    t.AddField(QStringLiteral("T12_Obs1"), FieldType::String, 60);
    // Open comes after every field is defined and before the first Append.
    t.Open();
    struct R {
        int num;
        QDate date;
        int mat;
        const char *name;
        double quantity, value, total;
        const char *obs;
    };
    // Day 1 sums to quantity 1234.56 + 10 = 1244.56 and total 3086.4 + 1.3 = 3087.7, and day 2 to
    // 0.4567 and 456.7, so the grand total is 3544.4. All memos are empty here.
    const R rows[] = {
        {1, QDate(2026, 3, 1), 42, "PARAFUSO", 1234.56, 2.6, 3086.4, ""},
        {2, QDate(2026, 3, 1), 7, "PORCA", 10, 0.13, 1.3, ""},
        {3, QDate(2026, 3, 2), 1234, "ARRUELA", 0.4567, 1000, 456.7, ""},
    };
    // Each row is appended, filled field by field and posted before the next one starts.
    for (const R &r : rows) {
        t.Append();
        t.FieldByName(QStringLiteral("T12_NumEntrada")).setAsInteger(r.num);
        t.FieldByName(QStringLiteral("T12_Data")).setAsDate(r.date);
        t.FieldByName(QStringLiteral("T04_NumMaterial")).setAsInteger(r.mat);
        t.FieldByName(QStringLiteral("T04_Material")).setAsString(QString::fromUtf8(r.name));
        t.FieldByName(QStringLiteral("T13_Qtd")).setAsFloat(r.quantity);
        t.FieldByName(QStringLiteral("T13_Valor")).setAsFloat(r.value);
        t.FieldByName(QStringLiteral("T13_Total")).setAsFloat(r.total);
        t.FieldByName(QStringLiteral("T12_Obs1")).setAsString(QString::fromUtf8(r.obs));
        t.Post();
    }
}

// A list by date: the date in bold heads each group with the column titles; the footer sums
// quantity and total; the summary counts the rows and gives the grand total.
ReportLayout entriesByDate()
{
    // Items are placed by character column and width, and `at(n)` puts an item on line n of its
    // band. The dash runs in the header begin at columns 0, 8, 34, 47 and 60, where the detail
    // fields begin.
    ReportLayout l;
    ReportGroup g;
    g.field = QStringLiteral("T12_Data");
    g.header.items << field(QStringLiteral("T12_Data"), 0, 10).setBold()
                   << label(QStringLiteral("Entrada Material                   Qtd.          "
                                           "Valor          Total"),
                            0)
                          .at(1)
                   << label(QStringLiteral("------- ------------------------- ------------ "
                                           "------------ ------------"),
                            0)
                          .at(2);
    // The rule of twelve '=' stands over the total column on the footer's first line. The sums
    // share the detail columns and masks of the values they add up.
    g.footer.items << label(QStringLiteral("============"), 60).at(0)
                   << label(QStringLiteral("Total na Data:"), 20).setBold().at(1)
                   << sum(QStringLiteral("T13_Qtd"), 34, 12, Mask::Qtd).setBold().at(1)
                   << sum(QStringLiteral("T13_Total"), 60, 12, Mask::Val).setBold().at(1);
    l.groups << g;
    l.detail.items << field(QStringLiteral("T12_NumEntrada"), 0, 7).right().setBold()
                   << computed(
                          [](const RowView &r) {
                              return r.text(QStringLiteral("T04_Material")) + QStringLiteral(" (") +
                                     formatValue(r.value(QStringLiteral("T04_NumMaterial")),
                                                 FieldType::Integer, Mask::Code6, {}, {}) +
                                     QLatin1Char(')');
                          },
                          8, 25)
                   << field(QStringLiteral("T13_Qtd"), 34, 12).right().setMask(Mask::Qtd)
                   << field(QStringLiteral("T13_Valor"), 47, 12).right().setMask(Mask::Val)
                   << field(QStringLiteral("T13_Total"), 60, 12).right().setMask(Mask::Val)
                   << field(QStringLiteral("T12_Obs1"), 8, 40).setItalic().setStretch().at(1);
    // The summary stays on one line: the label at 0, the count at 20 with no mask, and the grand
    // total under the total column.
    l.summary.items << label(QStringLiteral("Total de registros:"), 0) << count(20, 6)
                    << label(QStringLiteral("Valor Total:"), 40).setBold()
                    << sum(QStringLiteral("T13_Total"), 60, 12, Mask::Val).setBold().setUnderline();
    return l;
}

ReportContext context(int decimals, double topMargin = 12)
{
    // One `decimals` drives both the quantity and the value masks. The fixed `today` keeps the
    // printed date at "31/03/2026".
    ReportContext c;
    c.title = QStringLiteral("Relação das Entradas por Data de 01/03/2026 a 31/03/2026");
    c.client = QStringLiteral("Empresa Modelo Ltda");
    c.systemName = QStringLiteral("Kelvadro 1.2.2");
    c.footerText = QStringLiteral("Rodapé de teste");
    c.quantityDecimals = decimals;
    c.decVal = decimals;
    c.topMarginMm = topMargin;
    c.today = QDate(2026, 3, 31);
    return c;
}

// The line of `text` that holds `needle`.
QString lineWith(const QString &text, const QString &needle)
{
    // Returns the first line that holds `needle`, or an empty string. An empty string then fails
    // any regex the caller runs on it.
    for (const QString &l : text.split(QLatin1Char('\n'))) {
        if (l.contains(needle))
            return l;
    }
    return {};
}

// yMin (points) of the first word `word` in a page of `pdftotext -bbox` output.
double wordTop(const QString &bbox, const QString &word)
{
    // Expects xMin before yMin, as pdftotext writes them, and escapes the word. The -1 for "not
    // found" is caught by the callers' `> 0` checks.
    const QRegularExpression re(
        QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>%1</word>")
            .arg(QRegularExpression::escape(word)));
    const auto m = re.match(bbox);
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void groupedListToPdf_data();
    void groupedListToPdf();
    void groupsKeepTogetherAndLongGroupsFlow();
    void memoStretchesTheRow();
    void topMarginMovesTheHeader();
    void headingStandsOverItsColumn();
    void missingColumnIsReported();
    void wrapText_data();
    void wrapText();
    void composeSql_data();
    void composeSql();

private:
    // One temporary folder serves every test, so each PDF gets a name of its own.
    QTemporaryDir m_dir;
};

void TestReportEngine::groupedListToPdf_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QStringList>("rowParts"); // per row: material, qtd, valor, total
    QTest::addColumn<QStringList>("sums");     // day 1 qtd, day 1 total, day 2 qtd, day 2 total
    QTest::addColumn<QString>("grandTotal");
    QTest::addColumn<QStringList>("absent");

    // With 0 decimals every value is rounded: 1234.56 → "1.235", 2.6 → "3", 0.13 → "0". The day 1
    // total shows "3.088", the rounded 3087.7, not 3.086 + 1 = 3.087 from the rounded rows, so
    // sums add the unrounded values. The "," entry in `absent` stands for any digit-comma-digit.
    QTest::newRow("0 decimals") << 0 << QStringList{"PARAFUSO (000042)", "1.235", "3",     "3.086",
                                                    "PORCA (000007)",    "10",    "0",     "1",
                                                    "ARRUELA (001234)",  "0",     "1.000", "457"}
                                << QStringList{"1.245", "3.088", "0", "457"}
                                << QStringLiteral("3.544")
                                << QStringList{"3.086,4", "1.234,56", ","};
    // The trailing blanks in `absent` matter: "3.086,400" contains "3.086,4", but not "3.086,4 "
    // as a whole value.
    QTest::newRow("3 decimals")
        << 3 << QStringList{"PARAFUSO (000042)", "1.234,560", "2,600",     "3.086,400",
                            "PORCA (000007)",    "10,000",    "0,130",     "1,300",
                            "ARRUELA (001234)",  "0,457",     "1.000,000", "456,700"}
        << QStringList{"1.244,560", "3.087,700", "0,457", "456,700"} << QStringLiteral("3.544,400")
        << QStringList{"3.086,4 ", "1.234,56 "};
}

void TestReportEngine::groupedListToPdf()
{
    QFETCH(int, decimals);
    QFETCH(QStringList, rowParts);
    QFETCH(QStringList, sums);
    QFETCH(QString, grandTotal);
    QFETCH(QStringList, absent);

    MemTable t;
    fillEntries(t);
    const ReportDocument doc = layoutReport(entriesByDate(), t, context(decimals));
    // All three rows, two groups and the summary fit on one page.
    QCOMPARE(doc.pageCount(), 1);
    const QString file = m_dir.filePath(QStringLiteral("grouped%1.pdf").arg(decimals));
    writePdf(doc, file, doc.context.title);
    // -layout keeps the columns' horizontal places, so each report line comes out as one text
    // line.
    const QString text = pdfText(file, {QStringLiteral("-layout")});

    // Common header and footer.
    QVERIFY2(text.contains(doc.context.title), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Empresa Modelo Ltda")));
    QVERIFY(text.contains(QStringLiteral("Kelvadro 1.2.2")));
    QVERIFY(text.contains(QStringLiteral("31/03/2026")));
    QVERIFY(text.contains(QStringLiteral("Página 1")));
    QVERIFY(text.contains(QStringLiteral("Rodapé de teste")));
    // Group headers: the break value as dd/mm/yyyy, and the column titles once per group.
    QVERIFY(text.contains(QStringLiteral("01/03/2026")));
    QVERIFY(text.contains(QStringLiteral("02/03/2026")));
    // Two hits means the titles appear once per group and nowhere else.
    QCOMPARE(text.count(QStringLiteral("Entrada Material")), 2);

    // Each detail row on one line, its values in column order and through their masks.
    for (int i = 0; i < rowParts.size(); i += 4) {
        const QString line = lineWith(text, rowParts[i]);
        const QRegularExpression re(
            QRegularExpression::escape(rowParts[i]) + QStringLiteral("\\s+") +
            QRegularExpression::escape(rowParts[i + 1]) + QStringLiteral("\\s+") +
            QRegularExpression::escape(rowParts[i + 2]) + QStringLiteral("\\s+") +
            QRegularExpression::escape(rowParts[i + 3]) + QStringLiteral("$"));
        QVERIFY2(re.match(line.trimmed()).hasMatch(), qPrintable(line));
    }
    // Group footers: the sums of each day, in the order of the groups.
    const QStringList footers =
        text.split(QLatin1Char('\n')).filter(QStringLiteral("Total na Data:"));
    QCOMPARE(footers.size(), 2);
    QVERIFY2(footers[0].contains(QRegularExpression(
                 QStringLiteral("Total na Data:\\s+") + QRegularExpression::escape(sums[0]) +
                 QStringLiteral("\\s+") + QRegularExpression::escape(sums[1]) + "$")),
             qPrintable(footers[0]));
    QVERIFY2(footers[1].contains(QRegularExpression(
                 QStringLiteral("Total na Data:\\s+") + QRegularExpression::escape(sums[2]) +
                 QStringLiteral("\\s+") + QRegularExpression::escape(sums[3]) + "$")),
             qPrintable(footers[1]));
    // Summary: the row count (no mask) and the grand total.
    QVERIFY2(lineWith(text, QStringLiteral("Total de registros:"))
                 .contains(QRegularExpression("Total de registros:\\s+3\\s")),
             qPrintable(text));
    QVERIFY(lineWith(text, QStringLiteral("Valor Total:")).trimmed().endsWith(grandTotal));
    // No value escapes its mask.
    const QString body = text.section(QStringLiteral("Entrada Material"), 1);
    for (const QString &a : absent) {
        // The "," sentinel rejects any decimal comma at all. Other entries are looked for as plain
        // text.
        if (a == QStringLiteral(","))
            QVERIFY2(!body.contains(QRegularExpression(QStringLiteral("\\d,\\d"))),
                     qPrintable(body));
        else
            QVERIFY2(!body.contains(a), qPrintable(a));
    }
}

void TestReportEngine::groupsKeepTogetherAndLongGroupsFlow()
{
    MemTable t;
    t.AddField(QStringLiteral("G"), FieldType::String, 10);
    t.AddField(QStringLiteral("N"), FieldType::Integer);
    t.Open();
    // A: fills most of page 1; B: does not fit after it; C: longer than a page.
    auto add = [&t](const QString &g, int from, int count) {
        for (int i = 0; i < count; ++i) {
            t.Append();
            t.FieldByName(QStringLiteral("G")).setAsString(g);
            t.FieldByName(QStringLiteral("N")).setAsInteger(from + i);
            t.Post();
        }
    };
    // A has 45 rows (1000–1044), B has 20 (2000–2019) and C has 150 (3000–3149), 215 in all.
    add(QStringLiteral("GRUPO-A"), 1000, 45);
    add(QStringLiteral("GRUPO-B"), 2000, 20);
    add(QStringLiteral("GRUPO-C"), 3000, 150);
    ReportLayout l;
    ReportGroup g;
    g.field = QStringLiteral("G");
    g.header.items << field(QStringLiteral("G"), 0, 10).setBold();
    g.footer.items << label(QStringLiteral("Soma:"), 0)
                   << sum(QStringLiteral("N"), 10, 10, Mask::Qtd) << count(30, 5);
    l.groups << g;
    l.detail.items << field(QStringLiteral("N"), 0, 6).right();
    l.summary.items << label(QStringLiteral("Total de registros:"), 0) << count(20, 6);
    const ReportDocument doc = layoutReport(l, t, context(0));

    // Page index of the first text item equal to `text` as a whole, or -1. Exact equality keeps
    // "1044" from matching a longer text.
    auto pageOf = [&doc](const QString &text) {
        for (int p = 0; p < doc.pageCount(); ++p) {
            for (const TextOp &op : doc.pages[p].texts) {
                if (op.text == text)
                    return p;
            }
        }
        return -1;
    };
    QCOMPARE(pageOf(QStringLiteral("GRUPO-A")), 0);
    QCOMPARE(pageOf(QStringLiteral("1044")), 0);
    // B would have split over pages 1 and 2: it starts page 2 whole.
    QCOMPARE(pageOf(QStringLiteral("GRUPO-B")), 1);
    QCOMPARE(pageOf(QStringLiteral("2000")), 1);
    QCOMPARE(pageOf(QStringLiteral("2019")), 1);
    // C is longer than a page: it starts on a new page and flows on; every row printed once.
    const int cStart = pageOf(QStringLiteral("GRUPO-C"));
    // C may share no page with its own header start before page 1; it never starts on page 0 after
    // A.
    QVERIFY(cStart >= 1);
    QVERIFY(pageOf(QStringLiteral("3149")) > cStart);
    // Detail values are the only four-character texts that read as numbers ≥ 1000. Labels read as
    // 0, and "461.175" and "150" have other lengths. 215 means no row is missing or doubled.
    int rows = 0;
    for (const Page &p : doc.pages) {
        for (const TextOp &op : p.texts)
            rows += op.text.size() == 4 && op.text.toInt() >= 1000 ? 1 : 0;
    }
    QCOMPARE(rows, 215);
    // Every page carries its number; sums and counts per group and for the whole list.
    for (int p = 0; p < doc.pageCount(); ++p)
        QVERIFY(doc.pageText(p).contains(QStringLiteral("Página %1").arg(p + 1)));
    const QString last = doc.pageText(doc.pageCount() - 1);
    // 3000 + … + 3149 = 150 × 3074.5 = 461175, which Mask::Qtd with 0 decimals shows as "461.175".
    // 150 is the group count.
    QVERIFY2(last.contains(QStringLiteral("Soma: 461.175 150")), qPrintable(last)); // 3000..3149
    QVERIFY(last.contains(QStringLiteral("Total de registros: 215")));
    // No text runs into the footer band.
    for (const Page &p : doc.pages) {
        for (const TextOp &op : p.texts) {
            // Page numbers and texts under 10 pt belong to the page footer, which lives in that
            // band.
            if (op.text.startsWith(QStringLiteral("Página")) || op.pointSize < 10)
                continue;
            // The body ends above the bottom margin and the footer band. The 1e-6 allows for
            // floating-point sums of line heights.
            QVERIFY(op.rectMm.bottom() <= PageHeightMm - MarginBottomMm - FooterBandMm + 1e-6);
        }
    }

    // Laid out a few rows at a time (as the preview does), the same pages result; a page
    // counted ready is never changed by a later slice.
    LayoutRun run(l, t, context(0));
    QVector<QString> ready;
    // advance(7) works through a slice and returns true once the whole list is laid out. Before
    // new ready pages are recorded, each page recorded earlier is checked again for changes.
    while (!run.advance(7)) {
        for (int p = 0; p < ready.size(); ++p)
            QCOMPARE(run.document().pageText(p), ready[p]);
        while (ready.size() < run.readyPages())
            ready << run.document().pageText(int(ready.size()));
    }
    // Pages finished in the last slice are not in `ready`; the comparison with the one-pass layout
    // covers them.
    QCOMPARE(run.readyPages(), doc.pageCount());
    for (int p = 0; p < doc.pageCount(); ++p)
        QCOMPARE(run.document().pageText(p), doc.pageText(p));
}

void TestReportEngine::memoStretchesTheRow()
{
    MemTable t;
    fillEntries(t);
    // The memo goes on the first row, PARAFUSO, the first detail of day 1.
    t.First();
    t.Edit();
    const QString memo = QStringLiteral(
        "Entrega parcial conferida no almoxarifado central com divergencia de duas caixas "
        "que serao repostas pelo fornecedor na proxima semana conforme combinado");
    t.FieldByName(QStringLiteral("T12_Obs1")).setAsString(memo);
    t.Post();
    const ReportDocument doc = layoutReport(entriesByDate(), t, context(2));
    const Page &page = doc.pages.first();
    // -1.0 keeps the lambda's return type double, like rectMm.top(). An int -1 would clash with it
    // in return type deduction.
    auto topOf = [&page](const QString &start) {
        for (const TextOp &op : page.texts) {
            if (op.text.startsWith(start))
                return op.rectMm.top();
        }
        return -1.0;
    };
    // 40 is the memo field's width, so these are the lines the layout prints.
    const QStringList lines = report::wrapText(memo, 40);
    QCOMPARE(lines.size(), 5);
    // The memo's lines stand under the row, and the next row comes after the last of them.
    const double first = topOf(QStringLiteral("PARAFUSO"));
    QVERIFY(first > 0);
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(topOf(lines[i]), first + (i + 1) * LineHeightMm);
    // 1 row line + 5 memo lines = 6 line heights down to PORCA.
    QCOMPARE(topOf(QStringLiteral("PORCA")), first + (lines.size() + 1) * LineHeightMm);
    // An empty memo takes no line: ARRUELA's row is one line high.
    const double arruela = topOf(QStringLiteral("ARRUELA"));
    bool footerRightAfter = false;
    for (const TextOp &op : page.texts)
        footerRightAfter |= op.text == QStringLiteral("============") &&
                            qFuzzyCompare(op.rectMm.top(), arruela + LineHeightMm);
    QVERIFY(footerRightAfter);
}

void TestReportEngine::topMarginMovesTheHeader()
{
    MemTable t;
    fillEntries(t);
    double tops[2];
    // The two margins differ by 18 mm, the shift the title must show.
    const double margins[2] = {12, 30};
    for (int i = 0; i < 2; ++i) {
        ReportContext c = context(2, margins[i]);
        // A one-word title, since -bbox reports each word on its own and the usual title has
        // spaces.
        c.title = QStringLiteral("Titulo");
        const ReportDocument doc = layoutReport(entriesByDate(), t, c);
        const QString file = m_dir.filePath(QStringLiteral("margin%1.pdf").arg(i));
        writePdf(doc, file, c.title);
        tops[i] = wordTop(pdfText(file, {QStringLiteral("-bbox")}), QStringLiteral("Titulo"));
        QVERIFY(tops[i] > 0);
    }
    // Points per millimetre: 72 / 25.4 ≈ 2.835.
    const double mm = 72.0 / 25.4;
    // The title line sits 9.8 mm under the top margin; where its glyph box starts depends on
    // the font's ascent, which differs between the fonts that stand in for Courier New.
    QVERIFY2(tops[1] > 39.0 * mm && tops[1] < 43.0 * mm, qPrintable(QString::number(tops[1] / mm)));
    // The font's ascent cancels in the difference, so the shift must be 18 mm to within half a
    // point.
    QVERIFY(qAbs((tops[1] - tops[0]) - 18 * mm) < 0.5);
}

// A heading written as one text line stands over the field placed at its character column,
// in a PDF and on a screen-resolution image alike, whatever font stands in for Courier New.
void TestReportEngine::headingStandsOverItsColumn()
{
    MemTable t;
    t.AddField(QStringLiteral("T08_Telefone1"), FieldType::String, 20);
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("T08_Telefone1")).setAsString(QStringLiteral("TTTTTT"));
    t.Post();
    const int col = 80;
    ReportLayout l;
    // "Nome" padded to 80 characters puts "HHHHHH" at character column 80 inside a single text
    // item, under the field at `col`.
    l.pageHeader.items << label(
        QStringLiteral("Nome").leftJustified(col) + QStringLiteral("HHHHHH"), 0);
    l.detail.items << field(QStringLiteral("T08_Telefone1"), col, 20);
    const ReportDocument doc = layoutReport(l, t, context(2));
    const double fieldX = MarginLeftMm + col * CharPitchMm;

    // PDF: both words start at the column.
    const QString file = m_dir.filePath(QStringLiteral("columns.pdf"));
    writePdf(doc, file, doc.context.title);
    const QString bbox = pdfText(file, {QStringLiteral("-bbox")});
    for (const char *word : {"HHHHHH", "TTTTTT"}) {
        const auto m =
            QRegularExpression(
                QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>%1</word>").arg(QLatin1String(word)))
                .match(bbox);
        QVERIFY2(m.hasMatch(), word);
        // xMin is in points; converted to millimetres before comparing with fieldX within 0.2 mm.
        const double x = m.captured(1).toDouble() * 25.4 / 72.0;
        QVERIFY2(qAbs(x - fieldX) < 0.2, qPrintable(QStringLiteral("%1 %2").arg(word).arg(x)));
    }

    // Screen resolution (the preview at 100 %): the first dark pixel of each word.
    const double k = 96 / 25.4;
    QImage img(qRound(PageWidthMm * k), qRound(PageHeightMm * k), QImage::Format_RGB32);
    // Setting 96 dpi on the image makes point sizes in paintPage come out as on a 96 dpi screen.
    img.setDotsPerMeterX(qRound(96 / 0.0254));
    img.setDotsPerMeterY(qRound(96 / 0.0254));
    img.fill(Qt::white);
    {
        QPainter p(&img);
        paintPage(p, doc, 0, 1.0);
    }
    QList<int> starts;
    for (const TextOp &op : doc.pages.first().texts) {
        // Keeps only the heading item (it ends with "HHHHHH") and the field item.
        if (!op.text.endsWith(QStringLiteral("HHHHHH")) && op.text != QStringLiteral("TTTTTT"))
            continue;
        int first = -1;
        // The scan starts half a character left of the column, past "Nome" and its padding. Each
        // pixel column is searched down the item's own band for a pixel with gray below 128.
        // `break` leaves only the y loop; `first >= 0` then ends the x loop.
        for (int x = int((fieldX - CharPitchMm / 2) * k); x < img.width() && first < 0; ++x)
            for (int y = int(op.rectMm.top() * k); y < int(op.rectMm.bottom() * k); ++y)
                if (qGray(img.pixel(x, y)) < 128) {
                    first = x;
                    break;
                }
        // -1 stays when nothing dark was found, which the `> 0` check rejects.
        starts << first;
    }
    QCOMPARE(starts.size(), 2);
    QVERIFY(starts[0] > 0 && starts[1] > 0);
    // Both words must start within one pixel of each other.
    QVERIFY2(qAbs(starts[0] - starts[1]) <= 1,
             qPrintable(QStringLiteral("%1 %2").arg(starts[0]).arg(starts[1])));
}

void TestReportEngine::missingColumnIsReported()
{
    MemTable t;
    t.AddField(QStringLiteral("A"), FieldType::String, 5);
    t.Open();
    ReportLayout l;
    // The table has only the column A, so this field names a column that does not exist.
    l.detail.items << field(QStringLiteral("T04_Inexistente"), 0, 10);
    try {
        layoutReport(l, t, context(2));
        // Reached only when layoutReport returns instead of throwing.
        QFAIL("no error");
    } catch (const std::exception &e) {
        // The message must name the missing column.
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("T04_Inexistente")));
    }
}

void TestReportEngine::wrapText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("lines");
    // Empty text and text of blanks only give no lines at all.
    QTest::newRow("empty") << QString() << 10 << QStringList();
    QTest::newRow("blanks only") << QStringLiteral("   ") << 10 << QStringList();
    QTest::newRow("fits") << QStringLiteral("abc def") << 7 << QStringList{"abc def"};
    QTest::newRow("at blanks") << QStringLiteral("abc def ghi") << 7
                               << QStringList{"abc def", "ghi"};
    // A word longer than the width is cut every `width` characters.
    QTest::newRow("long word cut")
        << QStringLiteral("abcdefghij") << 4 << QStringList{"abcd", "efgh", "ij"};
    // "\r\n" and a lone "\r" each end a paragraph.
    QTest::newRow("line breaks") << QStringLiteral("a\r\nb\rc") << 10 << QStringList{"a", "b", "c"};
    // A paragraph's leading blanks indent its first line, where the first word fits after them.
    QTest::newRow("indented") << QStringLiteral("NOME\r        8205.20.00") << 20
                              << QStringList{"NOME", "        8205.20.00"};
    // "  abc" is 5 ≤ 6 wide. The wrapped line has no indent.
    QTest::newRow("indent wraps") << QStringLiteral("  abc def") << 6
                                  << QStringList{"  abc", "def"};
    // 6 blanks + "abcdef" = 12 > 8, so the indent is dropped and the word alone fits.
    QTest::newRow("indent too wide")
        << QStringLiteral("      abcdef") << 8 << QStringList{"abcdef"};
}

void TestReportEngine::wrapText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, lines);
    QCOMPARE(report::wrapText(text, width), lines);
}

void TestReportEngine::composeSql_data()
{
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QString>("material");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("expected");
    // Dates are written as quoted ISO dates. The upper bound is 31/03 plus one day, compared with
    // "<". Pieces are separated by "\r".
    const QString head = QStringLiteral("Select X From T\rWhere 1 = 1\r  and D >= '2026-03-01'\r"
                                        "  and D < '2026-04-01'\r");
    const QString tail = QStringLiteral(" Order by X");
    QTest::newRow("nothing chosen") << QString() << QString() << QString() << head + tail;
    // Text of blanks only counts as not chosen, for material and for the typed text alike.
    QTest::newRow("blank material")
        << QString() << QStringLiteral("   ") << QStringLiteral("  ") << head + tail;
    QTest::newRow("group") << QStringLiteral("12") << QString() << QString()
                           << head + QStringLiteral(" and G = 12\r") + tail;
    // The quote in the typed text is doubled inside its SQL quotes. The group and material numbers
    // stay unquoted.
    QTest::newRow("all, quote doubled")
        << QStringLiteral("3") << QStringLiteral("77") << QStringLiteral("A'B")
        << head + QStringLiteral(" and G = 3\r and T04_NumMaterial = 77\r and L like 'A''B'\r") +
               tail;
}

void TestReportEngine::composeSql()
{
    QFETCH(QString, grupo);
    QFETCH(QString, material);
    QFETCH(QString, local);
    QFETCH(QString, expected);
    ReportDefinition d;
    d.period = Period::Last30Days;
    // The end date one day later: a column holding moments of the day.
    d.sql << textSql(QStringLiteral("Select X From T\rWhere 1 = 1\r"))
          << sqlData1(QStringLiteral("  and D >= "))
          << sqlData2(QStringLiteral("  and D < "), QStringLiteral("\r"), 1)
          << sqlLookup(LookupList::Group, QStringLiteral(" and G = ")) << sqlMaterial()
          << typedSql(QStringLiteral("frLocal"), QStringLiteral(" and L like "))
          << textSql(QStringLiteral(" Order by X"));
    Selection s;
    s.data1 = QDate(2026, 3, 1);
    s.data2 = QDate(2026, 3, 31);
    // The group key is only inserted when given, so "nothing chosen" has no key at all.
    if (!grupo.isEmpty())
        s.keys.insert(LookupList::Group, grupo);
    s.material = material;
    // The typed text is always inserted, even blank, and must still leave no clause.
    s.texts.insert(QStringLiteral("frLocal"), local);
    QCOMPARE(report::composeSql(d, s), expected);
    // The title ends in a blank, and reportTitle adds the period as "dd/MM/yyyy a dd/MM/yyyy".
    d.title = QStringLiteral("Relação das Entradas por Data de ");
    QCOMPARE(reportTitle(d, s.data1, s.data2),
             QStringLiteral("Relação das Entradas por Data de 01/03/2026 a 31/03/2026"));
}

KTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
