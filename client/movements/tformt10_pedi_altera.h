#pragma once
// Purchase orders: the edit screen.
#include "client/movements/documentoaltera.h"

class TFormT10_PEDI_Altera : public TFormDocumento_Altera {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Altera(QWidget *parent = nullptr)
        : TFormDocumento_Altera(kdocuments::orders(), parent)
    {}
};
