#pragma once
// Conversion of a requisition into an exit.
#include "client/movements/conversoes.h"

class TFormT14_REQU_Conver : public TFormDocumento_Conver {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Conver(QWidget *parent = nullptr)
        : TFormDocumento_Conver(kconversions::requisitionToExit(), parent)
    {}
};
