/*
 * Builds and drives the printout of one movement document. The constructor places a number edit
 * whose trailing action opens the kind's look-up. Validacao reads the document by the parsed
 * number into DM->RelMemTable, by SQL or by parameters as the definition says, applies quantity
 * and value masks and hands the table to the report pipeline; each of the three output buttons
 * runs it first. The title and context hooks then read the document field, date and party from
 * that pipeline, so they depend on a successful Validacao having set it.
 */
#include "client/movements/invoicereportform.h"

#include "client/data/formats.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/movements/invoicelookupform.h"
#include "client/templates/janelaprincipal.h"
#include "client/widgets/guardedstep.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

InvoiceReportForm::InvoiceReportForm(const DocumentInvoiceDef &def, QWidget *parent)
    : TModeloRelatorio(parent), m_def(def)
{
    // rotina drops the first character of the class name: "TFormT12_ENTR_RelNota" becomes
    // "FormT12_ENTR_RelNota".
    setObjectName(rotina());
    setWindowTitle(m_def.caption);
    resize(400, 180);
    ppReport1 = m_def.layout;

    GroupBox1 = new QGroupBox(m_def.box, selectionArea());
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *linha = new QHBoxLayout(GroupBox1);
    frNumNota = new QLineEdit(GroupBox1);
    frNumNota->setObjectName(QStringLiteral("frNumNota"));
    frNumNota->setAlignment(Qt::AlignRight);
    frNumNota->setFixedWidth(140);
    m_button = frNumNota->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                    QLineEdit::TrailingPosition);
    m_button->setObjectName(QStringLiteral("frNumNotaButton"));
    m_button->setToolTip(m_def.hint);
    // The look-up runs through kguard::runStep; the second callable receives the text of a failure
    // and shows it as an error owned by this screen.
    connect(m_button, &QAction::triggered, this, [this] {
        kguard::runStep([this] { frNumNotaButtonClick(); },
                        [this](const QString &texto) {
                            DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, this);
                        });
    });
    linha->addWidget(frNumNota);
    linha->addStretch(1);
    selectionLayout()->addWidget(GroupBox1);
    selectionLayout()->addStretch(1);
}

QString InvoiceReportForm::rotina() const
{
    return m_def.className.mid(1);
}

int InvoiceReportForm::documentNumber() const
{
    bool ok = false;
    // Trimmed first, so " 42 " reads as 42; an empty edit or text such as "12a" fails to parse and
    // gives 0, which Validacao refuses.
    const int n = frNumNota->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

void InvoiceReportForm::FormActivate()
{
    TModeloRelatorio::FormActivate();
    // The flag limits the automatic preview to the first activation; later activations only run
    // the template's handler.
    if (m_activated)
        return;
    m_activated = true;
    // Opened with a number: the preview, once the screen stands.
    if (documentNumber() > 0)
        QTimer::singleShot(0, BotaoVisualiza, &QPushButton::click);
}

void InvoiceReportForm::keyPressEvent(QKeyEvent *event)
{
    // F3 without modifiers while the number edit has focus acts as the edit's button; any other
    // key goes to the template.
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier &&
        focusWidget() == frNumNota) {
        m_button->trigger();
        return;
    }
    TModeloRelatorio::keyPressEvent(event);
}

void InvoiceReportForm::frNumNotaButtonClick()
{
    // The dialog is owned by the main window, not by this screen.
    InvoiceLookupForm dlg(m_def, kwindow::mainWindow());
    dlg.ShowModal();
    // The pick is the look-up table's current row; a closed or empty table picked nothing.
    if (!dlg.MemTable1->Eof())
        frNumNota->setText(dlg.MemTable1->FieldByName(m_def.numberField).AsString());
    // Focus goes back to the edit whether or not a row was picked.
    frNumNota->setFocus();
}

