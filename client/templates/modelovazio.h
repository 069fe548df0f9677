#pragma once
// The plain tabbed screen template: a group box for the descendant's controls over a bar with
// OK and close buttons.
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QWidget>

class TModeloVazio : public QWidget {
    Q_OBJECT
public:
    explicit TModeloVazio(QWidget *parent = nullptr);

    QFrame *PanelCadastro;
    QFrame *PanelConsulta;
    QGroupBox *GroupBox1;
    QFrame *Panel1;
    QPushButton *BotaoOK;
    QPushButton *BotaoFechar;

public slots:
    virtual void FormShow();
    virtual void BotaoFecharClick();
    // No handler in the template.
    virtual void BotaoOKClick() {}

public:
    virtual void FormKeyDown(QKeyEvent *event);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_shown = false;
};
