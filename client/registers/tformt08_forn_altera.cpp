/*
 * Supplier edit screen: it builds the shared supplier fields on DSaltera and focuses the field
 * where supplier validation stopped.
 */
#include "client/registers/tformt08_forn_altera.h"

#include "client/registers/functab_fornec.h"

TFormT08_FORN_Altera::TFormT08_FORN_Altera(QWidget *parent)
    : RegisterEditForm(kregisters::suppliers(), parent)
{
    fields.build(Panel1, Campos, DSaltera);
}

void TFormT08_FORN_Altera::focusError()
{
    fields.focusError(FuncTAB_FORNEC::vEtapa, frNome);
}
