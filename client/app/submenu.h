#pragma once
// What the three side sub-menus share: a column of 40-pixel caption buttons in the side
// menu's colours, no pictures, filling the main window's sub-menu panel.
#include <QWidget>

class QToolButton;

class SubMenu : public QWidget {
    Q_OBJECT
public:
    QWidget *SplitView = nullptr;
    QWidget *catMenuItems = nullptr;

protected:
    SubMenu(const char *name, QWidget *parent);
    // Appends a button; the caller connects it.
    QToolButton *addButton(const char *name, const QString &caption, const QString &hint = {});
};
