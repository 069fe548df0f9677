#pragma once
// Materials: the browse screen, opened in a tab of the main window. The filter is required;
// the balance column follows the configured quantity decimals.
#include "client/registers/registerdeleteform.h"
#include "client/registers/tformt04_mate_altera.h"
#include "client/registers/tformt04_mate_inclui.h"

class TFormT04_MATE_Exclui : public RegisterDeleteForm {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Exclui(QWidget *parent = nullptr)
        : RegisterDeleteForm(kregisters::materials(), parent)
    {}

public slots:
    void BotaoFiltrarClick() override;
    void BotaoIncluiClick() override;
    void BotaoAlteraClick() override;

protected:
    RegisterInsertForm *createInsert() override { return new TFormT04_MATE_Inclui; }
    RegisterEditForm *createEdit() override { return new TFormT04_MATE_Altera; }
};
