/*
 * Edit screen for employees; everything comes from RegisterEditForm with the employees definition.
 */
#pragma once
// Employees: the edit screen.
#include "client/registers/registereditform.h"

class TFormT22_FUNC_Altera : public RegisterEditForm {
    Q_OBJECT
public:
    explicit TFormT22_FUNC_Altera(QWidget *parent = nullptr)
        : RegisterEditForm(kregisters::employees(), parent)
    {}
};
