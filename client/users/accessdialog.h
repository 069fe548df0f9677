#pragma once
// The small access dialogs: a user and a password edit over OK and Fechar, with a count of
// the refused tries. Enter moves to the next control (a focused button is clicked); Esc
// closes.
#include <QDialog>

class QLineEdit;
class QPushButton;

class AccessDialog : public QDialog {
    Q_OBJECT
public:
    int vTentativa = 0;
    QLineEdit *frUsuario = nullptr;
    QLineEdit *frSenha = nullptr;
    QPushButton *BotaoOK = nullptr;
    QPushButton *BotaoFechar = nullptr;

public slots:
    void BotaoFecharClick();

protected:
    explicit AccessDialog(QWidget *parent);
    void keyPressEvent(QKeyEvent *event) override;
};
