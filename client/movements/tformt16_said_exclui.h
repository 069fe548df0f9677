#pragma once
// Exits: the browse screen, opened in a tab of the main window.
#include "client/movements/documentoexclui.h"
#include "client/movements/tformt16_said_altera.h"
#include "client/movements/tformt16_said_inclui.h"

class TFormT16_SAID_Exclui : public TFormDocumento_Exclui {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Exclui(QWidget *parent = nullptr)
        : TFormDocumento_Exclui(kdocuments::exits(), parent)
    {}

protected:
    TFormDocumento_Inclui *createInsert() override { return new TFormT16_SAID_Inclui; }
    TFormDocumento_Altera *createEdit() override { return new TFormT16_SAID_Altera; }
};
