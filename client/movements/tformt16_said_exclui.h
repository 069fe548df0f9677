#pragma once
// Exits: the browse screen, opened in a tab of the main window.
#include "client/movements/documentdeleteform.h"
#include "client/movements/tformt16_said_altera.h"
#include "client/movements/tformt16_said_inclui.h"

class TFormT16_SAID_Exclui : public DocumentDeleteForm {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Exclui(QWidget *parent = nullptr)
        : DocumentDeleteForm(kdocuments::exits(), parent)
    {}

protected:
    DocumentInsertForm *createInsert() override { return new TFormT16_SAID_Inclui; }
    DocumentEditForm *createEdit() override { return new TFormT16_SAID_Altera; }
};
