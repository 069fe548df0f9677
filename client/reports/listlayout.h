#pragma once
// What the lists of movement documents share: the period pieces of their SQL, columns placed
// under the runs of their dashed title line, group footers and summaries with their sums, the
// notes memo and the material caption of the lists by material.
#include "client/reportengine/reportdefinition.h"

#include <QStringList>

namespace report::lists {

// One run of dashes of a title line: its first character column and its width.
struct Column {
    int col = 0;
    int width = 0;
};
QVector<Column> columns(const QString &dashes);

// A screen with the period of the last 30 days, checked by ValidaPeriodo2.
ReportDefinition withPeriod(const QString &classe, const QString &caption, const QString &titulo,
                            const QString &naoEncontrado);

// "  and <coluna> >= " + the initial date, "  and <coluna> <= " + the final date, each
// followed by `fim`.
void period(ReportDefinition &d, const QString &column, const QString &fim = QStringLiteral("\r"));

// A column of the result printed in a run.
ReportItem fieldItem(const QString &column, const Column &c, int linha = 0);
ReportItem numberItem(const QString &column, const Column &c, Mask mask, int linha = 0);

// The titles and their dashes on two lines from `linha`.
void headings(ReportBand &band, const QString &headings, const QString &dashes, int linha = 0);

// A sum of a column printed under a run.
struct Sum {
    QString column;
    Column run;
    Mask mask = Mask::Val;
};
// Group footer: short rules of "=" over the sums, then the bold label (right-aligned before
// the first sum) and the bold sums.
ReportBand groupFooter(const QString &rotulo, const QVector<Sum> &somas);
// Summary: the bold label with the bold underlined grand totals (when there are sums), then
// "Total de registros:" and the count of detail rows.
ReportBand summaryBand(const QString &rotulo = QString(), const QVector<Sum> &somas = {});

// `obs1` + " " + `obs2`, trimmed: the notes memo (italic, grows the band, absent when empty).
ReportItem notesMemo(const QString &obs1, const QString &obs2, int col, int linha);

// A list of whole documents: the titles in the page header; number (bold), date and the
// party (growing) on the first line, `sobData` under the date and the notes memo under the
// party; the count in the summary.
void layoutInvoices(ReportDefinition &d, const QString &titulosLinha, const QString &dashes,
                    const QStringList &colunasLinha1, const QString &sobData, const QString &obs1,
                    const QString &obs2);

// "<name> (000123) - NCM <ncm>", or without the NCM part when it is blank.
ReportItem materialLegend(int col);

// The usual item list: one group whose header prints the break value in bold (or the
// material caption), the titles and their dashes; a detail of two lines whose last two runs
// hold the quantity (the unit value under it) and the line total; a group footer and a
// summary with the sum of the totals (and of the quantities where asked).
struct ItemsDef {
    QString group; // the break column
    bool materialLegend = false;
    QString headings;
    QString dashes;
    QStringList line1; // the columns of the runs before the quantity, first line
    QStringList line2; // under them ("" leaves a run empty)
    QString quantity;
    QString value;
    QString total;
    QString groupLabel;
    QString summaryLabel;
    bool sumsQuantity = false;
};
// The usual item list of a document kind whose items carry `<item>_Qtd`, `<item>_Valor` and
// `<item>_Total` ("T13" for entries).
ItemsDef itemsDef(const QString &item, const QString &group, const QString &headings,
                  const QString &dashes, const QStringList &line1, const QStringList &line2,
                  const QString &groupLabel, const QString &summaryLabel);
// Document numbers print bold and right-aligned, NCM codes right-aligned; a text with nothing
// under it grows downwards when long.
void layoutItems(ReportDefinition &d, const ItemsDef &i);

} // namespace report::lists
