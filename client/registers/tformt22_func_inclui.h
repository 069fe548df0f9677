/*
 * Insert screen for employees; everything comes from RegisterInsertForm with the employees
 * definition.
 */
#pragma once
// Employees: the insert screen.
#include "client/registers/registerinsertform.h"

class TFormT22_FUNC_Inclui : public RegisterInsertForm {
    Q_OBJECT
public:
    explicit TFormT22_FUNC_Inclui(QWidget *parent = nullptr)
        : RegisterInsertForm(kregisters::employees(), parent)
    {}
};
