#pragma once
// Users: the insert screen, hosted by the users' browse screen.
#include "client/registers/registerinsertform.h"

class TFormT01_USUA_Inclui : public RegisterInsertForm {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Inclui(QWidget *parent = nullptr);

    DBEdit *frSenha;
    DBCheckBox *frDesativado;

    void NovoRegistro() override;

protected:
    void focusError() override;
};
