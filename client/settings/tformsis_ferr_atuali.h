#pragma once
// The update window: checks for a newer client, installs it, asks the server to update
// itself and starts the client again.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFormSIS_FERR_Atuali : public QDialog {
    Q_OBJECT
public:
    explicit TFormSIS_FERR_Atuali(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QPushButton *BotaoOK;
    QPushButton *BotaoFechar;

public slots:
    void BotaoOKClick();
};
