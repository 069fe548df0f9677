/*
 * Builds the report-selection dialog and runs the report steps behind its buttons. A guard wraps
 * every button: it restores the cursor and shows any error that escapes. Preview and print gather
 * the title, client, system name, footer and top margin through the ppReport1 hooks in
 * startReport, then lay out and show, print or write a PDF. The Excel button instead exports
 * DM->RelMemTable directly. Dialog events map onto FormCreate, FormShow, FormActivate,
 * FormCloseQuery and FormClose, and flags keep creation to one run and the close steps to one run
 * per show. The static Hooks, when set, replace the preview, the printer check and the file
 * chooser.
 */
#include "client/templates/modelorelatorio.h"

#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/reportengine/reportoutput.h"
#include "client/reportengine/reportpreview.h"
#include "client/reportengine/reportrender.h"
#include "client/reportengine/reportxlsx.h"
#include "client/templates/janelaprincipal.h"
#include "client/templates/teclas.h"
#include "client/widgets/guardedstep.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, const QString &hint,
                        int width)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setFixedWidth(width);
    b->setMinimumHeight(40);
    return b;
}

void showError(const QString &text, QObject *owner)
{
    // Without DM there is nowhere to show the error, so it is dropped.
    if (DM)
        DM->MyMessage(text, QStringLiteral("OK"), TMsgDlgType::mtError, owner);
}

} // namespace

