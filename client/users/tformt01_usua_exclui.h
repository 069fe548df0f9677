#pragma once
// Users: the browse screen, opened in a tab after the administrator confirmation. The
// administrator (user 1) is protected; the rights button opens the access-rights dialog.
#include "client/registers/registroexclui.h"

class TFormT01_USUA_Exclui : public TFormRegistro_Exclui {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Exclui(QWidget *parent = nullptr);

    QPushButton *BotaoAcessos;

public slots:
    void BotaoAcessosClick();

protected:
    TFormRegistro_Inclui *createInsert() override;
    TFormRegistro_Altera *createEdit() override;
    void checkEdit() override;
    void checkDeletion() override;
    void prepareEdit(TFormRegistro_Altera *tela) override;
};
