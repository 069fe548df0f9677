/*
 * All behaviour comes from DocumentEditForm, given the entries' definition from
 * kdocuments::entries().
 */
#pragma once
// Entries: the edit screen.
#include "client/movements/documenteditform.h"

class TFormT12_ENTR_Altera : public DocumentEditForm {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Altera(QWidget *parent = nullptr)
        : DocumentEditForm(kdocuments::entries(), parent)
    {}
};
