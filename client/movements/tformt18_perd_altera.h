#pragma once
// Losses: the edit screen.
#include "client/movements/documentoaltera.h"

class TFormT18_PERD_Altera : public TFormDocumento_Altera {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Altera(QWidget *parent = nullptr)
        : TFormDocumento_Altera(kdocuments::losses(), parent)
    {}
};
