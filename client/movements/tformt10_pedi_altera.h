/*
 * All behaviour comes from DocumentEditForm, which is given the orders' definition from
 * kdocuments::orders().
 */
#pragma once
// Purchase orders: the edit screen.
#include "client/movements/documenteditform.h"

class TFormT10_PEDI_Altera : public DocumentEditForm {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Altera(QWidget *parent = nullptr)
        : DocumentEditForm(kdocuments::orders(), parent)
    {}
};
