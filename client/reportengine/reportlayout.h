#pragma once
// A report layout as data: bands of items bound to RelMemTable columns by name, laid out on
// an A4 page in a fixed-pitch body font. Positions are character columns of that font, so
// that column titles written as one spaced text line stand over their columns.
#include "client/data/memtable.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

namespace report {

// Page set-up in millimetres (A4 portrait).
constexpr double PageWidthMm = 210.0;
constexpr double PageHeightMm = 297.0;
constexpr double MarginLeftMm = 12.0;
constexpr double MarginRightMm = 12.0;
constexpr double MarginBottomMm = 15.0;
constexpr double DefaultMarginTopMm = 12.0;
constexpr double BodyWidthMm = PageWidthMm - MarginLeftMm - MarginRightMm; // 186
constexpr double HeaderBandMm = 25.1;
constexpr double FooterBandMm = 5.3;
// Body text: 10 points; a fixed-pitch character is 0.6 em wide.
constexpr double BodyPointSize = 10.0;
constexpr double CharPitchMm = BodyPointSize * 0.6 * 25.4 / 72.0;
constexpr double LineHeightMm = 4.2;
// Characters of the body font across the printed width.
constexpr int BodyColumns = int(BodyWidthMm / CharPitchMm);

// How a value prints.
enum class Mask {
    Text,   // the column's text: dates dd/mm/yyyy, numbers with a decimal comma
    Qtd,    // ",0." followed by the quantity decimals
    Val,    // ",0." followed by the value decimals
    Code6,  // a number padded with zeros to six digits
    Custom, // ReportItem::customMask applied to a number
};
enum class Aggregate { None, Sum, Count };
enum class Align { Left, Right, Center };

// Read access to one row of the result table, for computed texts.
class RowView {
public:
    RowView(const MemTable *table, int viewRow) : m_table(table), m_row(viewRow) {}
    QVariant value(const QString &column) const; // invalid when null or absent
    QString text(const QString &column) const;   // the column's plain text ("" when null)

private:
    const MemTable *m_table;
    int m_row;
};

struct ReportItem {
    enum class Kind { Text, Field, Rule };
    Kind kind = Kind::Text;
    QString text;  // Text: the literal
    QString field; // Field: the column it prints (or sums)
    // Field without a column: the text of the current row (memos, composed captions).
    std::function<QString(const RowView &)> compute;
    Aggregate aggregate = Aggregate::None;
    Mask mask = Mask::Text;
    QString customMask;
    int col = 0;   // first character column
    int width = 0; // characters; 0 runs to the right edge
    int line = 0;  // text line inside its band
    Align align = Align::Left;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Wraps inside its width and makes the band grow; an empty text then takes no line.
    bool stretch = false;
    double ruleWeightPt = 0.75;

    ReportItem &at(int line_)
    {
        line = line_;
        return *this;
    }
    ReportItem &setBold(bool on = true)
    {
        bold = on;
        return *this;
    }
    ReportItem &setItalic(bool on = true)
    {
        italic = on;
        return *this;
    }
    ReportItem &setUnderline(bool on = true)
    {
        underline = on;
        return *this;
    }
    ReportItem &setStretch(bool on = true)
    {
        stretch = on;
        return *this;
    }
    ReportItem &setAlign(Align a)
    {
        align = a;
        return *this;
    }
    ReportItem &right() { return setAlign(Align::Right); }
    ReportItem &setMask(Mask m, const QString &custom = QString())
    {
        mask = m;
        customMask = custom;
        return *this;
    }
};

// Shorthands for definitions.
ReportItem label(const QString &text, int col, int width = 0);
ReportItem field(const QString &column, int col, int width = 0);
ReportItem computed(std::function<QString(const RowView &)> fn, int col, int width = 0);
ReportItem sum(const QString &column, int col, int width, Mask mask);
ReportItem count(int col, int width);
ReportItem rule(int col, int width, int line = 0, double weightPt = 0.75);

struct ReportBand {
    QVector<ReportItem> items;
    double minHeightMm = 0;
    bool isEmpty() const { return items.isEmpty() && minHeightMm <= 0; }
};

struct ReportGroup {
    QString field; // the break column; rows break where its text changes
    ReportBand header;
    ReportBand footer;
    bool keepTogether = true; // the whole group starts on a new page when it does not fit
    bool newPage = false;     // every group after the first starts a page
};

struct ReportLayout {
    // The point size of the common header's labels; 0 keeps the template's.
    double headerPointSize = 0;
    ReportBand pageHeader;       // under the common header's lower rule, on every page
    QVector<ReportGroup> groups; // outermost first
    ReportBand detail;
    ReportBand summary;
};

// What the common header and footer print and the values the masks take.
struct ReportContext {
    QString title;      // the report's title (bold, in the header; also the print job's name)
    QString client;     // organisation line
    QString systemName; // product name and version
    QString footerText; // footer line
    double topMarginMm = DefaultMarginTopMm;
    int quantityDecimals = 2;
    int decVal = 2;
    QDate today = QDate::currentDate();
    // The printout of one document: its date (bold) in place of today's, and a line under the
    // title (the document's party), inside the title block.
    QDate documentDate;
    QString subtitle;
};

// The text of one value through a mask (empty for null).
QString formatValue(const QVariant &v, FieldType type, Mask mask, const QString &customMask,
                    const ReportContext &ctx);

} // namespace report
