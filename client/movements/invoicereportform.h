#pragma once
// The printout of one movement document on the report template: the number edit (its button
// and F3 open the kind's look-up), the document read by its parsed number, the title with the
// number padded to six digits. Opened with a number above 0 it previews at once.
#include "client/movements/documentinvoicedef.h"
#include "client/templates/modelorelatorio.h"
#include "protocol/tablecodes.h"

class QAction;
class QGroupBox;
class QLineEdit;

class InvoiceReportForm : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit InvoiceReportForm(const DocumentInvoiceDef &def, QWidget *parent = nullptr);

    const DocumentInvoiceDef &definition() const { return m_def; }
    // The screen's name, sent as Rotina: the class name without its leading "T".
    QString rotina() const;

    QGroupBox *GroupBox1;
    QLineEdit *frNumNota;

    void FormActivate() override;
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;
    void ppReport1BeforePrint() override;
    void ppReport1HeaderBand1BeforePrint() override;
    // The look-up: a pick writes its number; no preview starts by itself.
    virtual void frNumNotaButtonClick();
    virtual bool Validacao();

protected:
    void reportContext(report::ReportContext &ctx) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The number typed, when it reads as a whole number (0 otherwise).
    int documentNumber() const;
    void setReportTitle();

    const DocumentInvoiceDef &m_def;
    QAction *m_button = nullptr;
    bool m_activated = false;
};

class TFormT10_PEDI_RelNota : public InvoiceReportForm {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_RelNota(QWidget *parent = nullptr)
        : InvoiceReportForm(*documentInvoice(proto::FlagPedidos), parent)
    {}
};

class TFormT12_ENTR_RelNota : public InvoiceReportForm {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_RelNota(QWidget *parent = nullptr)
        : InvoiceReportForm(*documentInvoice(proto::FlagEntradas), parent)
    {}
};

class TFormT14_REQU_RelNota : public InvoiceReportForm {
    Q_OBJECT
public:
    explicit TFormT14_REQU_RelNota(QWidget *parent = nullptr)
        : InvoiceReportForm(*documentInvoice(proto::FlagRequisicoes), parent)
    {}
};

class TFormT16_SAID_RelNota : public InvoiceReportForm {
    Q_OBJECT
public:
    explicit TFormT16_SAID_RelNota(QWidget *parent = nullptr)
        : InvoiceReportForm(*documentInvoice(proto::FlagSaidas), parent)
    {}
};

class TFormT18_PERD_RelNota : public InvoiceReportForm {
    Q_OBJECT
public:
    explicit TFormT18_PERD_RelNota(QWidget *parent = nullptr)
        : InvoiceReportForm(*documentInvoice(proto::FlagPerdas), parent)
    {}
};

class TFormT20_EMPR_RelNota : public InvoiceReportForm {
    Q_OBJECT
public:
    explicit TFormT20_EMPR_RelNota(QWidget *parent = nullptr)
        : InvoiceReportForm(*documentInvoice(proto::FlagEmprestimos), parent)
    {}
};
