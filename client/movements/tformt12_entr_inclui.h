/*
 * Binds the shared insert form to the entries' definition, adding no behavior of its own.
 */
#pragma once
// Entries: the insert screen.
#include "client/movements/documentinsertform.h"

class TFormT12_ENTR_Inclui : public DocumentInsertForm {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Inclui(QWidget *parent = nullptr)
        : DocumentInsertForm(kdocuments::entries(), parent)
    {}
};
