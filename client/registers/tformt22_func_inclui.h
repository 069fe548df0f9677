#pragma once
// Employees: the insert screen.
#include "client/registers/registroinclui.h"

class TFormT22_FUNC_Inclui : public TFormRegistro_Inclui {
    Q_OBJECT
public:
    explicit TFormT22_FUNC_Inclui(QWidget *parent = nullptr)
        : TFormRegistro_Inclui(kregisters::employees(), parent)
    {}
};
