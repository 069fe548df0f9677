#pragma once
// The printout of one movement document and its look-up dialog, per kind, as data: texts,
// how the rows are read (a composed SELECT for code 99, or the kind's own code), the layout,
// and the look-up's query and columns. TFormRelNota runs any of them.
#include "client/reportengine/reportlayout.h"
#include "client/templates/tformmodal_consultas1.h"

#include <QString>
#include <QStringList>

struct DocumentInvoiceDef {
    int flag = 0;             // the document's table code (10, 12, 14, 16, 18, 20)
    QString classe;           // "TFormT10_PEDI_RelNota"
    QString caption;          // window caption
    QString caixa;            // the number's group box caption
    QString dica;             // the number button's hint
    QString titulo;           // title before the padded number
    QString campoDoc;         // a document number appended to the title when not blank
    QString rotuloDoc;        // its label, "    Doc. Entrada: "
    bool tituloAntes = false; // the title is set before print rather than in the header
    QString msgSemNumero;
    QString msgNaoEncontrado;
    bool porSql = true;  // code 99 with the composed text; else the kind's own code
    QString campoData;   // the document's date (printed in place of today's)
    QString rotuloParte; // "Fornecedor:"; empty when the document has no party
    QString campoParte;
    QStringList camposQtd;   // display masks of quantities
    QStringList camposValor; // and of values and totals
    report::ReportLayout layout;
    TConsultaDef consulta; // the look-up dialog
    QString campoNumero;   // the number column the look-up's pick gives
};

// The kinds, by table code; null for any other code.
const DocumentInvoiceDef *documentInvoice(int flag);

// The SELECT text of the printouts read through code 99 (orders, entries, exits, loans) for
// one document number; empty for the other kinds.
QString documentInvoiceSql(int flag, int numero);

// The title: the kind's text, the number with six digits, and the document number when the
// row holds one.
QString documentInvoiceTitle(const DocumentInvoiceDef &def, int numero, const QString &documento);
