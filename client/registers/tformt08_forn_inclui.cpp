/*
 * Supplier insert screen: it builds the shared supplier fields on DSinclui and focuses the field
 * where supplier validation stopped.
 */
#include "client/registers/tformt08_forn_inclui.h"

#include "client/registers/functab_fornec.h"

TFormT08_FORN_Inclui::TFormT08_FORN_Inclui(QWidget *parent)
    : RegisterInsertForm(kregisters::suppliers(), parent)
{
    fields.build(Panel1, Campos, DSinclui);
}

void TFormT08_FORN_Inclui::focusError()
{
    fields.focusError(FuncTAB_FORNEC::vEtapa, frNome);
}
