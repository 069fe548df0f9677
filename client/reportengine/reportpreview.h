#pragma once
// The preview window: the pages one under the other (continuous display), painted only when
// they come into view, at 100 % by default.
#include "client/reportengine/reportrender.h"

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

// The pages, stacked with a gap; paints the ones inside the exposed area.
class ReportPagesView : public QWidget {
    Q_OBJECT
public:
    explicit ReportPagesView(std::shared_ptr<const report::ReportDocument> doc,
                             QWidget *parent = nullptr);

    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    QSize pageSizePixels() const;
    int pageGap() const { return 12; }
    // The page whose area holds the vertical position `y` (0-based).
    int pageAt(int y) const;
    int pageTop(int page) const;
    // Pages painted so far (each paint of a page counts).
    int pagesPainted() const { return m_painted; }
    // Pages shown: the document's, or fewer while it is still being laid out.
    int shownPages() const { return m_shown; }
    void setShownPages(int pages);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateSize();
    std::shared_ptr<const report::ReportDocument> m_doc;
    double m_zoom = 1.0;
    int m_painted = 0;
    int m_shown = 0;
};

class ReportPreviewWindow : public QDialog {
    Q_OBJECT
public:
    // `print`: what the print button does (the button is hidden when it is empty).
    ReportPreviewWindow(std::shared_ptr<const report::ReportDocument> doc, const QString &title,
                        std::function<void()> print, QWidget *parent = nullptr);
    // A report still being laid out: its first pages show at once, the rest is laid out in
    // slices while the window is open.
    ReportPreviewWindow(std::shared_ptr<report::LayoutRun> run, const QString &title,
                        std::function<void()> print, QWidget *parent = nullptr);

    ReportPagesView *pagesView() const { return m_view; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QLabel *pageLabel() const { return m_page; }
    // The whole report (what is still to lay out is laid out first).
    const report::ReportDocument &document() const;
    void goToPage(int page);

private:
    void build();
    // The next slice of a report being laid out.
    void continueLayout();
    void finishLayout() const;
    void updatePageLabel();
    void applyZoom(int index);
    std::shared_ptr<report::LayoutRun> m_run;
    std::shared_ptr<const report::ReportDocument> m_doc;
    std::function<void()> m_print;
    ReportPagesView *m_view;
    QScrollArea *m_scroll;
    QLabel *m_page;
    QComboBox *m_zoom;
};
