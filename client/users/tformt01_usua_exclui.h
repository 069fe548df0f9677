#pragma once
// Users: the browse screen, opened in a tab after the administrator confirmation. The
// administrator (user 1) is protected; the rights button opens the access-rights dialog.
#include "client/registers/registerdeleteform.h"

class TFormT01_USUA_Exclui : public RegisterDeleteForm {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Exclui(QWidget *parent = nullptr);

    QPushButton *BotaoAcessos;

public slots:
    void BotaoAcessosClick();

protected:
    RegisterInsertForm *createInsert() override;
    RegisterEditForm *createEdit() override;
    void checkEdit() override;
    void checkDeletion() override;
    void prepareEdit(RegisterEditForm *tela) override;
};
