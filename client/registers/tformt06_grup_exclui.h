#pragma once
// Material groups: the browse screen, opened in a tab of the main window.
#include "client/registers/registroexclui.h"
#include "client/registers/tformt06_grup_altera.h"
#include "client/registers/tformt06_grup_inclui.h"

class TFormT06_GRUP_Exclui : public TFormRegistro_Exclui {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Exclui(QWidget *parent = nullptr)
        : TFormRegistro_Exclui(kregisters::groups(), parent)
    {}

protected:
    TFormRegistro_Inclui *createInsert() override { return new TFormT06_GRUP_Inclui; }
    TFormRegistro_Altera *createEdit() override { return new TFormT06_GRUP_Altera; }
};
