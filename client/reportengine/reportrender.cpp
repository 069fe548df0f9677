/*
 * Turns a report layout and a table of rows into a ReportDocument whose pages hold texts, rules,
 * images and boxes positioned in millimetres, and paints those pages on any QPainter. Layouter
 * first computes group boundaries, then walks the rows in order. For each band instance it
 * measures the text lines, opens a new page when the instance would cross the page bottom, and
 * places it. layoutReport runs Layouter in one go; LayoutRun runs it in row slices and keeps a
 * failure so that later calls rethrow it. paintPage turns millimetres into device units with the
 * device's logical DPI and the zoom, and paintDocument feeds every page to a paged device.
 */
#include "client/reportengine/reportrender.h"

#include "client/data/formats.h"
#include "client/data/kelvadroerror.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTransform>
#include <algorithm>
#include <limits>
#include <map>

namespace report {

// Width counts characters, not pixels. Words are joined with single spaces, so runs of inner
// spaces collapse. Example at width 10: "alpha beta gamma" gives "alpha beta" (5+1+4 = 10 fits)
// and then "gamma".
QStringList wrapText(const QString &text, int width)
{
    QStringList out;
    // With width 0, w.mid(width) would never shorten a long word and the cutting loop would not
    // end.
    if (width <= 0)
        width = 1;
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = t.split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        QString line;
        // A paragraph with no words leaves line empty, so it adds nothing to out.
        const QStringList words = para.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Leading blanks indent the paragraph's first line (a code set in under a name).
        qsizetype indent = 0;
        while (indent < para.size() && para.at(indent) == QLatin1Char(' '))
            ++indent;
        bool first = true;
        for (QString w : words) {
            if (first) {
                first = false;
                // The indent is kept only before the first word, and only if indent plus word
                // fits; otherwise the word starts flush.
                if (indent > 0 && indent + w.size() <= width) {
                    line = QString(indent, QLatin1Char(' ')) + w;
                    continue;
                }
            }
            // Example at width 4: "abcdefghij" emits "abcd" and "efgh", and "ij" then goes on as
            // an ordinary word.
            while (w.size() > width) { // a word longer than the line is cut
                if (!line.isEmpty()) {
                    out << line;
                    line.clear();
                }
                out << w.left(width);
                w = w.mid(width);
            }
            // A word whose length is a multiple of width is used up entirely by the cutting loop.
            if (w.isEmpty())
                continue;
            if (line.isEmpty())
                line = w;
            else if (line.size() + 1 + w.size() <= width)
                line += QLatin1Char(' ') + w;
            else {
                out << line;
                line = w;
            }
        }
        if (!line.isEmpty())
            out << line;
    }
    // Blank paragraphs between lines of text keep their place; trailing ones do not.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

namespace {

// Offsets below the top margin; paragraph rules after the first move down further when there is a
// subtitle.
constexpr double HeaderRulesMm[] = {0.3, 14.0};
constexpr double HeaderLabelsMm[] = {1.3, 5.6, 9.8, 14.1}; // the last: the subtitle
constexpr double SubtitleMm = 4.3;
// Offset from the left margin of the date and page-number column; it also bounds the width of the
// header labels.
constexpr double HeaderRightMm = 164.3;
constexpr double HeaderPointSize = 9.0;
constexpr double DatePointSize = 10.0;
constexpr double HeaderRuleWeightPt = 1.5;
constexpr double PageHeaderOffsetMm = 15.0; // first line under the header's lower rule

// The y of the footer rule; ensure() keeps band instances above it.
double pageBottom()
{
    return PageHeightMm - MarginBottomMm - FooterBandMm;
}

// One item's lines inside a band instance; a rule carries a single empty line so that it still
// occupies its line.
struct Piece {
    const ReportItem *item;
    QStringList lines;
};

// A band instance measured before it is placed, so pagination can decide on its height.
struct Instance {
    QVector<Piece> pieces;
    double height = 0;
};

// Columns are resolved when Layouter is constructed, so a missing column fails before any page
// exists.
struct Band {
    const ReportBand *band;
    QVector<int> columns; // per item: the column index, -1 for none
};

} // namespace

// Keeps references to the layout and the table (the context is copied), so both must outlive it.
// m_next is the row cursor, m_y the vertical position on the last page, and m_contentTop where
// that page's content starts.
class Layouter {
public:
    Layouter(const ReportLayout &layout, const MemTable &table, const ReportContext &ctx)
        : m_layout(layout), m_table(table), m_ctx(ctx), m_rows(table.RecordCount())
    {
        m_doc.context = ctx;
        // Top margin kept within 0–90 mm.
        m_top = std::clamp(ctx.topMarginMm, 0.0, 90.0);
        // Every band is resolved here, so an unknown field anywhere throws KelvadroError from the
        // constructor.
        m_pageHeader = resolve(layout.pageHeader);
        m_detail = resolve(layout.detail);
        m_summary = resolve(layout.summary);
        for (const ReportGroup &g : layout.groups) {
            m_groupHeaders.append(resolve(g.header));
            m_groupFooters.append(resolve(g.footer));
            m_groupKeys.append(columnOf(g.field));
        }
        findBreaks();
    }

