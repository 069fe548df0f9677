#include "client/movements/documentoaltera.h"

TFormDocumento_Altera::TFormDocumento_Altera(const DocumentoDef &def, QWidget *parent)
    : TModelo_Altera(def.nomeTela("_Altera"), parent)
{
    frNumero->bind(DSaltera, def.chave);
    campos = new DocumentoCampos(def, this, DSaltera, true);
    setFixedSize(def.tamanho);
}

void TFormDocumento_Altera::FormShow()
{
    campos->mostra(vNumero);
}

void TFormDocumento_Altera::Frame_Material1frCodBarrasExit()
{
    campos->saiDoCodigo();
}

void TFormDocumento_Altera::BotaoAdicionaItemClick()
{
    campos->adicionaItem();
}

void TFormDocumento_Altera::BotaoExcluiItemClick()
{
    campos->excluiItem();
}

void TFormDocumento_Altera::BotaoOKClick()
{
    campos->grava();
}
