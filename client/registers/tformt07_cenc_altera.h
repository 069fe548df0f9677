/*
 * Edit screen for cost centres; everything comes from RegisterEditForm with the cost-centre
 * definition.
 */
#pragma once
// Cost centres: the edit screen.
#include "client/registers/registereditform.h"

class TFormT07_CENC_Altera : public RegisterEditForm {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Altera(QWidget *parent = nullptr)
        : RegisterEditForm(kregisters::costCentres(), parent)
    {}
};
