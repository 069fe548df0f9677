/*
 * Binds the shared insert form to the loans' definition, adding no behavior of its own.
 */
#pragma once
// Loans: the insert screen.
#include "client/movements/documentinsertform.h"

class TFormT20_EMPR_Inclui : public DocumentInsertForm {
    Q_OBJECT
public:
    explicit TFormT20_EMPR_Inclui(QWidget *parent = nullptr)
        : DocumentInsertForm(kdocuments::loans(), parent)
    {}
};
