#pragma once
// The system configuration shared by all users (the configuration row on the server) and
// two values of this machine's Config1.ini: the visual style and the main window's picture.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

class TFormT03_CONF_Altera : public QDialog {
    Q_OBJECT
public:
    explicit TFormT03_CONF_Altera(QWidget *parent = nullptr);

    QLineEdit *frRodape;
    QSpinBox *frMargem;
    QCheckBox *CheckRelat;
    QComboBox *ComboBox1;
    QLineEdit *frArquivo;
    QToolButton *frArquivoBotao;
    QLabel *Image1;
    QSpinBox *frDecimaisVal;
    QSpinBox *frDecimaisQtd;
    QCheckBox *CheckOnlyUser;
    QCheckBox *frCriarAtalho;
    QCheckBox *frAvisoEstoq;
    QCheckBox *frUsarCustoMedio;
    QPushButton *BotaoOK;
    QPushButton *BotaoCancela;

    // Whether the configuration row was read: without it OK saves nothing.
    bool configRead() const { return m_read; }

public slots:
    void FormShow();
    // After the file dialog: the chosen file's full name (empty: nothing chosen).
    void frArquivoAfterDialog(const QString &arquivo);
    void ExibeFoto(const QString &vNomeArquivo);
    void BotaoOKClick();
    void BotaoCancelaClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CarregaCampos();
    void showPhoto();
    bool m_read = false;
    bool m_shown = false;
};
