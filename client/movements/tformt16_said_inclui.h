#pragma once
// Exits: the insert screen.
#include "client/movements/documentoinclui.h"

class TFormT16_SAID_Inclui : public TFormDocumento_Inclui {
    Q_OBJECT
public:
    explicit TFormT16_SAID_Inclui(QWidget *parent = nullptr)
        : TFormDocumento_Inclui(kdocuments::exits(), parent)
    {}
};
