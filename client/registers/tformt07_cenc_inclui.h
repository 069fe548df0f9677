#pragma once
// Cost centres: the insert screen.
#include "client/registers/registroinclui.h"

class TFormT07_CENC_Inclui : public TFormRegistro_Inclui {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Inclui(QWidget *parent = nullptr)
        : TFormRegistro_Inclui(kregisters::costCentres(), parent)
    {}
};