    // Lays out rows up to `untilRow` (exclusive), then the summary once every row is placed.
    // True when the whole report is laid out.
    bool layRows(int untilRow)
    {
        if (m_done)
            return true;
        // The first call opens page 1, taking the page header from row 0, and zeroes the per-level
        // group counters.
        if (m_doc.pages.isEmpty()) {
            newPage(0);
            m_groupFirst.assign(m_layout.groups.size(), 0);
            m_groupCount.assign(m_layout.groups.size(), 0);
        }
        const int levels = int(m_layout.groups.size());
        // end is fixed once per call; m_next persists, so the next call resumes at the first row
        // not yet placed.
        for (const int end = std::min(untilRow, m_rows); m_next < end; ++m_next) {
            const int r = m_next;
            for (int g = 0; g < levels; ++g) {
                // Headers go from outer to inner. Because findBreaks starts an inner group
                // wherever an outer one starts, an outer break reopens every inner level.
                if (!m_starts[g][r])
                    continue;
                m_groupFirst[g] = r;
                const ReportGroup &grp = m_layout.groups[g];
                // A forced page break skips the first group of its level, which avoids an empty
                // first page.
                if (grp.newPage && m_groupCount[g] > 0)
                    newPage(r);
                else if (grp.keepTogether)
                    // Past ensure()'s tolerance, a partial height decides as the whole would.
                    ensure(measureGroup(g, r, m_ends[g][r], pageBottom() - m_y + 1e-3), r);
                ++m_groupCount[g];
                // The header is measured over first..end of its group, so aggregates in a header
                // cover the whole group.
                placeEnsured(measure(m_groupHeaders[g], r, r, m_ends[g][r]), r);
            }
            placeEnsured(measure(m_detail, r, r, r), r);
            // Footers close from innermost to outermost for each group ending at r, with
            // aggregates over that group's first..r. nextRow r+1 makes a page break here take the
            // page header from the following row.
            for (int g = levels - 1; g >= 0; --g) {
                if (m_ends[g][r] == r)
                    placeEnsured(measure(m_groupFooters[g], r, m_groupFirst[g], r), r + 1);
            }
        }
        // False means rows remain for a later call.
        if (m_next < m_rows)
            return false;
        // With no rows this measures row −1 over 0..−1: row fields come out empty, Count gives
        // "0", and Sum gives a formatted 0.
        if (!m_summary.band->isEmpty())
            placeEnsured(measure(m_summary, m_rows - 1, 0, m_rows - 1), m_rows);
        m_done = true;
        return true;
    }