TModeloRelatorio::TModeloRelatorio(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ModeloRelatorio"));
    // A dialog without border icons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(536, 241);

    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    auto *p2Layout = new QVBoxLayout(Panel2);
    p2Layout->setContentsMargins(4, 4, 4, 4);
    ScrollBox = new QScrollArea(Panel2);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setWidgetResizable(true);
    // The area has no parent until setWidget reparents it into the scroll box; descendants fill
    // m_areaLayout.
    m_area = new QWidget;
    m_area->setObjectName(QStringLiteral("AreaSelecao"));
    m_areaLayout = new QVBoxLayout(m_area);
    ScrollBox->setWidget(m_area);
    p2Layout->addWidget(ScrollBox);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(60);
    auto *barra = new QHBoxLayout(Panel1);
    BotaoVisualiza = makeButton(Panel1, "BotaoVisualiza", QStringLiteral("Visualizar"),
                                QStringLiteral("Visualiza o relatório na tela."), 105);
    BotaoImprime = makeButton(Panel1, "BotaoImprime", QStringLiteral("Imprimir"),
                              QStringLiteral("Envia o relatório para a impressora."), 105);
    BotaoExcel =
        makeButton(Panel1, "BotaoExcel", QStringLiteral("Excel"),
                   QStringLiteral("Grava relatório em um arquivo no formato do Excel"), 105);
    BotaoFechar =
        makeButton(Panel1, "BotaoFechar", QStringLiteral("Fechar"), QStringLiteral("Fechar"), 100);
    barra->addWidget(BotaoVisualiza);
    barra->addWidget(BotaoImprime);
    barra->addWidget(BotaoExcel);
    barra->addStretch(1);
    barra->addWidget(BotaoFechar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2, 1);
    layout->addWidget(Panel1);

    // No exception may leave a Qt event handler: each button runs inside a guard.
    auto guarded = [this](void (TModeloRelatorio::*handler)()) {
        // Each call returns a slot bound to one handler, and the pointer to member dispatches
        // virtually.
        return [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(BotaoVisualiza, &QPushButton::clicked, this,
            guarded(&TModeloRelatorio::BotaoVisualizaClick));
    connect(BotaoImprime, &QPushButton::clicked, this,
            guarded(&TModeloRelatorio::BotaoImprimeClick));
    connect(BotaoExcel, &QPushButton::clicked, this, guarded(&TModeloRelatorio::BotaoExcelClick));
    connect(BotaoFechar, &QPushButton::clicked, this, guarded(&TModeloRelatorio::BotaoFecharClick));
}

TModeloRelatorio::~TModeloRelatorio()
{
    // Any wait cursors still pushed through waitCursor are popped, so a destroyed dialog leaves no
    // override cursor behind.
    normalCursor();
}

TModeloRelatorio::Hooks &TModeloRelatorio::hooks()
{
    // A function-local static, so every report dialog in the process shares one set of hooks,
    // built on first use.
    static Hooks g;
    return g;
}

int TModeloRelatorio::execute()
{
    // FormCreate runs before exec so the overlay starts before the dialog appears; the flag stops
    // showEvent from running it a second time.
    if (!m_created) {
        m_created = true;
        FormCreate();
    }
    return exec();
}

void TModeloRelatorio::FormCreate()
{
    if (DM)
        DM->ModalBegin(); // the dimming overlay stands behind the screen
}

void TModeloRelatorio::FormShow()
{}

void TModeloRelatorio::FormActivate()
{
    normalCursor();
}

bool TModeloRelatorio::FormCloseQuery()
{
    // Always allows the close; done ignores the result.
    if (BotaoVisualiza->isVisible())
        BotaoVisualiza->setFocus();
    return true;
}

void TModeloRelatorio::FormClose()
{
    if (DM) {
        DM->ModalEnd();
        // Clears any index order this report set on the shared report table.
        DM->RelMemTable->setIndexFieldNames(QString());
    }
    normalCursor();
}

void TModeloRelatorio::setVisible(bool visible)
{
    // Only on a hidden-to-visible transition, so a dialog that is already shown is not resized
    // again.
    if (visible && !isVisible()) {
        // Descendants add their selection controls below the designed size and the area never
        // scrolls: the window grows to show every control whole, before it is centred.
        ensurePolished();
        // For example, with an area hint of 600x300, margins of 4, a frame width of 2 and Panel1
        // at 60, the target is 612x372, and expandedTo turns 536x241 into 612x372.
        const QMargins m = Panel2->layout()->contentsMargins();
        const int moldura = 2 * Panel2->frameWidth();
        const QSize area = m_area->sizeHint();
        resize(size().expandedTo(
            QSize(area.width() + m.left() + m.right() + moldura,
                  area.height() + m.top() + m.bottom() + moldura + Panel1->height())));
    }
    QDialog::setVisible(visible);
}

void TModeloRelatorio::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the system is no new show: the selection stays as the user left it.
    if (event->spontaneous())
        return;
    if (!m_created) {
        m_created = true;
        FormCreate();
    }
    // Reset on each show so that the next done runs the close steps again.
    m_closing = false;
    FormShow();
    FormActivate();
}

void TModeloRelatorio::done(int r)
{
    // The flag limits ModalEnd and the cleanup to one run between shows, however many times done
    // is called.
    if (!m_closing) {
        m_closing = true;
        FormCloseQuery();
        FormClose();
    }
    QDialog::done(r);
}

void TModeloRelatorio::keyPressEvent(QKeyEvent *event)
{
    // Esc closes through close(), which reaches done and the close steps; keys that
    // kkeys::handleKey does not take go to QDialog.
    if (!kkeys::handleKey(this, event, [this] { close(); }))
        QDialog::keyPressEvent(event);
}

void TModeloRelatorio::waitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Pushes are counted so that normalCursor pops exactly as many as were pushed.
    ++m_waits;
}

bool TModeloRelatorio::runGuarded(const std::function<void()> &passo)
{
    // pronto becomes true only when the step runs to its end, so the error path leaves it false
    // for the caller.
    bool pronto = false;
    kguard::runStep(
        [&] {
            passo();
            pronto = true;
        },
        [this](const QString &texto) {
            // The cursor is restored first, so the error dialog does not appear under a wait
            // cursor.
            normalCursor();
            showError(texto, this);
        });
    return pronto;
}

void TModeloRelatorio::normalCursor()
{
    for (; m_waits > 0; --m_waits)
        QApplication::restoreOverrideCursor();
}

QVariant TModeloRelatorio::configValue(const QString &coluna)
{
    // No DM, a closed or empty configuration table, or an unknown column all yield a null
    // QVariant.
    if (!DM || !DM->MemConfig->Active() || DM->MemConfig->IsEmpty())
        return {};
    const MemField f = DM->MemConfig->FindField(coluna);
    return f.isValid() ? f.Value() : QVariant();
}

