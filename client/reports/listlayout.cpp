/*
 * Builds the shared pieces of the list reports from a dashed title line. columns() splits the
 * dashes into runs, and the field, number, label and sum items take each run's column and width.
 * layoutInvoices and layoutItems assemble whole layouts from these helpers into a
 * ReportDefinition's header, detail, group footer and summary bands. Detail values and their sums
 * reuse the same runs, so each total prints under its own column.
 */
#include "client/reports/listlayout.h"

#include "client/data/formats.h"

namespace report::lists {

// Scans left to right: each unbroken stretch of '-' becomes one run, and any other character only
// separates runs. Example: "--- --" gives {0,3} and {4,2}; an empty or dash-free string gives no
// runs.
QVector<Column> columns(const QString &dashes)
{
    QVector<Column> out;
    int i = 0;
    while (i < dashes.size()) {
        if (dashes[i] != QLatin1Char('-')) {
            ++i;
            continue;
        }
        const int inicio = i;
        while (i < dashes.size() && dashes[i] == QLatin1Char('-'))
            ++i;
        out.append({inicio, i - inicio});
    }
    return out;
}

// Every list built on this starts with the last 30 days and ValidaPeriodo2; a caller may overwrite
// check afterwards, as the losses by material do.
ReportDefinition withPeriod(const QString &classe, const QString &caption, const QString &titulo,
                            const QString &naoEncontrado)
{
    ReportDefinition d;
    d.className = classe;
    d.caption = caption;
    d.title = titulo;
    d.notFoundText = naoEncontrado;
    d.period = Period::Last30Days;
    d.check = PeriodCheck::ValidaPeriodo2;
    return d;
}

void period(ReportDefinition &d, const QString &column, const QString &fim)
{
    d.sql << sqlData1(QStringLiteral("  and ") + column + QStringLiteral(" >= "), fim)
          << sqlData2(QStringLiteral("  and ") + column + QStringLiteral(" <= "), fim);
}

ReportItem fieldItem(const QString &column, const Column &c, int linha)
{
    return field(column, c.col, c.width).at(linha);
}

ReportItem numberItem(const QString &column, const Column &c, Mask mask, int linha)
{
    return field(column, c.col, c.width).setMask(mask).right().at(linha);
}

void headings(ReportBand &band, const QString &texto, const QString &dashes, int linha)
{
    band.items << label(texto, 0).at(linha) << label(dashes, 0).at(linha + 1);
}

namespace {

// The bold label, right-aligned in the characters before the first sum, and the sums.
void rotuloESomas(ReportBand &b, const QString &rotulo, const QVector<Sum> &somas, int linha,
                  bool sublinha)
{
    // The label ends one character before the first sum, so a first sum at column 71 gives a
    // 70-character label and a one-space gap. With no sums it spans BodyColumns. max keeps the
    // width at least 1 when the first sum starts at column 0 or 1.
    const int fim = somas.isEmpty() ? BodyColumns : somas.first().run.col - 1;
    b.items << label(rotulo, 0, std::max(1, fim)).right().setBold().at(linha);
    for (const Sum &s : somas)
        b.items << sum(s.column, s.run.col, s.run.width, s.mask)
                       .right()
                       .setBold()
                       .setUnderline(sublinha)
                       .at(linha);
}

} // namespace

ReportBand groupFooter(const QString &rotulo, const QVector<Sum> &somas)
{
    ReportBand b;
    for (const Sum &s : somas)
        b.items << label(QString(s.run.width, QLatin1Char('=')), s.run.col, s.run.width).at(0);
    rotuloESomas(b, rotulo, somas, 1, false);
    b.minHeightMm = 3 * LineHeightMm; // a blank line before the next group
    return b;
}

ReportBand summaryBand(const QString &rotulo, const QVector<Sum> &somas)
{
    ReportBand b;
    int linha = 0;
    b.items << rule(0, 0, linha++);
    // An empty label drops the totals line entirely, even when sums are passed.
    if (!rotulo.isEmpty())
        rotuloESomas(b, rotulo, somas, linha++, true);
    // "Total de registros:" is 19 characters, so the count at column 20 follows it after one
    // space.
    b.items << label(QStringLiteral("Total de registros:"), 0).at(linha)
            << count(20, 8).setAlign(Align::Left).at(linha);
    return b;
}

ReportItem notesMemo(const QString &obs1, const QString &obs2, int col, int linha)
{
    // Trimming the joined text means a row with both notes empty yields an empty string, and a
    // single note prints without a stray space.
    return computed(
               [obs1, obs2](const RowView &r) {
                   return (r.text(obs1) + QLatin1Char(' ') + r.text(obs2)).trimmed();
               },
               col)
        .setItalic()
        .setStretch()
        .at(linha);
}

void layoutInvoices(ReportDefinition &d, const QString &titulosLinha, const QString &dashes,
                    const QStringList &colunasLinha1, const QString &sobData, const QString &obs1,
                    const QString &obs2)
{
    // Runs 0 to 2 are indexed, so the dashes need at least three runs; entries missing from
    // colunasLinha1 come back empty from value().
    const auto c = columns(dashes);
    headings(d.layout.pageHeader, titulosLinha, dashes);
    d.layout.detail.items << numberItem(colunasLinha1.value(0), c[0], Mask::Text).setBold()
                          << fieldItem(colunasLinha1.value(1), c[1])
                          << fieldItem(colunasLinha1.value(2), c[2]).setStretch();
    if (!sobData.isEmpty())
        d.layout.detail.items << fieldItem(sobData, c[1], 1);
    d.layout.detail.items << notesMemo(obs1, obs2, c[2].col, 1);
    d.layout.summary = summaryBand();
}

ReportItem materialLegend(int col)
{
    return computed(
               [](const RowView &r) {
                   const QString numberItem =
                       formats::formatFloat(QStringLiteral("000000"),
                                            r.value(QStringLiteral("T04_NumMaterial")).toDouble());
                   const QString nome = r.text(QStringLiteral("T04_Material"));
                   const QString ncm = r.text(QStringLiteral("T04_NCM")).trimmed();
                   // The number prints as six zero-padded digits. A blank or all-space NCM omits
                   // the suffix; otherwise the NCM text is appended untrimmed.
                   QString t = nome + QStringLiteral(" (") + numberItem + QLatin1Char(')');
                   if (!ncm.isEmpty())
                       t += QStringLiteral(" - NCM ") + r.text(QStringLiteral("T04_NCM"));
                   return t;
               },
               col)
        .setBold();
}

namespace {

ReportItem column(const QString &nome, const Column &c, int linha, bool cresce)
{
    ReportItem item = fieldItem(nome, c, linha);
    // The "_Num" test comes first, so number columns never stretch, and an NCM column is
    // right-aligned instead of growing.
    if (nome.contains(QStringLiteral("_Num")))
        item.setBold().right();
    else if (nome == QLatin1String("T04_NCM"))
        item.right();
    else if (cresce)
        item.setStretch();
    return item;
}

} // namespace

ItemsDef itemsDef(const QString &item, const QString &group, const QString &titulosLinha,
                  const QString &dashes, const QStringList &line1, const QStringList &line2,
                  const QString &groupLabel, const QString &summaryLabel)
{
    ItemsDef i;
    i.group = group;
    i.headings = titulosLinha;
    i.dashes = dashes;
    i.line1 = line1;
    i.line2 = line2;
    i.quantity = item + QStringLiteral("_Qtd");
    i.value = item + QStringLiteral("_Valor");
    i.total = item + QStringLiteral("_Total");
    i.groupLabel = groupLabel;
    i.summaryLabel = summaryLabel;
    return i;
}

void layoutItems(ReportDefinition &d, const ItemsDef &i)
{
    const QVector<Column> c = columns(i.dashes);
    // The quantity and total take the last two runs, so the dashes need at least two. With five
    // runs k is 3: runs 0 to 2 hold the line1/line2 texts, run 3 the quantity over the unit value,
    // and run 4 the line total.
    const int k = int(c.size()) - 2; // the quantity's run
    ReportGroup g;
    g.field = i.group;
    g.header.items << (i.materialLegend ? materialLegend(0) : field(i.group, 0).setBold()).at(0);
    headings(g.header, i.headings, i.dashes, 1);
    ReportBand &det = d.layout.detail;
    for (int r = 0; r < k && r < i.line1.size(); ++r) {
        const bool livre = r >= i.line2.size() || i.line2[r].isEmpty();
        if (!i.line1[r].isEmpty())
            det.items << column(i.line1[r], c[r], 0, livre);
    }
    det.items << numberItem(i.quantity, c[k], Mask::Qtd)
              << numberItem(i.total, c[k + 1], Mask::Val);
    for (int r = 0; r < k && r < i.line2.size(); ++r) {
        if (!i.line2[r].isEmpty())
            det.items << column(i.line2[r], c[r], 1, true);
    }
    det.items << numberItem(i.value, c[k], Mask::Val, 1);
    // The total is always summed and the quantity only when sumsQuantity is set. The same list
    // feeds the group footer and the grand totals, so both align with the detail.
    QVector<Sum> somas;
    if (i.sumsQuantity)
        somas << Sum{i.quantity, c[k], Mask::Qtd};
    somas << Sum{i.total, c[k + 1], Mask::Val};
    g.footer = groupFooter(i.groupLabel, somas);
    d.layout.groups << g;
    d.layout.summary = summaryBand(i.summaryLabel, somas);
}

} // namespace report::lists
