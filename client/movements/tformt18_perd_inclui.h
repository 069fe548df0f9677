#pragma once
// Losses: the insert screen.
#include "client/movements/documentoinclui.h"

class TFormT18_PERD_Inclui : public TFormDocumento_Inclui {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Inclui(QWidget *parent = nullptr)
        : TFormDocumento_Inclui(kdocuments::losses(), parent)
    {}
};
