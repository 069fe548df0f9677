/*
 * Insert screen for cost centres; everything comes from RegisterInsertForm with the cost-centre
 * definition.
 */
#pragma once
// Cost centres: the insert screen.
#include "client/registers/registerinsertform.h"

class TFormT07_CENC_Inclui : public RegisterInsertForm {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Inclui(QWidget *parent = nullptr)
        : RegisterInsertForm(kregisters::costCentres(), parent)
    {}
};
