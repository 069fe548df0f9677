#include "client/registers/tformt08_forn_inclui.h"

#include "client/registers/functab_fornec.h"

TFormT08_FORN_Inclui::TFormT08_FORN_Inclui(QWidget *parent)
    : TFormRegistro_Inclui(kregistros::fornecedores(), parent)
{
    campos.monta(Panel1, Campos, DSinclui);
}

void TFormT08_FORN_Inclui::focaErro()
{
    campos.focaErro(FuncTAB_FORNEC::vEtapa, frNome);
}
