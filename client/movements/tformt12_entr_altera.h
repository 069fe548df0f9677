#pragma once
// Entries: the edit screen.
#include "client/movements/documentoaltera.h"

class TFormT12_ENTR_Altera : public TFormDocumento_Altera {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Altera(QWidget *parent = nullptr)
        : TFormDocumento_Altera(kdocuments::entries(), parent)
    {}
};
