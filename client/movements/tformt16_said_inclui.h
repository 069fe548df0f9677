/*
 * Binds the shared insert form to the exits' definition, adding no behavior of its own.
 */
#pragma once
// Exits: the insert screen.
#include "client/movements/documentinsertform.h"

class TFormT16_SAID_Inclui : public DocumentInsertForm {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Inclui(QWidget *parent = nullptr)
        : DocumentInsertForm(kdocuments::exits(), parent)
    {}
};
