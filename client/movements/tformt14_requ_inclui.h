#pragma once
// Requisitions: the insert screen.
#include "client/movements/documentoinclui.h"

class TFormT14_REQU_Inclui : public TFormDocumento_Inclui {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Inclui(QWidget *parent = nullptr)
        : TFormDocumento_Inclui(kdocuments::requisitions(), parent)
    {}
};
