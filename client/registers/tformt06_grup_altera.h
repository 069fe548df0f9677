/*
 * Edit screen for material groups; everything comes from RegisterEditForm with the groups
 * definition.
 */
#pragma once
// Material groups: the edit screen.
#include "client/registers/registereditform.h"

class TFormT06_GRUP_Altera : public RegisterEditForm {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Altera(QWidget *parent = nullptr)
        : RegisterEditForm(kregisters::groups(), parent)
    {}
};
