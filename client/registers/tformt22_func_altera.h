#pragma once
// Employees: the edit screen.
#include "client/registers/registroaltera.h"

class TFormT22_FUNC_Altera : public TFormRegistro_Altera {
    Q_OBJECT
public:
    explicit TFormT22_FUNC_Altera(QWidget *parent = nullptr)
        : TFormRegistro_Altera(kregisters::employees(), parent)
    {}
};
