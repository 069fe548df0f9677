#pragma once
// Requisitions: the browse screen, opened in a tab of the main window.
#include "client/movements/documentoexclui.h"
#include "client/movements/tformt14_requ_altera.h"
#include "client/movements/tformt14_requ_conver.h"
#include "client/movements/tformt14_requ_inclui.h"

class TFormT14_REQU_Exclui : public TFormDocumento_Exclui {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Exclui(QWidget *parent = nullptr)
        : TFormDocumento_Exclui(kdocuments::requisitions(), parent)
    {}

protected:
    TFormDocumento_Inclui *createInsert() override { return new TFormT14_REQU_Inclui; }
    TFormDocumento_Altera *createEdit() override { return new TFormT14_REQU_Altera; }
    TFormDocumento_Conver *createConversion() override { return new TFormT14_REQU_Conver(this); }
};
