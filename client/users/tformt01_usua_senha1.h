#pragma once
// The password change of the logged-in user.
#include "client/users/accessdialog.h"

class TFormT01_USUA_Senha1 : public AccessDialog {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Senha1(QWidget *parent = nullptr);

    QLineEdit *frNovaSenha;

public slots:
    void BotaoOKClick();
};
