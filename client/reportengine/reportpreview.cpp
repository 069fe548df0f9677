/*
 * Shows report pages stacked vertically in a scroll area, from either a finished document or a
 * LayoutRun that keeps laying out in slices. ReportPagesView sizes itself from the number of pages
 * shown and the zoom, and paints only the pages that meet the exposed rectangle, through
 * report::paintPage. ReportPreviewWindow builds the toolbar and drives incremental layout through
 * zero-delay timer calls. It forces the run to finish before anything that needs the whole report:
 * printing, the last-page button, and document(). Navigation and the page label both map the
 * scroll bar value to a page index through pageAt.
 */
#include "client/reportengine/reportpreview.h"

#include "client/data/messagesink.h"
#include "client/widgets/guardedstep.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Rows laid out between two looks at the window's events (a few milliseconds).
constexpr int LayoutSliceRows = 2000;
} // namespace

ReportPagesView::ReportPagesView(std::shared_ptr<const report::ReportDocument> doc, QWidget *parent)
    : QWidget(parent), m_doc(std::move(doc))
{
    setObjectName(QStringLiteral("ReportPages"));
    setAutoFillBackground(false);
    // Starts with every page the document holds; the run constructor lowers this to the ready
    // pages right after build().
    m_shown = m_doc->pageCount();
    updateSize();
}

void ReportPagesView::setShownPages(int pages)
{
    // An unchanged count skips the resize and repaint, so a layout slice that completed no page
    // costs nothing here.
    if (pages == m_shown)
        return;
    m_shown = pages;
    updateSize();
    update();
}

void ReportPagesView::setZoom(double zoom)
{
    m_zoom = zoom;
    updateSize();
    update();
}

QSize ReportPagesView::pageSizePixels() const
{
    // mm / 25.4 gives inches, then times logical DPI and zoom. For example, 210 mm at 96 dpi and
    // zoom 1.0 gives qRound(793.7) = 794 pixels.
    return QSize(qRound(report::PageWidthMm / 25.4 * logicalDpiX() * m_zoom),
                 qRound(report::PageHeightMm / 25.4 * logicalDpiY() * m_zoom));
}

int ReportPagesView::pageTop(int page) const
{
    // Each page takes its height plus one gap, and a gap also precedes the first page. With height
    // 1123 and gap 12, page 2's top is 12 + 2 × 1135 = 2282.
    return pageGap() + page * (pageSizePixels().height() + pageGap());
}

int ReportPagesView::pageAt(int y) const
{
    const int step = pageSizePixels().height() + pageGap();
    // Subtracting half a gap gives the last half of each gap to the page below it. A zero step
    // (zero-size pages) maps every y to page 0, and the result is clamped to the shown pages, so
    // negative y also gives 0.
    return std::clamp(step > 0 ? (y - pageGap() / 2) / step : 0, 0, std::max(0, m_shown - 1));
}

void ReportPagesView::updateSize()
{
    const QSize p = pageSizePixels();
    // At least one page slot is reserved, so the view keeps a page-sized area while no page is
    // ready yet.
    const int n = std::max(1, m_shown);
    setFixedSize(p.width() + 2 * pageGap(), n * (p.height() + pageGap()) + pageGap());
}

void ReportPagesView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The fill covers the gaps; each visited page then gets its own white rectangle.
    painter.fillRect(event->rect(), QColor(128, 128, 128));
    const QSize p = pageSizePixels();
    // Only pages from the one under the exposed top to the one under the exposed bottom are
    // visited, so scrolling repaints one or two pages, not the whole report.
    const int first = pageAt(event->rect().top());
    const int last = pageAt(event->rect().bottom());
    for (int i = first; i <= last && i < m_shown; ++i) {
        const QRect area(pageGap(), pageTop(i), p.width(), p.height());
        // pageAt hands a gap to a neighbouring page, so a candidate can still lie wholly outside
        // the exposed area.
        if (!area.intersects(event->rect()))
            continue;
        painter.fillRect(area, Qt::white);
        painter.save();
        painter.translate(area.topLeft());
        // Texts are drawn with TextDontClip, so this clip keeps them from spilling into the gap or
        // onto a neighbouring page.
        painter.setClipRect(QRect(QPoint(0, 0), p));
        // paintPage scales by this widget's logical DPI and the zoom, the same factors
        // pageSizePixels uses, so the drawing matches the white area.
        report::paintPage(painter, *m_doc, i, m_zoom);
        painter.restore();
        // Repaints of a page already painted count again.
        ++m_painted;
    }
}

ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<const report::ReportDocument> doc,
                                         const QString &title, std::function<void()> print,
                                         QWidget *parent)
    : QDialog(parent), m_doc(std::move(doc)), m_print(std::move(print))
{
    setWindowTitle(title);
    build();
}

