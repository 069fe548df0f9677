/*
 * DocumentDeleteForm, given the orders' definition, does the browsing; the three overrides tell it
 * which order screens to create for insert, edit and conversion.
 */
#pragma once
// Purchase orders: the browse screen, opened in a tab of the main window.
#include "client/movements/documentdeleteform.h"
#include "client/movements/tformt10_pedi_altera.h"
#include "client/movements/tformt10_pedi_conver.h"
#include "client/movements/tformt10_pedi_inclui.h"

class TFormT10_PEDI_Exclui : public DocumentDeleteForm {
    Q_OBJECT
public:
    explicit TFormT10_PEDI_Exclui(QWidget *parent = nullptr)
        : DocumentDeleteForm(kdocuments::orders(), parent)
    {}

protected:
    DocumentInsertForm *createInsert() override { return new TFormT10_PEDI_Inclui; }
    DocumentEditForm *createEdit() override { return new TFormT10_PEDI_Altera; }
    // Only the conversion screen is created with this browse screen as its Qt parent.
    DocumentConvertForm *createConversion() override { return new TFormT10_PEDI_Conver(this); }
};
