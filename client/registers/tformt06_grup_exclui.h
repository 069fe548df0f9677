#pragma once
// Material groups: the browse screen, opened in a tab of the main window.
#include "client/registers/registerdeleteform.h"
#include "client/registers/tformt06_grup_altera.h"
#include "client/registers/tformt06_grup_inclui.h"

class TFormT06_GRUP_Exclui : public RegisterDeleteForm {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Exclui(QWidget *parent = nullptr)
        : RegisterDeleteForm(kregisters::groups(), parent)
    {}

protected:
    RegisterInsertForm *createInsert() override { return new TFormT06_GRUP_Inclui; }
    RegisterEditForm *createEdit() override { return new TFormT06_GRUP_Altera; }
};
