#pragma once
// Purchase orders: the browse screen, opened in a tab of the main window.
#include "client/movements/documentoexclui.h"
#include "client/movements/tformt10_pedi_altera.h"
#include "client/movements/tformt10_pedi_conver.h"
#include "client/movements/tformt10_pedi_inclui.h"

class TFormT10_PEDI_Exclui : public TFormDocumento_Exclui {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Exclui(QWidget *parent = nullptr)
        : TFormDocumento_Exclui(kdocuments::orders(), parent)
    {}

protected:
    TFormDocumento_Inclui *createInsert() override { return new TFormT10_PEDI_Inclui; }
    TFormDocumento_Altera *createEdit() override { return new TFormT10_PEDI_Altera; }
    TFormDocumento_Conver *createConversion() override { return new TFormT10_PEDI_Conver(this); }
};
