#pragma once
// The reports menu, created once at start-up. Its buttons and screens are not part of the
// program yet: until they land this is an empty panel of the right name, so the start-up
// order and the side-menu wiring already hold.
#include <QWidget>

class TMenuRelatorios1 : public QWidget {
    Q_OBJECT
public:
    explicit TMenuRelatorios1(QWidget *parent = nullptr);
};

extern TMenuRelatorios1 *MenuRelatorios1;
