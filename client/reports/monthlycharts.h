#pragma once
// The three monthly charts: entries x exits x losses by value, the cost of purchases, and
// the losses by quantity or by value.
#include "client/reports/chartscreen.h"

namespace report {
GraficoDef definicaoT04_MATE_Grafic();
GraficoDef definicaoT12_ENTR_Grafic();
GraficoDef definicaoT18_PERD_Grafic();
} // namespace report

class TFormT04_MATE_Grafic : public GraficoScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Grafic(QWidget *parent = nullptr)
        : GraficoScreen(report::definicaoT04_MATE_Grafic(), parent)
    {}
};

class TFormT12_ENTR_Grafic : public GraficoScreen {
    Q_OBJECT
public:
    explicit TFormT12_ENTR_Grafic(QWidget *parent = nullptr)
        : GraficoScreen(report::definicaoT12_ENTR_Grafic(), parent)
    {}
};

class TFormT18_PERD_Grafic : public GraficoScreen {
    Q_OBJECT
public:
    explicit TFormT18_PERD_Grafic(QWidget *parent = nullptr)
        : GraficoScreen(report::definicaoT18_PERD_Grafic(), parent)
    {}
};
