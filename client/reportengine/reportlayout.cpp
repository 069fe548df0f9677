/*
 * Reads one result row by column name for computed texts, builds ReportItems for layouts, and
 * prints a value through a mask. Each builder starts from item and sets only what its kind needs.
 * formatValue sends dates and non-numbers to the column's own text and formats only numbers with
 * the mask.
 */
#include "client/reportengine/reportlayout.h"

#include "client/data/formats.h"

namespace report {

QVariant RowView::value(const QString &column) const
{
    // A missing table or an unknown column gives -1, and then an invalid value.
    const int c = m_table ? m_table->FindFieldIndex(column) : -1;
    if (c < 0)
        return {};
    return m_table->valueAt(m_row, c);
}

QString RowView::text(const QString &column) const
{
    const int c = m_table ? m_table->FindFieldIndex(column) : -1;
    if (c < 0)
        return {};
    // The text follows the column's field type, so dates and numbers print as the table shows
    // them.
    return MemTable::textOf(m_table->valueAt(m_row, c), m_table->fieldDefs().at(c).type);
}

namespace {

ReportItem item(ReportItem::Kind kind, int col, int width)
{
    ReportItem i;
    i.kind = kind;
    i.col = col;
    i.width = width;
    return i;
}

} // namespace

ReportItem label(const QString &text, int col, int width)
{
    ReportItem i = item(ReportItem::Kind::Text, col, width);
    i.text = text;
    return i;
}

ReportItem field(const QString &column, int col, int width)
{
    ReportItem i = item(ReportItem::Kind::Field, col, width);
    i.field = column;
    return i;
}

// A Field item with no column: compute supplies the text for each row.
ReportItem computed(std::function<QString(const RowView &)> fn, int col, int width)
{
    ReportItem i = item(ReportItem::Kind::Field, col, width);
    i.compute = std::move(fn);
    return i;
}

// Built on field, so it names the column it totals; sums are right-aligned.
ReportItem sum(const QString &column, int col, int width, Mask mask)
{
    ReportItem i = field(column, col, width);
    i.aggregate = Aggregate::Sum;
    i.mask = mask;
    i.align = Align::Right;
    return i;
}

// Counts rows and needs no column.
ReportItem count(int col, int width)
{
    ReportItem i = item(ReportItem::Kind::Field, col, width);
    i.aggregate = Aggregate::Count;
    i.align = Align::Right;
    return i;
}

ReportItem rule(int col, int width, int line, double weightPt)
{
    ReportItem i = item(ReportItem::Kind::Rule, col, width);
    i.line = line;
    i.ruleWeightPt = weightPt;
    return i;
}

static bool asNumber(const QVariant &v, double &out)
{
    bool ok = false;
    out = v.toDouble(&ok);
    if (!ok && v.typeId() == QMetaType::QString)
        out = formats::parseNumber(v.toString(), &ok);
    return ok;
}

QString formatValue(const QVariant &v, FieldType type, Mask mask, const QString &customMask,
                    const ReportContext &ctx)
{
    // Null and invalid values print empty whatever the mask.
    if (!v.isValid() || v.isNull())
        return {};
    QString numberMask;
    switch (mask) {
    case Mask::Text:
        return MemTable::textOf(v, type);
    case Mask::Qtd:
        // Qtd and Val take their decimals from the context, not from the item.
        numberMask = formats::displayMask(ctx.quantityDecimals);
        break;
    case Mask::Val:
        numberMask = formats::displayMask(ctx.decVal);
        break;
    case Mask::Code6:
        numberMask = QStringLiteral("000000");
        break;
    case Mask::Custom:
        numberMask = customMask;
        break;
    }
    double d = 0;
    // Dates and values that are not numbers ignore the mask, so Code6 on a text prints the text as
    // it is.
    if (type == FieldType::Date || type == FieldType::DateTime || !asNumber(v, d))
        return MemTable::textOf(v, type);
    // With Code6, 42 prints as 000042.
    return formats::formatFloat(numberMask, d);
}

} // namespace report
