#pragma once
// The insert screen of a movement document: a header row of its own and the items, saved
// whole at OK; it then starts a new empty document.
#include "client/movements/documentfields.h"
#include "client/templates/modelo_inclui.h"

class DocumentInsertForm : public TModelo_Inclui {
    Q_OBJECT
public:
    explicit DocumentInsertForm(const DocumentDef &def, QWidget *parent = nullptr);

    DocumentFields *fields;

public slots:
    virtual void FormShow();
    virtual void NovoRegistro();
    virtual void NovoRegistroDetalhe();
    virtual void Frame_Material1frCodBarrasExit();
    virtual void BotaoAdicionaItemClick();
    virtual void BotaoExcluiItemClick();
    void BotaoOKClick() override;
};
