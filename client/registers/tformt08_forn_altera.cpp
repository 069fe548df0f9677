#include "client/registers/tformt08_forn_altera.h"

#include "client/registers/functab_fornec.h"

TFormT08_FORN_Altera::TFormT08_FORN_Altera(QWidget *parent)
    : TFormRegistro_Altera(kregisters::suppliers(), parent)
{
    campos.build(Panel1, Campos, DSaltera);
}

void TFormT08_FORN_Altera::focusError()
{
    campos.focusError(FuncTAB_FORNEC::vEtapa, frNome);
}
