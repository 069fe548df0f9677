#pragma once
// Suppliers: the browse screen, opened in a tab of the main window.
#include "client/registers/registroexclui.h"
#include "client/registers/tformt08_forn_altera.h"
#include "client/registers/tformt08_forn_inclui.h"

class TFormT08_FORN_Exclui : public TFormRegistro_Exclui {
    Q_OBJECT
public:
    explicit TFormT08_FORN_Exclui(QWidget *parent = nullptr)
        : TFormRegistro_Exclui(kregisters::suppliers(), parent)
    {}

protected:
    TFormRegistro_Inclui *createInsert() override { return new TFormT08_FORN_Inclui; }
    TFormRegistro_Altera *createEdit() override { return new TFormT08_FORN_Altera; }
};
