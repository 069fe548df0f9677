#include "client/movements/documentoaltera.h"

TFormDocumento_Altera::TFormDocumento_Altera(const DocumentDef &def, QWidget *parent)
    : TModelo_Altera(def.screenName("_Altera"), parent)
{
    frNumero->bind(DSaltera, def.chave);
    campos = new DocumentFields(def, this, DSaltera, true);
    setFixedSize(def.tamanho);
}

void TFormDocumento_Altera::FormShow()
{
    campos->display(vNumero);
}

void TFormDocumento_Altera::Frame_Material1frCodBarrasExit()
{
    campos->leaveCode();
}

void TFormDocumento_Altera::BotaoAdicionaItemClick()
{
    campos->addItem();
}

void TFormDocumento_Altera::BotaoExcluiItemClick()
{
    campos->deleteItem();
}

void TFormDocumento_Altera::BotaoOKClick()
{
    campos->grava();
}
