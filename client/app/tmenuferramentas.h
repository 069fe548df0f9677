#pragma once
// The tools sub-menu: the password change (the main window's action) and the history.
#include "client/app/submenu.h"

class QToolButton;

class TMenuFerramentas : public SubMenu {
    Q_OBJECT
public:
    explicit TMenuFerramentas(QWidget *parent = nullptr);

    QToolButton *BotaoAlteraSenha = nullptr;
    QToolButton *BotaoHistorico = nullptr;

public slots:
    void FormShow();
    void catMenuItems_HistoricoClick();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TMenuFerramentas *MenuFerramentas;
