/*
 * Binds the shared insert form to the losses' definition, adding no behavior of its own.
 */
#pragma once
// Losses: the insert screen.
#include "client/movements/documentinsertform.h"

class TFormT18_PERD_Inclui : public DocumentInsertForm {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Inclui(QWidget *parent = nullptr)
        : DocumentInsertForm(kdocuments::losses(), parent)
    {}
};
