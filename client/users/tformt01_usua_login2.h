#pragma once
// The administrator confirmation asked before the users register and the system configuration.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TFormT01_USUA_Login2 : public QDialog {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Login2(QWidget *parent = nullptr);

    int vTentativa = 0;
    bool vPodeProsseguir = false;
    QLineEdit *frUsuario;
    QLineEdit *frSenha;
    QPushButton *BotaoOK;
    QPushButton *BotaoFechar;

public slots:
    void BotaoOKClick();
    void BotaoFecharClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
