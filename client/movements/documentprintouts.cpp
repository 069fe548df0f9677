#include "client/movements/documentprintouts.h"

#include "client/movements/tformrelnota.h"
#include "client/templates/janelaprincipal.h"

#include <QLineEdit>

void abreImpressaoDocumento(int flagTabela, int numero, QWidget *parent)
{
    const NotaDocumentoDef *def = notaDocumento(flagTabela);
    if (!def)
        return;
    // Centred on the main window when no other owner is given.
    TFormRelNota screen(*def, parent ? parent : kjanela::principal());
    if (numero > 0)
        screen.frNumNota->setText(QString::number(numero));
    screen.Executa();
}