// m_doc aliases the run's document while sharing ownership of the run, so the view keeps the run,
// and thus the growing document, alive.
ReportPreviewWindow::ReportPreviewWindow(std::shared_ptr<report::LayoutRun> run,
                                         const QString &title, std::function<void()> print,
                                         QWidget *parent)
    : QDialog(parent), m_run(std::move(run)), m_doc(m_run, &m_run->document()),
      m_print(std::move(print))
{
    setWindowTitle(title);
    build();
    // Page 1 (or the whole of a short report) is there before the window shows.
    while (!m_run->finished() && m_run->readyPages() == 0)
        m_run->advance(LayoutSliceRows);
    m_view->setShownPages(m_run->readyPages());
    updatePageLabel();
    // Remaining rows are laid out from the event loop, one slice per zero-delay timer call, so the
    // window stays responsive. With `this` as the context object, pending calls are dropped if the
    // dialog is destroyed.
    if (!m_run->finished())
        QTimer::singleShot(0, this, [this] { continueLayout(); });
}

void ReportPreviewWindow::continueLayout()
{
    try {
        m_run->advance(LayoutSliceRows);
    } catch (const std::exception &) {
        // The run keeps its failure; whoever needs the whole report gets it from finish().
        return;
    }
    // Pages completed by this slice become visible, and the label's total grows with them.
    m_view->setShownPages(m_run->readyPages());
    updatePageLabel();
    if (!m_run->finished())
        QTimer::singleShot(0, this, [this] { continueLayout(); });
}

void ReportPreviewWindow::finishLayout() const
{
    // A window built from a finished document has no run.
    if (!m_run || m_run->finished())
        return;
    // finish() lays out all remaining rows at once and rethrows any failure recorded by an earlier
    // slice, so guarded callers report it.
    m_run->finish();
    m_view->setShownPages(m_run->readyPages());
}

const report::ReportDocument &ReportPreviewWindow::document() const
{
    // A caller asking mid-layout gets the complete report, not only the pages ready so far.
    finishLayout();
    return *m_doc;
}

