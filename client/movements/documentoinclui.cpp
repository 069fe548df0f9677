#include "client/movements/documentoinclui.h"

TFormDocumento_Inclui::TFormDocumento_Inclui(const DocumentDef &def, QWidget *parent)
    : TModelo_Inclui(def.screenName("_Inclui"), parent)
{
    for (const MemFieldDef &f : def.headerTable)
        MemTable1->AddField(f.name, f.type, f.size);
    campos = new DocumentFields(def, this, DSinclui, false);
    setFixedSize(def.tamanho);
}

void TFormDocumento_Inclui::FormShow()
{
    campos->display(QString());
}

void TFormDocumento_Inclui::NovoRegistro()
{
    campos->newRecord();
}

void TFormDocumento_Inclui::NovoRegistroDetalhe()
{
    campos->newDetailRecord();
}

void TFormDocumento_Inclui::Frame_Material1frCodBarrasExit()
{
    campos->leaveCode();
}

void TFormDocumento_Inclui::BotaoAdicionaItemClick()
{
    campos->addItem();
}

void TFormDocumento_Inclui::BotaoExcluiItemClick()
{
    campos->deleteItem();
}

void TFormDocumento_Inclui::BotaoOKClick()
{
    campos->grava();
}
