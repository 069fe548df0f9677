#pragma once
// Entries: the browse screen, opened in a tab of the main window.
#include "client/movements/documentoexclui.h"
#include "client/movements/tformt12_entr_altera.h"
#include "client/movements/tformt12_entr_inclui.h"

class TFormT12_ENTR_Exclui : public TFormDocumento_Exclui {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Exclui(QWidget *parent = nullptr)
        : TFormDocumento_Exclui(kdocuments::entries(), parent)
    {}

protected:
    TFormDocumento_Inclui *createInsert() override { return new TFormT12_ENTR_Inclui; }
    TFormDocumento_Altera *createEdit() override { return new TFormT12_ENTR_Altera; }
};