    bool done() const { return m_done; }
    int nextRow() const { return m_next; }
    ReportDocument &document() { return m_doc; }

private:
    // An empty name means "no column" (−1); an unknown name throws.
    int columnOf(const QString &name) const
    {
        if (name.isEmpty())
            return -1;
        const int c = m_table.FindFieldIndex(name);
        if (c < 0)
            throw KelvadroError(QStringLiteral("O relatório usa a coluna %1, que a consulta não "
                                               "devolveu.")
                                    .arg(name));
        return c;
    }

    Band resolve(const ReportBand &band) const
    {
        // Only plain or summed fields read a column directly; literal texts, rules, computed items
        // and counts get −1.
        Band b{&band, {}};
        for (const ReportItem &i : band.items)
            b.columns.append(i.kind == ReportItem::Kind::Field && !i.compute &&
                                     i.aggregate != Aggregate::Count
                                 ? columnOf(i.field)
                                 : -1);
        return b;
    }

    // With no key column every row yields the same empty key, so the level breaks only at row 0
    // and where an outer level breaks.
    QString keyOf(int level, int row) const
    {
        const int c = m_groupKeys[level];
        if (c < 0)
            return {};
        return MemTable::textOf(m_table.valueAt(row, c), m_table.fieldDefs().at(c).type);
    }

    // A row starts a group where its key (or an outer key) differs from the row before.
    void findBreaks()
    {
        const int levels = int(m_layout.groups.size());
        m_starts.assign(levels, std::vector<bool>(m_rows, false));
        m_ends.assign(levels, std::vector<int>(m_rows, 0));
        for (int g = 0; g < levels; ++g) {
            QString prev;
            for (int r = 0; r < m_rows; ++r) {
                const QString key = keyOf(g, r);
                // Keys A, A, B give starts true, false, true.
                m_starts[g][r] = r == 0 || key != prev || (g > 0 && m_starts[g - 1][r]);
                prev = key;
            }
            int end = m_rows - 1;
            // Walking backwards, end resets to r whenever the next row starts a group. For starts
            // true, false, true this gives ends 1, 1, 2.
            for (int r = m_rows - 1; r >= 0; --r) {
                if (r + 1 < m_rows && m_starts[g][r + 1])
                    end = r;
                m_ends[g][r] = end;
            }
        }
    }

    // The group's height, or a height past `limit` as soon as it is known to exceed it: the
    // caller only asks whether the group fits in the room left, and large groups are not
    // measured row by row twice.
    double measureGroup(int level, int first, int last, double limit) const
    {
        double h = measure(m_groupHeaders[level], first, first, last).height;
        if (level + 1 < int(m_layout.groups.size())) {
            // Steps over each inner group in turn, jumping r past that group's end, and passes
            // down the room still left.
            for (int r = first; r <= last && h <= limit; r = m_ends[level + 1][r] + 1)
                h += measureGroup(level + 1, r, m_ends[level + 1][r], limit - h);
        } else {
            for (int r = first; r <= last && h <= limit; ++r)
                h += measure(m_detail, r, r, r).height;
        }
        // Once the limit is passed, the footer is not measured.
        if (h > limit)
            return h;
        return h + measure(m_groupFooters[level], last, first, last).height;
    }

    // Checks run in order: literal text, count, sum, a row out of range, computed value, formatted
    // field.
    QString itemText(const ReportItem &item, int column, int row, int first, int last) const
    {
        if (item.kind == ReportItem::Kind::Text)
            return item.text;
        // Example: first 3, last 7 gives "5"; the empty range 0..−1 gives "0".
        if (item.aggregate == Aggregate::Count)
            return QString::number(std::max(0, last - first + 1));
        if (item.aggregate == Aggregate::Sum) {
            double total = 0;
            // Null and invalid values are skipped, and the total is formatted as a float.
            for (int r = first; r <= last; ++r) {
                const QVariant v = m_table.valueAt(r, column);
                if (v.isValid() && !v.isNull())
                    total += v.toDouble();
            }
            return formatValue(total, FieldType::Float, item.mask, item.customMask, m_ctx);
        }
        // Reached for a row of −1, which the summary and page header use on an empty table.
        if (row < 0 || row >= m_rows)
            return {};
        if (item.compute)
            return item.compute(RowView(&m_table, row));
        return formatValue(m_table.valueAt(row, column), m_table.fieldDefs().at(column).type,
                           item.mask, item.customMask, m_ctx);
    }

