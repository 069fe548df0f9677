#pragma once
// Loans: the browse screen, opened in a tab of the main window.
#include "client/movements/documentdeleteform.h"
#include "client/movements/tformt20_empr_altera.h"
#include "client/movements/tformt20_empr_inclui.h"

class TFormT20_EMPR_Exclui : public DocumentDeleteForm {
    Q_OBJECT
public:
    explicit TFormT20_EMPR_Exclui(QWidget *parent = nullptr)
        : DocumentDeleteForm(kdocuments::loans(), parent)
    {}

protected:
    DocumentInsertForm *createInsert() override { return new TFormT20_EMPR_Inclui; }
    DocumentEditForm *createEdit() override { return new TFormT20_EMPR_Altera; }
};
