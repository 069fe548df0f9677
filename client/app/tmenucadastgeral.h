#pragma once
// The registers sub-menu: each button opens its register's browse screen in a tab.
#include "client/app/submenu.h"

class TMenuCadastGeral : public SubMenu {
    Q_OBJECT
public:
    explicit TMenuCadastGeral(QWidget *parent = nullptr);

public slots:
    void catMenuItems_GruposClick();
    void catMenuItems_MateriaisClick();
    void catMenuItems_CentroCustoClick();
    void catMenuItems_FornecedoresClick();
    void catMenuItems_UsuariosClick();
    void catMenuItems_FuncionariosClick();
};

extern TMenuCadastGeral *MenuCadastGeral;