void TModeloRelatorio::ppReport1BeforePrint()
{
    // A4 portrait: the engine's only paper.
}

void TModeloRelatorio::ppReport1HeaderBand1BeforePrint()
{
    printJobName = ppRelator;
    ppCliente = DM ? DM->vCliente : QString();
    ppSistema = DM ? DM->vCabecalho : QString();
}

void TModeloRelatorio::ppReport1FooterBand1BeforePrint()
{
    ppRodape = configValue(QStringLiteral("T03_Rodape")).toString();
}

std::shared_ptr<report::LayoutRun> TModeloRelatorio::startReport()
{
    // For example, a stored 25 gives 25 mm, 120 becomes 90 and -5 becomes 0; a null, missing or
    // non-numeric value takes report::DefaultMarginTopMm.
    const QVariant margem = configValue(QStringLiteral("T03_MargemSup"));
    bool ok = false;
    const double mm = margem.toDouble(&ok);
    // The configuration screen allows 10 to 90; anything else would leave no room for bands.
    topMarginMm = ok && margem.isValid() && !margem.isNull() ? std::clamp(mm, 0.0, 90.0)
                                                             : report::DefaultMarginTopMm;
    // The band hooks must run before ctx is filled, since they set the job name, client, system
    // name and footer that the context copies.
    ppReport1BeforePrint();
    ppReport1HeaderBand1BeforePrint();
    ppReport1FooterBand1BeforePrint();

    report::ReportContext ctx;
    ctx.title = ppRelator;
    ctx.client = ppCliente;
    ctx.systemName = ppSistema;
    ctx.footerText = ppRodape;
    ctx.topMarginMm = topMarginMm;
    ctx.quantityDecimals = DM ? DM->vCasasDecQtd : 2;
    ctx.decVal = DM ? DM->vCasasDecVal : 2;
    reportContext(ctx);
    // Pages the screen draws itself, or no rows to lay out in slices: done at once.
    if (ownPages() || !ppDBPipeline1)
        return std::make_shared<report::LayoutRun>(buildReport(ctx));
    // Otherwise the layout is built from ppReport1 and the pipeline table by a LayoutRun that a
    // caller finishes later.
    return std::make_shared<report::LayoutRun>(ppReport1, *ppDBPipeline1, ctx);
}

std::shared_ptr<const report::ReportDocument> TModeloRelatorio::prepareReport()
{
    auto run = startReport();
    run->finish();
    // The aliasing shared_ptr keeps the whole LayoutRun alive while exposing only its document.
    m_last = std::shared_ptr<const report::ReportDocument>(run, &run->document());
    return m_last;
}

report::ReportDocument TModeloRelatorio::buildReport(const report::ReportContext &ctx)
{
    // Without a pipeline, the layout runs over an empty table local to this call.
    const MemTable vazia;
    return report::layoutReport(ppReport1, ppDBPipeline1 ? *ppDBPipeline1 : vazia, ctx);
}

void TModeloRelatorio::AjustaJanelaPrevia(QWidget *preview)
{
    QWidget *main = kwindow::mainWindow();
    // The partial-screen setting gives the preview the main window's geometry; without that
    // setting, or without a main window, the preview is maximised.
    if (configValue(QStringLiteral("T03_RelTelaParcial")).toBool() && main) {
        preview->setWindowState(Qt::WindowNoState);
        preview->setGeometry(main->geometry());
    } else {
        preview->setWindowState(Qt::WindowMaximized);
    }
}

void TModeloRelatorio::BotaoVisualizaClick()
{
    normalCursor();
    // The preview shows the first pages at once and lays the rest out while it is open.
    auto run = startReport();
    // The last document is dropped before the preview, so a failure during the preview leaves no
    // earlier report in m_last.
    m_last.reset();
    {
        ReportPreviewWindow preview(
            run, ppRelator,
            [this, run] {
                // Printing from inside the preview catches KelvadroError itself, because it runs
                // within the preview's event handling rather than under this dialog's guard.
                try {
                    run->finish();
                    print(run->document());
                } catch (const KelvadroError &e) {
                    showError(e.message(), this);
                }
            },
            this);
        AjustaJanelaPrevia(&preview);
        // When the preview hook is set, it receives the window instead of a modal exec.
        if (hooks().preview)
            hooks().preview(&preview);
        else
            preview.exec();
    }
    // Closed early: the rest is laid out now, while the rows are still the ones previewed.
    run->finish();
    m_last = std::shared_ptr<const report::ReportDocument>(run, &run->document());
}

