#pragma once
// Loans: the insert screen.
#include "client/movements/documentoinclui.h"

class TFormT20_EMPR_Inclui : public TFormDocumento_Inclui {
    Q_OBJECT
public:
    explicit TFormT20_EMPR_Inclui(QWidget *parent = nullptr)
        : TFormDocumento_Inclui(kdocuments::loans(), parent)
    {}
};
