/*
 * All behaviour comes from DocumentInsertForm, given the orders' definition from
 * kdocuments::orders().
 */
#pragma once
// Purchase orders: the insert screen.
#include "client/movements/documentinsertform.h"

class TFormT10_PEDI_Inclui : public DocumentInsertForm {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Inclui(QWidget *parent = nullptr)
        : DocumentInsertForm(kdocuments::orders(), parent)
    {}
};
