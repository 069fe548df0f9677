#pragma once
// The list reports of the registers (groups, cost centres, suppliers, employees, materials):
// one definition each, run by ReportScreen; the named screens other code creates.
#include "client/templates/reportscreen.h"

#include <QMap>

namespace report {
// The summary of every list: between two rules, "Total de registros:" and the count.
ReportBand countSummary();
ReportDefinition definitionT06_GRUP_Relat1();
ReportDefinition definitionT07_CENC_Relat1();
ReportDefinition definitionT08_FORN_Relat1();
ReportDefinition definitionT22_FUNC_Relat1();
ReportDefinition definitionT04_MATE_Relat1();
ReportDefinition definitionT01_USUA_Relat1();
} // namespace report

class TFormT01_USUA_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT01_USUA_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definitionT01_USUA_Relat1(), parent)
    {}
};

class TFormT06_GRUP_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT06_GRUP_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definitionT06_GRUP_Relat1(), parent)
    {}
};

class TFormT07_CENC_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT07_CENC_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definitionT07_CENC_Relat1(), parent)
    {}
};

class TFormT08_FORN_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT08_FORN_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definitionT08_FORN_Relat1(), parent)
    {}
};

class TFormT22_FUNC_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT22_FUNC_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definitionT22_FUNC_Relat1(), parent)
    {}
};

class TFormT04_MATE_Relat1 : public ReportScreen {
    Q_OBJECT
public:
    explicit TFormT04_MATE_Relat1(QWidget *parent = nullptr)
        : ReportScreen(report::definitionT04_MATE_Relat1(), parent)
    {}
};

// Adds the five screens above to a name -> factory table.
void registerRegisterLists(QMap<QString, ReportFactory> &fabricas);
