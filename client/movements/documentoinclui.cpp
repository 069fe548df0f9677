#include "client/movements/documentoinclui.h"

TFormDocumento_Inclui::TFormDocumento_Inclui(const DocumentoDef &def, QWidget *parent)
    : TModelo_Inclui(def.nomeTela("_Inclui"), parent)
{
    for (const MemFieldDef &f : def.cabecalho)
        MemTable1->AddField(f.name, f.type, f.size);
    campos = new DocumentoCampos(def, this, DSinclui, false);
    setFixedSize(def.tamanho);
}

void TFormDocumento_Inclui::FormShow()
{
    campos->mostra(QString());
}

void TFormDocumento_Inclui::NovoRegistro()
{
    campos->novoRegistro();
}

void TFormDocumento_Inclui::NovoRegistroDetalhe()
{
    campos->novoRegistroDetalhe();
}

void TFormDocumento_Inclui::Frame_Material1frCodBarrasExit()
{
    campos->saiDoCodigo();
}

void TFormDocumento_Inclui::BotaoAdicionaItemClick()
{
    campos->adicionaItem();
}

void TFormDocumento_Inclui::BotaoExcluiItemClick()
{
    campos->excluiItem();
}

void TFormDocumento_Inclui::BotaoOKClick()
{
    campos->grava();
}
