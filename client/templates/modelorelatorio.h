#pragma once
// The report-screen template: a selection area that descendants fill, the bar with preview,
// print, spreadsheet export and close, and one report on the common A4 page with its header
// and footer, fed from the main data module's RelMemTable.
#include "client/reportengine/reportlayout.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QFrame;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class ReportPreviewWindow;
namespace report {
struct ReportDocument;
class LayoutRun;
} // namespace report

class TModeloRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit TModeloRelatorio(QWidget *parent = nullptr);
    ~TModeloRelatorio() override;

    // The creation handler, then the modal run (what openers call).
    int execute();

    // --- components
    QFrame *Panel2;
    QScrollArea *ScrollBox;
    QWidget *Panel1;
    QPushButton *BotaoVisualiza;
    QPushButton *BotaoImprime;
    QPushButton *BotaoExcel;
    QPushButton *BotaoFechar;
    // Where descendants put their selection controls.
    QWidget *selectionArea() const { return m_area; }
    QVBoxLayout *selectionLayout() const { return m_areaLayout; }

    // --- the report: its bands, and the labels the band handlers fill
    report::ReportLayout ppReport1;
    QString ppRelator; // the title
    QString ppCliente;
    QString ppSistema;
    QString ppRodape;
    double topMarginMm = report::DefaultMarginTopMm;
    QString printJobName; // the print job's document name
    // Validacao points DataSource1 at RelMemTable, and the pipeline at it after a query with
    // rows; the report reads the pipeline (nothing when unbound).
    MemTable *DataSource1 = nullptr;
    MemTable *ppDBPipeline1 = nullptr;

    // --- handlers
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormActivate();
    virtual bool FormCloseQuery();
    virtual void FormClose();
    virtual void BotaoVisualizaClick();
    virtual void BotaoImprimeClick();
    virtual void BotaoExcelClick();
    virtual void BotaoFecharClick();
    virtual void ppReport1BeforePrint();
    virtual void ppReport1HeaderBand1BeforePrint();
    virtual void ppReport1FooterBand1BeforePrint();

    // The save-file dialog of the export and of printing to a file: the chosen name, "" when
    // cancelled. Goes through hooks().arquivo when it is set.
    virtual QString chooseFile(const QString &titulo, const QString &filtro, const QString &sufixo,
                               bool confirmaSobrescrever);

    // Where tests answer what would otherwise wait for a person.
    struct Hooks {
        std::function<QString(const QString &titulo, const QString &filtro)> file;
        // Receives the preview window instead of its modal run.
        std::function<void(ReportPreviewWindow *)> preview;
        // Whether the machine has a printer (default: the system's printer list).
        std::function<bool()> hasPrinter;
    };
    static Hooks &hooks();

    // Runs the before-print handlers and starts laying the report out (the preview shows the
    // first pages of the run at once).
    std::shared_ptr<report::LayoutRun> startReport();
    // Lays out the report's pages for a context; screens that are not bands over rows (label
    // sheets, charts) draw their own pages.
    virtual report::ReportDocument buildReport(const report::ReportContext &ctx);
    // True where buildReport draws the pages itself.
    virtual bool ownPages() const { return false; }
    // Runs the before-print handlers and lays the report out, as preview and print do.
    std::shared_ptr<const report::ReportDocument> prepareReport();
    // The report of the last preview, print or prepareReport.
    std::shared_ptr<const report::ReportDocument> lastReport() const { return m_last; }

    // Configuration row values (defaults when the row is not loaded).
    static QVariant configValue(const QString &coluna);

protected:
    // Last touches to what the header prints, once the before-print handlers have run.
    virtual void reportContext(report::ReportContext &) {}
    void setVisible(bool visible) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int r) override;
    // A new query makes the last report stale: let it go before the rows arrive.
    void discardLastReport() { m_last.reset(); }
    // Hour-glass / default cursor.
    void waitCursor();
    void normalCursor();
    // Runs a step of a button inside the guard: a failure restores the cursor and shows its
    // text. True when the step ran to its end.
    bool runGuarded(const std::function<void()> &passo);
    // Maximised, or over the main window when T03_RelTelaParcial is set.
    void AjustaJanelaPrevia(QWidget *preview);
    // Prints a laid-out report: the printer, or a PDF file the user names when there is no
    // printer. False when the user cancelled the file name.
    bool print(const report::ReportDocument &doc);

private:
    QWidget *m_area;
    QVBoxLayout *m_areaLayout;
    bool m_created = false;
    bool m_closing = false;
    int m_waits = 0;
    std::shared_ptr<const report::ReportDocument> m_last;
};
