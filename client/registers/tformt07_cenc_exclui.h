#pragma once
// Cost centres: the browse screen, opened in a tab of the main window.
#include "client/registers/registroexclui.h"
#include "client/registers/tformt07_cenc_altera.h"
#include "client/registers/tformt07_cenc_inclui.h"

class TFormT07_CENC_Exclui : public TFormRegistro_Exclui {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Exclui(QWidget *parent = nullptr)
        : TFormRegistro_Exclui(kregisters::costCentres(), parent)
    {}

protected:
    TFormRegistro_Inclui *createInsert() override { return new TFormT07_CENC_Inclui; }
    TFormRegistro_Altera *createEdit() override { return new TFormT07_CENC_Altera; }
};
