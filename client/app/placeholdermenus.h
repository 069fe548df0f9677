#pragma once
// The three side sub-menus and the reports menu, created once at start-up. Their buttons and
// screens are not part of the program yet: until they land these are empty panels of the
// right names, so the start-up order and the side-menu wiring already hold.
#include <QWidget>

class TMenuCadastGeral : public QWidget {
    Q_OBJECT
public:
    explicit TMenuCadastGeral(QWidget *parent = nullptr);

public slots:
    void catMenuItems_GruposClick();
    void catMenuItems_CentroCustoClick();
    void catMenuItems_FornecedoresClick();
    void catMenuItems_FuncionariosClick();
};

class TMenuRelatorios1 : public QWidget {
    Q_OBJECT
public:
    explicit TMenuRelatorios1(QWidget *parent = nullptr);
};

class TMenuFerramentas : public QWidget {
    Q_OBJECT
public:
    explicit TMenuFerramentas(QWidget *parent = nullptr);
};

class TMenuEstoque : public QWidget {
    Q_OBJECT
public:
    explicit TMenuEstoque(QWidget *parent = nullptr);
};

extern TMenuCadastGeral *MenuCadastGeral;
extern TMenuRelatorios1 *MenuRelatorios1;
extern TMenuFerramentas *MenuFerramentas;
extern TMenuEstoque *MenuEstoque;