    static int widthOf(const ReportItem &item)
    {
        // Zero width means "to the body's right edge", never less than one column.
        return item.width > 0 ? item.width : std::max(1, BodyColumns - item.col);
    }

    Instance measure(const Band &band, int row, int first, int last) const
    {
        Instance inst;
        int lines = 0;
        const QVector<ReportItem> &items = band.band->items;
        for (int i = 0; i < items.size(); ++i) {
            const ReportItem &item = items[i];
            Piece p{&item, {}};
            if (item.kind == ReportItem::Kind::Rule) {
                p.lines << QString();
            } else {
                QString text = itemText(item, band.columns[i], row, first, last);
                if (item.stretch) {
                    p.lines = wrapText(text, widthOf(item));
                } else {
                    // A single-line item turns line breaks into spaces.
                    text.replace(QLatin1Char('\r'), QLatin1Char(' '))
                        .replace(QLatin1Char('\n'), QLatin1Char(' '));
                    // Texts are cut at their column's end; numbers never are.
                    if (item.kind == ReportItem::Kind::Field && item.align != Align::Right &&
                        text.size() > widthOf(item))
                        text.truncate(widthOf(item));
                    p.lines << text;
                }
            }
            lines = std::max(lines, item.line + int(item.stretch ? p.lines.size() : 1));
            inst.pieces.append(std::move(p));
        }
        inst.height = std::max(band.band->minHeightMm, lines * LineHeightMm);
        return inst;
    }

    // Breaks only if the instance crosses the bottom and something already sits below the content
    // top. An instance taller than a whole page is placed on a fresh page instead of opening
    // endless empty ones.
    void ensure(double height, int nextRow)
    {
        if (m_y + height > pageBottom() + 1e-6 && m_y > m_contentTop + 1e-6)
            newPage(nextRow);
    }

    void placeEnsured(const Instance &inst, int nextRow)
    {
        ensure(inst.height, nextRow);
        place(inst);
    }

    // Character columns become millimetres: x = left margin + col × pitch. A rule sits at the
    // middle of its line, and empty text lines are skipped though they still count in the height.
    void place(const Instance &inst)
    {
        Page &page = m_doc.pages.last();
        for (const Piece &p : inst.pieces) {
            const ReportItem &item = *p.item;
            const double x = MarginLeftMm + item.col * CharPitchMm;
            const double w =
                item.width > 0 ? item.width * CharPitchMm : MarginLeftMm + BodyWidthMm - x;
            if (item.kind == ReportItem::Kind::Rule) {
                const double y = m_y + (item.line + 0.5) * LineHeightMm;
                page.lines.append({QLineF(x, y, x + w, y), float(item.ruleWeightPt)});
                continue;
            }
            quint8 flags = Mono;
            if (item.bold)
                flags |= Bold;
            if (item.italic)
                flags |= Italic;
            if (item.underline)
                flags |= Underline;
            for (int k = 0; k < p.lines.size(); ++k) {
                if (p.lines[k].isEmpty())
                    continue;
                const double y = m_y + (item.line + k) * LineHeightMm;
                page.texts.append({QRectF(x, y, w, LineHeightMm), p.lines[k], float(BodyPointSize),
                                   flags, item.align});
            }
        }
        // Advances by the instance height, which the band's minimum height may make larger than
        // its lines.
        m_y += inst.height;
    }

