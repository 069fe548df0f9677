/*
 * Binds the shared browse form to the requisitions' definition and supplies the insert, edit and
 * conversion screens it opens, each create call building a new form.
 */
#pragma once
// Requisitions: the browse screen, opened in a tab of the main window.
#include "client/movements/documentdeleteform.h"
#include "client/movements/tformt14_requ_altera.h"
#include "client/movements/tformt14_requ_conver.h"
#include "client/movements/tformt14_requ_inclui.h"

class TFormT14_REQU_Exclui : public DocumentDeleteForm {
    Q_OBJECT
public:
    explicit TFormT14_REQU_Exclui(QWidget *parent = nullptr)
        : DocumentDeleteForm(kdocuments::requisitions(), parent)
    {}

protected:
    DocumentInsertForm *createInsert() override { return new TFormT14_REQU_Inclui; }
    DocumentEditForm *createEdit() override { return new TFormT14_REQU_Altera; }
    // Unlike the insert and edit screens, the conversion form is created with this browse screen
    // as its parent.
    DocumentConvertForm *createConversion() override { return new TFormT14_REQU_Conver(this); }
};
