/*
 * Binds the shared edit form to the loans' definition, adding no behavior of its own.
 */
#pragma once
// Loans: the edit screen.
#include "client/movements/documenteditform.h"

class TFormT20_EMPR_Altera : public DocumentEditForm {
    Q_OBJECT
public:
    explicit TFormT20_EMPR_Altera(QWidget *parent = nullptr)
        : DocumentEditForm(kdocuments::loans(), parent)
    {}
};
