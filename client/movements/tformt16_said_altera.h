#pragma once
// Exits: the edit screen.
#include "client/movements/documentoaltera.h"

class TFormT16_SAID_Altera : public TFormDocumento_Altera {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Altera(QWidget *parent = nullptr)
        : TFormDocumento_Altera(kdocuments::exits(), parent)
    {}
};
