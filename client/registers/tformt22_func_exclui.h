#pragma once
// Employees: the browse screen, opened in a tab of the main window.
#include "client/registers/registerdeleteform.h"
#include "client/registers/tformt22_func_altera.h"
#include "client/registers/tformt22_func_inclui.h"

class TFormT22_FUNC_Exclui : public RegisterDeleteForm {
    Q_OBJECT
public:
    explicit TFormT22_FUNC_Exclui(QWidget *parent = nullptr)
        : RegisterDeleteForm(kregisters::employees(), parent)
    {}

protected:
    RegisterInsertForm *createInsert() override { return new TFormT22_FUNC_Inclui; }
    RegisterEditForm *createEdit() override { return new TFormT22_FUNC_Altera; }
};
