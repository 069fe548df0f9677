#pragma once
// Requisitions: the edit screen.
#include "client/movements/documentoaltera.h"

class TFormT14_REQU_Altera : public TFormDocumento_Altera {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Altera(QWidget *parent = nullptr)
        : TFormDocumento_Altera(kdocuments::requisitions(), parent)
    {}
};
