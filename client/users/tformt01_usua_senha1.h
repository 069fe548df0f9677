#pragma once
// The password change of the logged-in user.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormT01_USUA_Senha1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Senha1(QWidget *parent = nullptr);

    int vTentativa = 0;
    QLineEdit *frUsuario;
    QLineEdit *frSenha;
    QLineEdit *frNovaSenha;
    QPushButton *BotaoOK;
    QPushButton *BotaoFechar;

public slots:
    void BotaoOKClick();
    void BotaoFecharClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
