#pragma once
// The success toast: a rounded sky-blue strip near the bottom of the main window that
// blocks its caller for about two seconds.
#include <QDialog>
#include <QVariant>

class QLabel;

class TFormMensagem : public QDialog {
    Q_OBJECT
public:
    explicit TFormMensagem(QWidget *parent = nullptr);
    // Shows `pMensagem` as text over the main window `mainWindow` and returns when it closes.
    static void AbreForm(const QVariant &pMensagem, QWidget *mainWindow);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    QLabel *m_frMensagem;
    bool m_cursorSet = false;
};
