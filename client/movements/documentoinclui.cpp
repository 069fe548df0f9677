/*
 * The insert screen of a movement document kind: the constructor adds the kind's header columns to
 * MemTable1, sizes the screen from the definition and builds a DocumentFields helper, and each
 * screen event (show, new record, new item, leaving the code, add, delete, OK) is passed to that
 * helper.
 */
#include "client/movements/documentoinclui.h"

TFormDocumento_Inclui::TFormDocumento_Inclui(const DocumentDef &def, QWidget *parent)
    : TModelo_Inclui(def.screenName("_Inclui"), parent)
{
    for (const MemFieldDef &f : def.headerFields)
        MemTable1->AddField(f.name, f.type, f.size);
    fields = new DocumentFields(def, this, DSinclui, false);
    setFixedSize(def.size);
}

void TFormDocumento_Inclui::FormShow()
{
    fields->display(QString());
}

void TFormDocumento_Inclui::NovoRegistro()
{
    fields->newRecord();
}

void TFormDocumento_Inclui::NovoRegistroDetalhe()
{
    fields->newDetailRecord();
}

void TFormDocumento_Inclui::Frame_Material1frCodBarrasExit()
{
    fields->leaveCode();
}

void TFormDocumento_Inclui::BotaoAdicionaItemClick()
{
    fields->addItem();
}

void TFormDocumento_Inclui::BotaoExcluiItemClick()
{
    fields->deleteItem();
}

void TFormDocumento_Inclui::BotaoOKClick()
{
    fields->save();
}