bool TModeloRelatorio::print(const report::ReportDocument &doc)
{
    // When the printer-check hook is set, it decides instead of report::systemHasPrinter.
    const bool impressora = hooks().hasPrinter ? hooks().hasPrinter() : report::systemHasPrinter();
    if (impressora) {
        report::printToPrinter(doc, printJobName);
        return true;
    }
    const QString nome = chooseFile(QStringLiteral("Imprimir em arquivo PDF"),
                                    QStringLiteral("*.pdf"), QStringLiteral("pdf"), true);
    // A cancelled file dialog gives an empty name, which reports that nothing was printed, so
    // BotaoImprimeClick keeps the dialog open.
    if (nome.isEmpty())
        return false;
    report::writePdf(doc, nome, printJobName);
    return true;
}

void TModeloRelatorio::BotaoImprimeClick()
{
    normalCursor();
    auto doc = prepareReport();
    // The dialog closes only when the report reached a printer or a PDF file.
    if (print(*doc))
        close();
}

QString TModeloRelatorio::chooseFile(const QString &titulo, const QString &filtro,
                                     const QString &sufixo, bool confirmaSobrescrever)
{
    if (hooks().file)
        return hooks().file(titulo, filtro);
    QFileDialog dialog(this, titulo, QString(), filtro);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(sufixo);
    // With confirmation off, the dialog itself never asks about an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmaSobrescrever);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void TModeloRelatorio::BotaoExcelClick()
{
    normalCursor();
    const QString nome = chooseFile(QStringLiteral("Gravar em formato XLS"),
                                    QStringLiteral("*.xlsx"), QString(), false);
    if (nome.isEmpty())
        return;
    // The file holds an xlsx workbook: a name typed without an extension gets ".xlsx", or no
    // spreadsheet program would know the file for one.
    const QString destino =
        QFileInfo(nome).suffix().isEmpty() ? nome + QStringLiteral(".xlsx") : nome;
    try {
        // An existing file under the typed name, the name plus .xls, or the final name cancels the
        // export instead of overwriting; for example, typing vendas checks vendas, vendas.xls and
        // vendas.xlsx.
        if (QFileInfo::exists(nome) || QFileInfo::exists(nome + QStringLiteral(".xls")) ||
            QFileInfo::exists(destino)) {
            DM->MyMessage(QStringLiteral("Já existe um arquivo com este nome. Operação cancelada."),
                          QStringLiteral("OK"), TMsgDlgType::mtInformation, this);
            return;
        }
        // The export writes the shared report table itself, not the laid-out report, so
        // startReport is not needed.
        report::exportXlsx(*DM->RelMemTable, destino);
        DM->MyMessage(QStringLiteral("Arquivo gerado com sucesso.\rQuando for o caso, será "
                                     "necessário formatar as colunas\rnuméricas que sejam data "
                                     "para o formato numérico de data."),
                      QStringLiteral("OK"), TMsgDlgType::mtInformation, this);
    } catch (const KelvadroError &e) {
        DM->MyMessage(QStringLiteral("Ocorreu um erro gerar ao gerar o relatório no excel.\r") +
                          e.message(),
                      QStringLiteral("OK"), TMsgDlgType::mtError, this);
    } catch (const std::exception &e) {
        // Other standard exceptions get the same message followed by their what() text.
        DM->MyMessage(QStringLiteral("Ocorreu um erro gerar ao gerar o relatório no excel.\r") +
                          QString::fromUtf8(e.what()),
                      QStringLiteral("OK"), TMsgDlgType::mtError, this);
    }
}

void TModeloRelatorio::BotaoFecharClick()
{
    close();
}
