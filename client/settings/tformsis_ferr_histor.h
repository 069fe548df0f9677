#pragma once
// The release history: a static text, modal.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TFormSIS_FERR_Histor : public QDialog {
    Q_OBJECT
public:
    explicit TFormSIS_FERR_Histor(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1;
    QPushButton *BotaoFechar;

    static QString historyText();
};
