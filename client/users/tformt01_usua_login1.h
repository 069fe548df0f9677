#pragma once
// The login dialog: three refused tries end the program.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

class TFormT01_USUA_Login1 : public QDialog {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Login1(QWidget *parent = nullptr);

    int vTentativa = 0;
    QLineEdit *frNome;
    QLineEdit *frSenha;
    QToolButton *PngSpeedButton1;
    QToolButton *BotaoConfig;
    QLabel *frTitulo;

    // The first-access tip; answers whether "&Não mostrar mais essa informação" was ticked.
    // Tests replace it.
    std::function<bool(const QString &tip)> showHint;
    // The connection settings dialog, modal. Tests replace it.
    std::function<void()> openConfig;
    // The update window, modal, once the user agreed to update. Tests replace it.
    std::function<void()> openUpdate;
    // The text of the first-access tip.
    static QString hintText();

public slots:
    void FormShow();
    void FormActivate();
    void BotaoOKClick();
    void BotaoConfigClick();
    void BotaoFimClick();

signals:
    // The silent update check of the first activation has answered; a newer version is asked
    // about once the user has logged in.
    void atualizacaoVerificada(bool nova);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void DesligaDicaSenha();
    void askUpdate();
    static bool showDefaultHint(QWidget *parent, const QString &tip);
    bool m_shown = false;
    bool m_novaVersao = false; // the silent check found a newer version not yet asked about
};
