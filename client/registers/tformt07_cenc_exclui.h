#pragma once
// Cost centres: the browse screen, opened in a tab of the main window.
#include "client/registers/registerdeleteform.h"
#include "client/registers/tformt07_cenc_altera.h"
#include "client/registers/tformt07_cenc_inclui.h"

class TFormT07_CENC_Exclui : public RegisterDeleteForm {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Exclui(QWidget *parent = nullptr)
        : RegisterDeleteForm(kregisters::costCentres(), parent)
    {}

protected:
    RegisterInsertForm *createInsert() override { return new TFormT07_CENC_Inclui; }
    RegisterEditForm *createEdit() override { return new TFormT07_CENC_Altera; }
};
