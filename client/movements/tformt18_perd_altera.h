/*
 * Binds the shared edit form to the losses' definition, adding no behavior of its own.
 */
#pragma once
// Losses: the edit screen.
#include "client/movements/documenteditform.h"

class TFormT18_PERD_Altera : public DocumentEditForm {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Altera(QWidget *parent = nullptr)
        : DocumentEditForm(kdocuments::losses(), parent)
    {}
};
