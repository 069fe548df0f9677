#include "client/app/placeholdermenus.h"

TMenuCadastGeral *MenuCadastGeral = nullptr;
TMenuRelatorios1 *MenuRelatorios1 = nullptr;
TMenuFerramentas *MenuFerramentas = nullptr;
TMenuEstoque *MenuEstoque = nullptr;

TMenuCadastGeral::TMenuCadastGeral(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuCadastGeral"));
}

TMenuRelatorios1::TMenuRelatorios1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuRelatorios1"));
}

TMenuFerramentas::TMenuFerramentas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuFerramentas"));
}

TMenuEstoque::TMenuEstoque(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuEstoque"));
}
