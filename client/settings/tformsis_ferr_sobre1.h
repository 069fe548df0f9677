#pragma once
// The about window: the client's version and the server's answer to "SOBRE".
#include <QDialog>
#include <QPixmap>

class QLabel;
class QPushButton;

class TFormSIS_FERR_Sobre1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormSIS_FERR_Sobre1(QWidget *parent = nullptr);

    // The about window's own logo, whatever picture the main window shows.
    static QPixmap logoPixmap();

    QLabel *Image1;
    QLabel *frTitulo;
    QLabel *frServidor;
    QPushButton *BotaoFechar;
};
