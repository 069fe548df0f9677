#pragma once
// Material groups: the edit screen.
#include "client/registers/registroaltera.h"

class TFormT06_GRUP_Altera : public TFormRegistro_Altera {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Altera(QWidget *parent = nullptr)
        : TFormRegistro_Altera(kregisters::groups(), parent)
    {}
};
