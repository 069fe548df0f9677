#pragma once
// Employees: the browse screen, opened in a tab of the main window.
#include "client/registers/registroexclui.h"
#include "client/registers/tformt22_func_altera.h"
#include "client/registers/tformt22_func_inclui.h"

class TFormT22_FUNC_Exclui : public TFormRegistro_Exclui {
    Q_OBJECT
public:
    explicit TFormT22_FUNC_Exclui(QWidget *parent = nullptr)
        : TFormRegistro_Exclui(kregisters::employees(), parent)
    {}

protected:
    TFormRegistro_Inclui *createInsert() override { return new TFormT22_FUNC_Inclui; }
    TFormRegistro_Altera *createEdit() override { return new TFormT22_FUNC_Altera; }
};