    // Draws the fixed frame (rules, labels, date, page number, footer), then places the page
    // header band, then sets where content starts.
    void newPage(int nextRow)
    {
        m_doc.pages.append(Page());
        Page &page = m_doc.pages.last();
        const double left = MarginLeftMm;
        const double right = MarginLeftMm + BodyWidthMm;
        // A subtitle stands under the title; the lower rule and all below move down a line.
        const double extra = m_ctx.subtitle.isEmpty() ? 0.0 : SubtitleMm;
        for (double r : HeaderRulesMm) {
            // Only rules below the first move down by the subtitle's extra height.
            const double y = m_top + r + (r > HeaderRulesMm[0] ? extra : 0.0);
            page.lines.append({QLineF(left, y, right, y), float(HeaderRuleWeightPt)});
        }
        // The order matches HeaderLabelsMm; index 2 and up (title, subtitle) are bold.
        const QString labels[] = {m_ctx.client, m_ctx.systemName, m_ctx.title, m_ctx.subtitle};
        for (int i = 0; i < 4; ++i) {
            if (labels[i].isEmpty())
                continue;
            page.texts.append(
                {QRectF(left, m_top + HeaderLabelsMm[i], HeaderRightMm - 1.0, 4.0), labels[i],
                 float(m_layout.headerPointSize > 0 ? m_layout.headerPointSize : HeaderPointSize),
                 quint8(Mono | (i >= 2 ? Bold : 0)), Align::Left});
        }
        const double rx = left + HeaderRightMm;
        // The document date is shown bold when set; otherwise today's date is shown in plain type.
        page.texts.append(
            {QRectF(rx, m_top + HeaderLabelsMm[0], right - rx, 4.0),
             formats::formatDate(m_ctx.documentDate.isValid() ? m_ctx.documentDate : m_ctx.today),
             float(DatePointSize), quint8(m_ctx.documentDate.isValid() ? Bold : 0), Align::Left});
        // The number is the page count so far, this page included.
        page.texts.append({QRectF(rx, m_top + HeaderLabelsMm[1], right - rx, 4.0),
                           QStringLiteral("Página %1").arg(m_doc.pages.size()),
                           float(DatePointSize), 0, Align::Left});
        // Footer: a rule and the configured line, centred.
        const double fy = pageBottom();
        page.lines.append({QLineF(left, fy, right, fy), float(HeaderRuleWeightPt)});
        if (!m_ctx.footerText.isEmpty())
            page.texts.append({QRectF(left, fy + 0.8, BodyWidthMm, 4.0), m_ctx.footerText,
                               float(HeaderPointSize), Mono, Align::Center});

        m_y = m_top + PageHeaderOffsetMm + extra;
        double headerEnd = m_top + HeaderBandMm + extra;
        if (!m_pageHeader.band->isEmpty()) {
            // The page header reads the next row to be placed, clamped into range; with no rows it
            // gets −1.
            const int row = std::clamp(nextRow, 0, std::max(0, m_rows - 1));
            place(measure(m_pageHeader, m_rows > 0 ? row : -1, 0, m_rows - 1));
            // Content starts at least 1 mm below the page header band, or at the fixed header's
            // end if that lies lower.
            headerEnd = std::max(headerEnd, m_y + 1.0);
        }
        // Recording m_contentTop lets ensure() tell that a page is still empty.
        m_y = m_contentTop = headerEnd;
    }