void ReportPreviewWindow::build()
{
    setObjectName(QStringLiteral("ppPreviewForm"));
    // System menu and maximise only.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    auto *bar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 4, 6, 4);
    auto *printButton = new QPushButton(QStringLiteral("Imprimir"), bar);
    printButton->setObjectName(QStringLiteral("BotaoImprimePrevia"));
    // An empty print function leaves the button hidden.
    printButton->setVisible(bool(m_print));
    auto *firstButton = new QToolButton(bar);
    firstButton->setText(QStringLiteral("|<"));
    auto *priorButton = new QToolButton(bar);
    priorButton->setText(QStringLiteral("<"));
    auto *nextButton = new QToolButton(bar);
    nextButton->setText(QStringLiteral(">"));
    auto *lastButton = new QToolButton(bar);
    lastButton->setText(QStringLiteral(">|"));
    m_page = new QLabel(bar);
    m_page->setObjectName(QStringLiteral("LabelPagina"));
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("ComboZoom"));
    m_zoom->addItems({QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("150%"),
                      QStringLiteral("Largura da página")});
    auto *closeButton = new QPushButton(QStringLiteral("Fechar"), bar);
    closeButton->setObjectName(QStringLiteral("BotaoFecharPrevia"));
    // Without auto-default, pressing Enter in the dialog does not trigger Close or Print.
    closeButton->setAutoDefault(false);
    printButton->setAutoDefault(false);
    barLayout->addWidget(printButton);
    barLayout->addSpacing(12);
    for (QWidget *w : {static_cast<QWidget *>(firstButton), static_cast<QWidget *>(priorButton)})
        barLayout->addWidget(w);
    barLayout->addWidget(m_page);
    barLayout->addWidget(nextButton);
    barLayout->addWidget(lastButton);
    barLayout->addSpacing(12);
    barLayout->addWidget(m_zoom);
    barLayout->addStretch(1);
    barLayout->addWidget(closeButton);

    // The view shares the document pointer; for a run, its pages keep growing while the view
    // displays them.
    m_view = new ReportPagesView(m_doc);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollPaginas"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_scroll, 1);

    // Finishing the layout may fail on a row; the user is told and the window stays.
    auto guarded = [this](const std::function<void()> &passo) {
        kguard::runStep(passo, [this](const QString &texto) {
            kmessages::message(texto, false, TMsgDlgType::mtError, this);
        });
    };
    connect(printButton, &QPushButton::clicked, this, [this, guarded] {
        guarded([this] {
            // Printing needs every page, so the layout is completed first; a failure there is
            // shown and the window stays open.
            finishLayout();
            m_print();
        });
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(firstButton, &QToolButton::clicked, this, [this] { goToPage(0); });
    connect(lastButton, &QToolButton::clicked, this, [this, guarded] {
        guarded([this] {
            // The last page is not known until layout ends; finishLayout also updates the view's
            // shown pages before goToPage clamps to them.
            finishLayout();
            goToPage(m_doc->pageCount() - 1);
        });
    });
    connect(priorButton, &QToolButton::clicked, this,
            [this] { goToPage(m_view->pageAt(m_scroll->verticalScrollBar()->value()) - 1); });
    connect(nextButton, &QToolButton::clicked, this,
            [this] { goToPage(m_view->pageAt(m_scroll->verticalScrollBar()->value()) + 1); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { updatePageLabel(); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int i) { applyZoom(i); });
    updatePageLabel();
    resize(900, 700);
}

void ReportPreviewWindow::goToPage(int page)
{
    // Clamped to the pages shown, so a page past the end, or "last" while the report is still
    // laying out, stays on the last ready page.
    page = std::clamp(page, 0, std::max(0, m_view->shownPages() - 1));
    // Puts the gap above the page at the viewport top: pageTop(page) − gap = page × step.
    m_scroll->verticalScrollBar()->setValue(m_view->pageTop(page) - m_view->pageGap());
    updatePageLabel();
}

void ReportPreviewWindow::updatePageLabel()
{
    // Adding one gap makes the label agree with goToPage. With gap 12 and step 1135, goToPage(3)
    // sets the value to 3405; pageAt(3417) = (3417 − 6) / 1135 = 3, while pageAt(3405) alone would
    // give 2.
    const int page = m_view->pageAt(m_scroll->verticalScrollBar()->value() + m_view->pageGap());
    m_page->setText(QStringLiteral("Página %1 de %2").arg(page + 1).arg(m_view->shownPages()));
}

void ReportPreviewWindow::applyZoom(int index)
{
    // The current page is taken before the zoom changes, so the view returns to it afterwards.
    const int page = m_view->pageAt(m_scroll->verticalScrollBar()->value() + m_view->pageGap());
    double zoom = 1.0;
    switch (index) {
    case 1:
        zoom = 0.75;
        break;
    case 2:
        zoom = 1.5;
        break;
    // Fit-to-width measures the page at 100% first, because pageSizePixels includes the current
    // zoom. Example: viewport 900, gap 12 → avail 876; a 794-px page gives zoom 1.103. The floor
    // is 0.25.
    case 3: {
        m_view->setZoom(1.0);
        const int avail = m_scroll->viewport()->width() - 2 * m_view->pageGap();
        zoom = std::max(0.25, double(avail) / m_view->pageSizePixels().width());
        break;
    }
    // Index 0 and any other index keep 1.0.
    default:
        break;
    }
    m_view->setZoom(zoom);
    goToPage(page);
}
