#pragma once
// The about window: the client's version and the server's answer to "SOBRE".
#include <QDialog>

class QLabel;
class QPushButton;

class TFormSIS_FERR_Sobre1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormSIS_FERR_Sobre1(QWidget *parent = nullptr);

    QLabel *frTitulo;
    QLabel *frServidor;
    QPushButton *BotaoFechar;
};
