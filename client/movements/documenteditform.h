#pragma once
// The edit screen of a movement document: its header is the browse's list row (filtered to
// the document), its items are read from the server; OK sends the whole document again.
#include "client/movements/documentfields.h"
#include "client/templates/modelo_altera.h"

class DocumentEditForm : public TModelo_Altera {
    Q_OBJECT
public:
    explicit DocumentEditForm(const DocumentDef &def, QWidget *parent = nullptr);

    // The number of the document being edited, set by the browse before FormShow.
    QString vNumero;
    DocumentFields *fields;

public slots:
    virtual void FormShow();
    virtual void Frame_Material1frCodBarrasExit();
    virtual void BotaoAdicionaItemClick();
    virtual void BotaoExcluiItemClick();
    void BotaoOKClick() override;
};
