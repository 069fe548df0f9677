#pragma once
// Loans: the browse screen, opened in a tab of the main window.
#include "client/movements/documentoexclui.h"
#include "client/movements/tformt20_empr_altera.h"
#include "client/movements/tformt20_empr_inclui.h"

class TFormT20_EMPR_Exclui : public TFormDocumento_Exclui {
    Q_OBJECT
public:
    explicit TFormT20_EMPR_Exclui(QWidget *parent = nullptr)
        : TFormDocumento_Exclui(kdocuments::loans(), parent)
    {}

protected:
    TFormDocumento_Inclui *createInsert() override { return new TFormT20_EMPR_Inclui; }
    TFormDocumento_Altera *createEdit() override { return new TFormT20_EMPR_Altera; }
};
