/*
 * Edit window for one movement document, configured entirely by a DocumentDef. The constructor
 * binds the number frame to the kind's key column on DSaltera and builds DocumentFields over the
 * same source; each handler then delegates to those fields.
 */
#include "client/movements/documentoaltera.h"

TFormDocumento_Altera::TFormDocumento_Altera(const DocumentDef &def, QWidget *parent)
    : TModelo_Altera(def.screenName("_Altera"), parent)
{
    frNumero->bind(DSaltera, def.key);
    fields = new DocumentFields(def, this, DSaltera, true);
    setFixedSize(def.size);
}

void TFormDocumento_Altera::FormShow()
{
    fields->display(vNumero);
}

void TFormDocumento_Altera::Frame_Material1frCodBarrasExit()
{
    fields->leaveCode();
}

void TFormDocumento_Altera::BotaoAdicionaItemClick()
{
    fields->addItem();
}

void TFormDocumento_Altera::BotaoExcluiItemClick()
{
    fields->deleteItem();
}

void TFormDocumento_Altera::BotaoOKClick()
{
    fields->save();
}
