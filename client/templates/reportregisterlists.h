#pragma once
// The list reports of the registers (groups, cost centres, suppliers, employees, materials):
// one definition each, run by ReportScreen; the named screens other code creates.
#include "client/templates/reportscreen.h"

#include <QMap>

namespace report {
// The summary of every list: between two rules, "Total de registros:" and the count.
ReportBand resumoContagem();
ReportDefinition definicaoT06_GRUP_Relat1();
ReportDefinition definicaoT07_CENC_Relat1();
ReportDefinition definicaoT08_FORN_Relat1();
ReportDefinition definicaoT22_FUNC_Relat1();
ReportDefinition definicaoT04_MATE_Relat1();
ReportDefinition definicaoT01_USUA_Relat1();
} // namespace report

class TFormT01_USUA_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definicaoT01_USUA_Relat1(), parent)
    {}
};

class TFormT06_GRUP_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definicaoT06_GRUP_Relat1(), parent)
    {}
};

class TFormT07_CENC_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definicaoT07_CENC_Relat1(), parent)
    {}
};

class TFormT08_FORN_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT08_FORN_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definicaoT08_FORN_Relat1(), parent)
    {}
};

class TFormT22_FUNC_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT22_FUNC_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definicaoT22_FUNC_Relat1(), parent)
    {}
};

class TFormT04_MATE_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definicaoT04_MATE_Relat1(), parent)
    {}
};

// Adds the five screens above to a name -> factory table.
void registraListasCadastro(QMap<QString, ReportFactory> &fabricas);
