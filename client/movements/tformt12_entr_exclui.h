#pragma once
// Entries: the browse screen, opened in a tab of the main window.
#include "client/movements/documentdeleteform.h"
#include "client/movements/tformt12_entr_altera.h"
#include "client/movements/tformt12_entr_inclui.h"

class TFormT12_ENTR_Exclui : public DocumentDeleteForm {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Exclui(QWidget *parent = nullptr)
        : DocumentDeleteForm(kdocuments::entries(), parent)
    {}

protected:
    DocumentInsertForm *createInsert() override { return new TFormT12_ENTR_Inclui; }
    DocumentEditForm *createEdit() override { return new TFormT12_ENTR_Altera; }
};