bool InvoiceReportForm::Validacao()
{
    // Stays false when any step throws; the error callable shows the message and the caller then
    // refocuses the edit.
    bool pronto = false;
    kguard::runStep(
        [&] {
            waitCursor();
            // The query takes the number as read, never the text as typed.
            const int n = documentNumber();
            if (n == 0)
                throw KelvadroError(m_def.noNumberMsg);
            // Cleared before the read, so a failed read leaves no pipeline on an earlier result;
            // the title and context hooks test it for null.
            ppDBPipeline1 = nullptr;
            MemTable *t = DM->RelMemTable;
            // The shared report table is closed before reuse so the query starts from an empty
            // table.
            t->Close();
            DataSource1 = t;
            if (m_def.bySql) {
                FuncTAB_GERAL::ConsultaTabela(t, proto::FlagSQL, documentInvoiceSql(m_def.flag, n),
                                              rotina(), false);
            } else {
                TParametros p;
                p.vTabela = t;
                p.vFlagTab = m_def.flag;
                p.vFiltro = QString::number(n);
                // Both dates are today; only the filter carries the document number.
                p.vData1 = QDate::currentDate();
                p.vData2 = QDate::currentDate();
                p.vRotina = rotina();
                p.vBoolean = false;
                FuncTAB_GERAL::ConsultaParametros(p);
            }
            // A table that did not open or came back empty both mean the number was not found.
            if (!t->Active() || t->IsEmpty())
                throw KelvadroError(m_def.notFoundMsg);
            const QString qtd = formats::displayMask(DM->vCasasDecQtd);
            const QString val = formats::displayMask(DM->vCasasDecVal);
            // Columns named in the definition but absent from the result are skipped.
            for (const QString &c : m_def.quantityFields)
                if (MemField f = t->FindField(c); f.isValid())
                    f.setDisplayFormat(qtd);
            for (const QString &c : m_def.valueFields)
                if (MemField f = t->FindField(c); f.isValid())
                    f.setDisplayFormat(val);
            ppDBPipeline1 = DataSource1;
            pronto = true;
        },
        [this](const QString &texto) {
            normalCursor();
            DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, this);
        });
    if (!pronto)
        frNumNota->setFocus();
    return pronto;
}

void InvoiceReportForm::BotaoVisualizaClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
}

void InvoiceReportForm::BotaoImprimeClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
}

void InvoiceReportForm::BotaoExcelClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoExcelClick();
}

void InvoiceReportForm::setReportTitle()
{
    QString documento;
    // With no document field in the definition, or nothing read, the title gets an empty document
    // text.
    if (!m_def.documentField.isEmpty() && ppDBPipeline1 && !ppDBPipeline1->IsEmpty()) {
        const MemField f = ppDBPipeline1->FindField(m_def.documentField);
        if (f.isValid())
            documento = f.AsString();
    }
    ppRelator = documentInvoiceTitle(m_def, documentNumber(), documento);
}

void InvoiceReportForm::ppReport1BeforePrint()
{
    TModeloRelatorio::ppReport1BeforePrint();
    // titleBefore picks where the title is set: here, once before the report prints, or in the
    // header band hook below, ahead of the template's own header step.
    if (m_def.titleBefore)
        setReportTitle();
}

void InvoiceReportForm::ppReport1HeaderBand1BeforePrint()
{
    if (!m_def.titleBefore)
        setReportTitle();
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
}

void InvoiceReportForm::reportContext(report::ReportContext &ctx)
{
    // Without a read document the context is left as the template gave it.
    if (!ppDBPipeline1 || ppDBPipeline1->IsEmpty())
        return;
    const MemField data = ppDBPipeline1->FindField(m_def.dateField);
    if (data.isValid())
        ctx.documentDate = data.Value().toDate();
    // An empty party label leaves the subtitle untouched; a missing party column gives the label
    // followed by a space.
    if (!m_def.partyLabel.isEmpty()) {
        const MemField parte = ppDBPipeline1->FindField(m_def.partyField);
        ctx.subtitle =
            m_def.partyLabel + QLatin1Char(' ') + (parte.isValid() ? parte.AsString() : QString());
    }
}
