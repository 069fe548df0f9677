#pragma once
// Entries: the insert screen.
#include "client/movements/documentoinclui.h"

class TFormT12_ENTR_Inclui : public TFormDocumento_Inclui {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Inclui(QWidget *parent = nullptr)
        : TFormDocumento_Inclui(kdocuments::entries(), parent)
    {}
};
