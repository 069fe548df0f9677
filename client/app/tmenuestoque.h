#pragma once
// The stock-movements sub-menu: each button collapses the side menu, then opens its
// document kind's browse screen in a tab.
#include "client/app/submenu.h"

#include <functional>

class TMenuEstoque : public SubMenu {
    Q_OBJECT
public:
    explicit TMenuEstoque(QWidget *parent = nullptr);

public slots:
    void catMenuItems_PedidosClick();
    void catMenuItems_EntradasClick();
    void catMenuItems_RequisicoesClick();
    void catMenuItems_SaidasClick();
    void catMenuItems_PerdasClick();
    void catMenuItems_EmprestClick();
    void catMenuItems_ImportarXMLClick();

private:
    // Collapses the side menu and opens the screen in the tab of that title; a screen not
    // yet in the program (null) opens nothing.
    static void openScreen(const QString &titulo, const std::function<QWidget *()> &tela);
};

extern TMenuEstoque *MenuEstoque;
