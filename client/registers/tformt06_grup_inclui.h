/*
 * Insert screen for material groups; everything comes from RegisterInsertForm with the groups
 * definition.
 */
#pragma once
// Material groups: the insert screen.
#include "client/registers/registerinsertform.h"

class TFormT06_GRUP_Inclui : public RegisterInsertForm {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Inclui(QWidget *parent = nullptr)
        : RegisterInsertForm(kregisters::groups(), parent)
    {}
};
