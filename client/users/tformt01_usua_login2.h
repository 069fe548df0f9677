#pragma once
// The administrator confirmation asked before the users register and the system configuration.
#include "client/users/accessdialog.h"

class TFormT01_USUA_Login2 : public AccessDialog {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Login2(QWidget *parent = nullptr);

    bool vPodeProsseguir = false;

public slots:
    void BotaoOKClick();
};
