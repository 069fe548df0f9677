#pragma once
// The printout of one movement document and its look-up dialog, per kind, as data: texts,
// how the rows are read (a composed SELECT for code 99, or the kind's own code), the layout,
// and the look-up's query and columns. InvoiceReportForm runs any of them.
#include "client/reportengine/reportlayout.h"
#include "client/templates/tformmodal_consultas1.h"

#include <QString>
#include <QStringList>

struct DocumentInvoiceDef {
    int flag = 0;             // the document's table code (10, 12, 14, 16, 18, 20)
    QString className;        // "TFormT10_PEDI_RelNota"
    QString caption;          // window caption
    QString box;              // the number's group box caption
    QString hint;             // the number button's hint
    QString title;            // title before the padded number
    QString documentField;    // a document number appended to the title when not blank
    QString documentLabel;    // its label, "    Doc. Entrada: "
    bool titleBefore = false; // the title is set before print rather than in the header
    QString noNumberMsg;
    QString notFoundMsg;
    bool bySql = true;  // code 99 with the composed text; else the kind's own code
    QString dateField;  // the document's date (printed in place of today's)
    QString partyLabel; // "Fornecedor:"; empty when the document has no party
    QString partyField;
    QStringList quantityFields; // display masks of quantities
    QStringList valueFields;    // and of values and totals
    report::ReportLayout layout;
    LookupDialogDef lookup; // the look-up dialog
    QString numberField;    // the number column the look-up's pick gives
};

// The kinds, by table code; null for any other code.
const DocumentInvoiceDef *documentInvoice(int flag);

// The SELECT text of the printouts read through code 99 (orders, entries, exits, loans) for
// one document number; empty for the other kinds.
QString documentInvoiceSql(int flag, int numero);

// The title: the kind's text, the number with six digits, and the document number when the
// row holds one.
QString documentInvoiceTitle(const DocumentInvoiceDef &def, int numero, const QString &documento);
