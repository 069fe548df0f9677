/*
 * Binds the shared edit form to the exits' definition, adding no behavior of its own.
 */
#pragma once
// Exits: the edit screen.
#include "client/movements/documenteditform.h"

class TFormT16_SAID_Altera : public DocumentEditForm {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Altera(QWidget *parent = nullptr)
        : DocumentEditForm(kdocuments::exits(), parent)
    {}
};
