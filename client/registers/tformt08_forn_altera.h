#pragma once
// Suppliers: the edit screen, with the supplier's data, address and notes below the name.
#include "client/registers/registereditform.h"
#include "client/registers/supplierfields.h"

class TFormT08_FORN_Altera : public RegisterEditForm {
    Q_OBJECT
public:
    explicit TFormT08_FORN_Altera(QWidget *parent = nullptr);

    SupplierFields fields;

protected:
    // The field of the step the validation stopped at (a failed save leaves it at 3).
    void focusError() override;
};
