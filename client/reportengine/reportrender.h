#pragma once
// The report laid out into pages of drawing operations in millimetres, then painted on any
// device: the preview widget, a printer, a PDF writer. Laying out first gives the page count
// and keeps painting cheap (a page is painted only when shown).
#include "client/reportengine/reportlayout.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QVector>
#include <exception>
#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace report {

enum TextFlag : quint8 { Bold = 1, Italic = 2, Underline = 4, Mono = 8 };

struct TextOp {
    QRectF rectMm;
    QString text;
    float pointSize = float(BodyPointSize);
    quint8 flags = Mono;
    Align align = Align::Left;
};

struct LineOp {
    QLineF lineMm;
    float weightPt = 0.75f;
};

// A filled black rectangle (the bars of a bar code).
struct BoxOp {
    QRectF rectMm;
};

// A picture scaled into its rectangle (a chart).
struct ImageOp {
    QRectF rectMm;
    QImage image;
};

struct Page {
    QVector<TextOp> texts;
    QVector<LineOp> lines;
    QVector<BoxOp> boxes;
    QVector<ImageOp> images;
};

struct ReportDocument {
    ReportContext context;
    QVector<Page> pages;
    int pageCount() const { return int(pages.size()); }
    // Every text of a page, top to bottom and left to right, one line per text row (tests).
    QString pageText(int page) const;
};

// Lays out the rows of `table` in view order. A band names a column missing from the table:
// KelvadroError. The table's cursor is not moved.
ReportDocument layoutReport(const ReportLayout &layout, const MemTable &table,
                            const ReportContext &ctx);

class Layouter;

// A report laid out a slice of rows at a time, so that a preview shows its first pages while
// the rest is still being laid out. `table` must outlive the run and stay unchanged until it
// is finished; the layout and the context are copied.
class LayoutRun {
public:
    LayoutRun(const ReportLayout &layout, const MemTable &table, const ReportContext &ctx);
    // Pages drawn beforehand (label sheets, charts): finished from the start.
    explicit LayoutRun(ReportDocument pronto);
    ~LayoutRun();
    LayoutRun(const LayoutRun &) = delete;
    LayoutRun &operator=(const LayoutRun &) = delete;

    // Lays out up to `rows` more rows; true once the whole report is laid out. A failure is
    // thrown again by every later call.
    bool advance(int rows);
    void finish();
    bool finished() const;
    // Pages that no later row changes any more (every page once finished).
    int readyPages() const;
    // The pages so far; the last one may still grow until the run is finished.
    const ReportDocument &document() const;

private:
    ReportLayout m_layout;
    std::unique_ptr<Layouter> m_layouter;
    std::exception_ptr m_failure;
    std::unique_ptr<ReportDocument> m_ready;
};

// Paints one page with the paper's top-left corner at the device's origin; `zoom` 1 is true
// size on that device.
void paintPage(QPainter &painter, const ReportDocument &doc, int page, double zoom = 1.0);
// Every page, with a new page between them (the painter is active on `device`).
void paintDocument(QPainter &painter, QPagedPaintDevice &device, const ReportDocument &doc);

// Splits a text into lines of at most `width` characters at blanks (longer words are cut).
QStringList wrapText(const QString &text, int width);

} // namespace report
