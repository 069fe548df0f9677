/*
 * Builds the shared sub-menu frame: a fixed-width column holding a gap-free stack of buttons with
 * a stretch below it. addButton appends caption-only buttons to that stack. The column's width
 * only grows, following the widest caption measured so far.
 */
#include "client/app/submenu.h"

#include "client/widgets/styles.h"

#include <QFontMetrics>
#include <QToolButton>
#include <QVBoxLayout>

SubMenu::SubMenu(const char *name, QWidget *parent) : QWidget(parent)
{
    setObjectName(QLatin1String(name));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    SplitView = new QWidget(this);
    SplitView->setObjectName(QStringLiteral("SplitView"));
    SplitView->setFixedWidth(148);
    // Colours and font come from the style in force, as for the main window's side menu.
    SplitView->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(SplitView);
    auto *column = new QVBoxLayout(SplitView);
    column->setContentsMargins(0, 0, 0, 0);
    catMenuItems = new QWidget(SplitView);
    catMenuItems->setObjectName(QStringLiteral("catMenuItems"));
    auto *buttons = new QVBoxLayout(catMenuItems);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    column->addWidget(catMenuItems);
    // The stretch keeps the buttons packed at the top however tall the panel is.
    column->addStretch();
}

QToolButton *SubMenu::addButton(const char *name, const QString &caption, const QString &hint)
{
    auto *b = new QToolButton(catMenuItems);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    b->setFixedHeight(40);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    catMenuItems->layout()->addWidget(b);
    // The column widens for a caption that the designed width cannot hold with its margins.
    const int largura =
        QFontMetrics(kstyles::menuFont()).horizontalAdvance(caption) + 2 * kstyles::SubMenuMargin;
    if (largura > SplitView->width())
        SplitView->setFixedWidth(largura);
    return b;
}