    const ReportLayout &m_layout;
    const MemTable &m_table;
    const ReportContext m_ctx;
    const int m_rows;
    ReportDocument m_doc;
    double m_top = DefaultMarginTopMm;
    double m_y = 0;
    double m_contentTop = 0;
    Band m_pageHeader;
    Band m_detail;
    Band m_summary;
    QVector<Band> m_groupHeaders;
    QVector<Band> m_groupFooters;
    QVector<int> m_groupKeys;
    std::vector<std::vector<bool>> m_starts;
    std::vector<std::vector<int>> m_ends;
    std::vector<int> m_groupFirst;
    std::vector<int> m_groupCount;
    int m_next = 0; // the next row to lay out
    bool m_done = false;
};

namespace {

QFont fontFor(const TextOp &op, double zoom)
{
    QFont f;
    // Only Mono texts use the fixed-pitch family; paintPage then stretches them to the column
    // pitch.
    if (op.flags & Mono) {
        f.setFamily(QStringLiteral("Courier New"));
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    } else {
        f.setFamily(QStringLiteral("Arial"));
        f.setStyleHint(QFont::SansSerif);
    }
    // Size is multiplied by zoom because paintPage scales coordinates by zoom, not through the
    // painter transform.
    f.setPointSizeF(op.pointSize * zoom);
    f.setBold(op.flags & Bold);
    f.setItalic(op.flags & Italic);
    f.setUnderline(op.flags & Underline);
    return f;
}

} // namespace

ReportDocument layoutReport(const ReportLayout &layout, const MemTable &table,
                            const ReportContext &ctx)
{
    // One call lays out every row and the summary; constructor or layout errors propagate to the
    // caller.
    Layouter l(layout, table, ctx);
    l.layRows(std::numeric_limits<int>::max());
    return std::move(l.document());
}

LayoutRun::LayoutRun(const ReportLayout &layout, const MemTable &table, const ReportContext &ctx)
    : m_layout(layout)
{
    // The Layouter is built on the run's own m_layout, not on the argument; the table is still
    // held by reference.
    m_layouter = std::make_unique<Layouter>(m_layout, table, ctx);
}

// A run over a finished document: advance() and finish() return at once.
LayoutRun::LayoutRun(ReportDocument pronto)
    : m_ready(std::make_unique<ReportDocument>(std::move(pronto)))
{}

LayoutRun::~LayoutRun() = default;

bool LayoutRun::advance(int rows)
{
    if (m_ready)
        return true;
    // A stored failure is rethrown on every later call, because a partly placed row cannot be
    // resumed.
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (m_layouter->done())
        return true;
    try {
        // Computed in 64 bits so that nextRow + INT_MAX cannot overflow, then clamped. rows ≤ 0
        // counts as 1; for example, nextRow 100 and rows 2000 give 2100.
        const qint64 until = qint64(m_layouter->nextRow()) + std::max(1, rows);
        return m_layouter->layRows(int(std::min<qint64>(until, std::numeric_limits<int>::max())));
    } catch (...) {
        // A row half placed cannot be laid out again; the failure stays what finish() reports.
        m_failure = std::current_exception();
        throw;
    }
}

void LayoutRun::finish()
{
    advance(std::numeric_limits<int>::max());
}

bool LayoutRun::finished() const
{
    return m_ready || m_layouter->done();
}

int LayoutRun::readyPages() const
{
    if (m_ready)
        return m_ready->pageCount();
    const int n = m_layouter->document().pageCount();
    // While layout runs, the last page may still receive bands, so it is counted only once done.
    // Three pages while running gives 2.
    return m_layouter->done() ? n : std::max(0, n - 1);
}

const ReportDocument &LayoutRun::document() const
{
    return m_ready ? *m_ready : m_layouter->document();
}

QString ReportDocument::pageText(int index) const
{
    if (index < 0 || index >= pages.size())
        return {};
    // Texts are keyed by rounded top, then left, so rows come out top to bottom and left to right.
    // Two texts at the same rounded position keep the later one.
    std::map<std::pair<int, int>, QString> cells; // (y in 0.1 mm, x in 0.1 mm)
    for (const TextOp &t : pages[index].texts)
        cells[{qRound(t.rectMm.top() * 10), qRound(t.rectMm.left() * 10)}] = t.text;
    QString out;
    int row = -1;
    // Same row: joined with a space; new row: a newline.
    for (const auto &[pos, text] : cells) {
        if (pos.first != row) {
            if (row >= 0)
                out += QLatin1Char('\n');
            row = pos.first;
        } else {
            out += QLatin1Char(' ');
        }
        out += text;
    }
    return out;
}

void paintPage(QPainter &painter, const ReportDocument &doc, int index, double zoom)
{
    if (index < 0 || index >= doc.pages.size())
        return;
    QPaintDevice *dev = painter.device();
    // Device units per millimetre; at 600 dpi and zoom 1 that is about 23.6.
    const double kx = dev->logicalDpiX() / 25.4 * zoom;
    const double ky = dev->logicalDpiY() / 25.4 * zoom;
    const Page &page = doc.pages[index];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const LineOp &l : page.lines) {
        QPen pen(Qt::black);
        // Points become device units (weight / 72 × dpi × zoom), at least 1. Example: 1.5 pt at
        // 600 dpi gives 12.5.
        pen.setWidthF(std::max(1.0, l.weightPt / 72.0 * dev->logicalDpiY() * zoom));
        painter.setPen(pen);
        painter.drawLine(QPointF(l.lineMm.x1() * kx, l.lineMm.y1() * ky),
                         QPointF(l.lineMm.x2() * kx, l.lineMm.y2() * ky));
    }
    for (const ImageOp &im : page.images) {
        const QRectF r(im.rectMm.left() * kx, im.rectMm.top() * ky, im.rectMm.width() * kx,
                       im.rectMm.height() * ky);
        painter.drawImage(r, im.image);
    }
    if (!page.boxes.isEmpty()) {
        // Bars keep sharp edges: a reader measures their widths.
        painter.setRenderHint(QPainter::Antialiasing, false);
        for (const BoxOp &b : page.boxes)
            painter.fillRect(QRectF(b.rectMm.left() * kx, b.rectMm.top() * ky,
                                    b.rectMm.width() * kx, b.rectMm.height() * ky),
                             Qt::black);
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
    painter.setPen(Qt::black);
    // A fixed-pitch text is squeezed or widened to the nominal pitch (0.6 em) on which the
    // columns are placed: the font that stands in for Courier New, and hinting on screen,
    // advance a little more or less, and a heading written as one text line would drift off
    // the columns it names.
    struct PitchedFont {
        QFont font;
        double scaleX = 1.0;
    };
    QHash<quint32, PitchedFont> fonts;
    const QTransform base = painter.transform();
    for (const TextOp &t : page.texts) {
        // The cache key packs the point size in tenths above the 8 flag bits. For example, 9.0 pt
        // becomes 90 << 8, ORed with the flags.
        const quint32 key = (quint32(t.pointSize * 10) << 8) | t.flags;
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            PitchedFont f{fontFor(t, zoom), 1.0};
            if (t.flags & Mono) {
                // The nominal pitch is 0.6 em in device units, and the scale divides it by the
                // measured advance of '0'. Example: 9 pt at 96 dpi and zoom 1 gives 7.2 px; an
                // advance of 7.0 gives 1.0286.
                const double pitch = t.pointSize * zoom * 0.6 / 72.0 * dev->logicalDpiX();
                const double advance =
                    QFontMetricsF(f.font, dev).horizontalAdvance(QLatin1Char('0'));
                if (advance > 0)
                    f.scaleX = pitch / advance;
            }
            it = fonts.insert(key, f);
        }
        painter.setFont(it->font);
        int align = Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine;
        align |= t.align == Align::Right    ? Qt::AlignRight
                 : t.align == Align::Center ? Qt::AlignHCenter
                                            : Qt::AlignLeft;
        const double sx = it->scaleX;
        // The x scale is applied before the saved transform, so only glyph widths change.
        painter.setTransform(QTransform::fromScale(sx, 1.0) * base);
        // x and width are divided by sx so that the rectangle lands at its unscaled position after
        // the scale.
        const QRectF r(t.rectMm.left() * kx / sx, t.rectMm.top() * ky, t.rectMm.width() * kx / sx,
                       t.rectMm.height() * ky);
        painter.drawText(r, align, t.text);
    }
    painter.restore();
}

void paintDocument(QPainter &painter, QPagedPaintDevice &device, const ReportDocument &doc)
{
    for (int i = 0; i < doc.pageCount(); ++i) {
        // newPage() goes between pages, not before the first, which the device already provides.
        if (i > 0)
            device.newPage();
        // Zoom 1: the device's own DPI already gives physical size.
        paintPage(painter, doc, i, 1.0);
    }
}

} // namespace report
