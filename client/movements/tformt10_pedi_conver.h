#pragma once
// Conversion of a purchase order into an entry.
#include "client/movements/conversoes.h"

class TFormT10_PEDI_Conver : public DocumentConvertForm {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Conver(QWidget *parent = nullptr)
        : DocumentConvertForm(kconversions::orderToEntry(), parent)
    {}
};
