#pragma once
// Materials: the browse screen, opened in a tab of the main window. The filter is required;
// the balance column follows the configured quantity decimals.
#include "client/registers/registroexclui.h"
#include "client/registers/tformt04_mate_altera.h"
#include "client/registers/tformt04_mate_inclui.h"

class TFormT04_MATE_Exclui : public TFormRegistro_Exclui {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Exclui(QWidget *parent = nullptr)
        : TFormRegistro_Exclui(kregisters::materials(), parent)
    {}

public slots:
    void BotaoFiltrarClick() override;
    void BotaoIncluiClick() override;
    void BotaoAlteraClick() override;

protected:
    TFormRegistro_Inclui *createInsert() override { return new TFormT04_MATE_Inclui; }
    TFormRegistro_Altera *createEdit() override { return new TFormT04_MATE_Altera; }
};
