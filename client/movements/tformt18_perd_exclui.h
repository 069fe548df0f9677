#pragma once
// Losses: the browse screen, opened in a tab of the main window.
#include "client/movements/documentoexclui.h"
#include "client/movements/tformt18_perd_altera.h"
#include "client/movements/tformt18_perd_inclui.h"

class TFormT18_PERD_Exclui : public TFormDocumento_Exclui {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Exclui(QWidget *parent = nullptr)
        : TFormDocumento_Exclui(kdocuments::losses(), parent)
    {}

protected:
    TFormDocumento_Inclui *createInsert() override { return new TFormT18_PERD_Inclui; }
    TFormDocumento_Altera *createEdit() override { return new TFormT18_PERD_Altera; }
};
