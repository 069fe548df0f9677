/*
 * Defines the global reports-panel pointer and names the panel.
 */
#include "client/app/placeholdermenus.h"

TMenuRelatorios1 *MenuRelatorios1 = nullptr;

TMenuRelatorios1::TMenuRelatorios1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuRelatorios1"));
}
