#pragma once
// Conversion of a requisition into an exit.
#include "client/movements/conversoes.h"

class TFormT14_REQU_Conver : public DocumentConvertForm {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Conver(QWidget *parent = nullptr)
        : DocumentConvertForm(kconversions::requisitionToExit(), parent)
    {}
};
