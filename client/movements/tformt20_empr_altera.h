#pragma once
// Loans: the edit screen.
#include "client/movements/documentoaltera.h"

class TFormT20_EMPR_Altera : public TFormDocumento_Altera {
    Q_OBJECT
public:
    explicit TFormT20_EMPR_Altera(QWidget *parent = nullptr)
        : TFormDocumento_Altera(kdocuments::loans(), parent)
    {}
};
