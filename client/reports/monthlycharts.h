#pragma once
// The three monthly charts: entries x exits x losses by value, the cost of purchases, and
// the losses by quantity or by value.
#include "client/reports/chartscreen.h"

namespace report {
ChartDef definitionT04_MATE_Grafic();
ChartDef definitionT12_ENTR_Grafic();
ChartDef definitionT18_PERD_Grafic();
} // namespace report

class TFormT04_MATE_Grafic : public ChartScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Grafic(QWidget *parent = nullptr)
        : ChartScreen(report::definitionT04_MATE_Grafic(), parent)
    {}
};

class TFormT12_ENTR_Grafic : public ChartScreen {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Grafic(QWidget *parent = nullptr)
        : ChartScreen(report::definitionT12_ENTR_Grafic(), parent)
    {}
};

class TFormT18_PERD_Grafic : public ChartScreen {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Grafic(QWidget *parent = nullptr)
        : ChartScreen(report::definitionT18_PERD_Grafic(), parent)
    {}
};
