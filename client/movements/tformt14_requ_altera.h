/*
 * Binds the shared edit form to the requisitions' definition, adding no behavior of its own.
 */
#pragma once
// Requisitions: the edit screen.
#include "client/movements/documenteditform.h"

class TFormT14_REQU_Altera : public DocumentEditForm {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Altera(QWidget *parent = nullptr)
        : DocumentEditForm(kdocuments::requisitions(), parent)
    {}
};
