#pragma once
// Purchase orders: the insert screen.
#include "client/movements/documentoinclui.h"

class TFormT10_PEDI_Inclui : public TFormDocumento_Inclui {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Inclui(QWidget *parent = nullptr)
        : TFormDocumento_Inclui(kdocuments::orders(), parent)
    {}
};
