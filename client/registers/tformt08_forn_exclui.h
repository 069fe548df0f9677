#pragma once
// Suppliers: the browse screen, opened in a tab of the main window.
#include "client/registers/registerdeleteform.h"
#include "client/registers/tformt08_forn_altera.h"
#include "client/registers/tformt08_forn_inclui.h"

class TFormT08_FORN_Exclui : public RegisterDeleteForm {
    Q_OBJECT
public:
    explicit TFormT08_FORN_Exclui(QWidget *parent = nullptr)
        : RegisterDeleteForm(kregisters::suppliers(), parent)
    {}

protected:
    RegisterInsertForm *createInsert() override { return new TFormT08_FORN_Inclui; }
    RegisterEditForm *createEdit() override { return new TFormT08_FORN_Altera; }
};
