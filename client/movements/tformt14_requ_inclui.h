/*
 * Binds the shared insert form to the requisitions' definition, adding no behavior of its own.
 */
#pragma once
// Requisitions: the insert screen.
#include "client/movements/documentinsertform.h"

class TFormT14_REQU_Inclui : public DocumentInsertForm {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Inclui(QWidget *parent = nullptr)
        : DocumentInsertForm(kdocuments::requisitions(), parent)
    {}
};
