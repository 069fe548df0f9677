/*
 * Insert screen for one document kind. It adds the kind's header fields to the template's
 * MemTable1 and builds DocumentFields over DSinclui in insert mode. Each template slot forwards to
 * the matching DocumentFields method.
 */
#include "client/movements/documentinsertform.h"

DocumentInsertForm::DocumentInsertForm(const DocumentDef &def, QWidget *parent)
    : TModelo_Inclui(def.screenName("_Inclui"), parent)
{
    // Added before DocumentFields is built, because its edits bind to these fields through
    // DSinclui.
    for (const MemFieldDef &f : def.headerFields)
        MemTable1->AddField(f.name, f.type, f.size);
    fields = new DocumentFields(def, this, DSinclui, false);
    setFixedSize(def.size);
}

void DocumentInsertForm::FormShow()
{
    fields->display(QString());
}

void DocumentInsertForm::NovoRegistro()
{
    fields->newRecord();
}

void DocumentInsertForm::NovoRegistroDetalhe()
{
    fields->newDetailRecord();
}

void DocumentInsertForm::Frame_Material1frCodBarrasExit()
{
    fields->leaveCode();
}

void DocumentInsertForm::BotaoAdicionaItemClick()
{
    fields->addItem();
}

void DocumentInsertForm::BotaoExcluiItemClick()
{
    fields->deleteItem();
}

void DocumentInsertForm::BotaoOKClick()
{
    fields->save();
}
