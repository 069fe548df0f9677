#pragma once
// Losses: the browse screen, opened in a tab of the main window.
#include "client/movements/documentdeleteform.h"
#include "client/movements/tformt18_perd_altera.h"
#include "client/movements/tformt18_perd_inclui.h"

class TFormT18_PERD_Exclui : public DocumentDeleteForm {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Exclui(QWidget *parent = nullptr)
        : DocumentDeleteForm(kdocuments::losses(), parent)
    {}

protected:
    DocumentInsertForm *createInsert() override { return new TFormT18_PERD_Inclui; }
    DocumentEditForm *createEdit() override { return new TFormT18_PERD_Altera; }
};
