#pragma once
// Conversion of a purchase order into an entry.
#include "client/movements/conversoes.h"

class TFormT10_PEDI_Conver : public TFormDocumento_Conver {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Conver(QWidget *parent = nullptr)
        : TFormDocumento_Conver(kconversions::orderToEntry(), parent)
    {}
};
