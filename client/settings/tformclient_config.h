#pragma once
// Where the server runs: host, port and the local server program, written to Config1.ini.
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

class TFormClient_Config : public QDialog {
    Q_OBJECT
public:
    explicit TFormClient_Config(QWidget *parent = nullptr);

    QGroupBox *RadioGroup1;
    QRadioButton *rbLocal;  // "Neste computador (uso local)"
    QRadioButton *rbRemoto; // "Em outro computador"
    QGroupBox *GroupBoxHost;
    QLineEdit *frHost;
    QGroupBox *GroupBox2;
    QLineEdit *frArquivo;
    QToolButton *frArquivoBotao;
    QGroupBox *GroupBox1;
    QSpinBox *frPorta;
    QPushButton *BotaoOK;
    QPushButton *BotaoFechar;

    // 0 local, 1 another computer.
    int itemIndex() const;
    void setItemIndex(int index);

public slots:
    void FormShow();
    void RadioGroup1Click();
    void BotaoOKClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void findFile();
    void adjustHeight();
    int m_slack = 0; // the designed height's room beyond what the boxes need
};
