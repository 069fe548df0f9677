#pragma once
// Users: the edit screen, hosted by the users' browse screen. The password shows in clear
// behind the "#" mask; the administrator cannot be deactivated.
#include "client/registers/registereditform.h"

class TFormT01_USUA_Altera : public RegisterEditForm {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Altera(QWidget *parent = nullptr);

    DBEdit *frSenha;

public slots:
    // Runs once the row to edit is bound; a stored password that is no cipher text raises.
    void FormShow();

protected:
    void focusError() override;
};
