/*
 * Edit screen whose number binds to DSaltera and whose display, item handling, checks and saving
 * are all handed to a DocumentFields built in edit mode.
 */
#include "client/movements/documenteditform.h"

DocumentEditForm::DocumentEditForm(const DocumentDef &def, QWidget *parent)
    : TModelo_Altera(def.screenName("_Altera"), parent)
{
    frNumero->bind(DSaltera, def.key);
    fields = new DocumentFields(def, this, DSaltera, true);
    setFixedSize(def.size);
}

void DocumentEditForm::FormShow()
{
    // vNumero must be set by the browse before this call.
    fields->display(vNumero);
}

void DocumentEditForm::Frame_Material1frCodBarrasExit()
{
    fields->leaveCode();
}

void DocumentEditForm::BotaoAdicionaItemClick()
{
    fields->addItem();
}

void DocumentEditForm::BotaoExcluiItemClick()
{
    fields->deleteItem();
}

void DocumentEditForm::BotaoOKClick()
{
    fields->save();
}
