#pragma once
// Cost centres: the edit screen.
#include "client/registers/registroaltera.h"

class TFormT07_CENC_Altera : public TFormRegistro_Altera {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Altera(QWidget *parent = nullptr)
        : TFormRegistro_Altera(kregisters::costCentres(), parent)
    {}
};
