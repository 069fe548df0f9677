#include "client/movements/documentprintouts.h"

#include "client/movements/invoicereportform.h"
#include "client/templates/janelaprincipal.h"

#include <QLineEdit>

void openDocumentPrintout(int flagTabela, int numero, QWidget *parent)
{
    const DocumentInvoiceDef *def = documentInvoice(flagTabela);
    if (!def)
        return;
    // Centred on the main window when no other owner is given.
    InvoiceReportForm screen(*def, parent ? parent : kwindow::mainWindow());
    if (numero > 0)
        screen.frNumNota->setText(QString::number(numero));
    screen.execute();
}
