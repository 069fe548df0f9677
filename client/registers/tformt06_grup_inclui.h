#pragma once
// Material groups: the insert screen.
#include "client/registers/registroinclui.h"

class TFormT06_GRUP_Inclui : public TFormRegistro_Inclui {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Inclui(QWidget *parent = nullptr)
        : TFormRegistro_Inclui(kregisters::groups(), parent)
    {}
};
