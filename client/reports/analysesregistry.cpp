// The one place that makes the screens of this folder known by class name.
#include "client/reports/materialanalyses.h"
#include "client/reports/monthlycharts.h"
#include "client/reports/movementreports.h"
#include "client/reports/reportpieces.h"
#include "client/reports/stockreports.h"
#include "client/reports/tformt04_mate_codbar.h"
#include "client/reports/tformt98_logs_relat1.h"

// Maps each of the fourteen class names to a factory that builds that screen as a child of the
// widget it is given; every name registered here equals the class its lambda creates.
void registerAnalysisReports()
{
    // The static flag turns every call after the first into a no-op, so no name is registered
    // twice. It is set before the registrations, so a call that throws part way is not retried by
    // a later one.
    static bool feito = false;
    if (feito)
        return;
    feito = true;
    registerReport(QStringLiteral("TFormT04_MATE_Ficha1"),
                   [](QWidget *p) { return new TFormT04_MATE_Ficha1(p); });
    registerReport(QStringLiteral("TFormT04_MATE_EtqMin"),
                   [](QWidget *p) { return new TFormT04_MATE_EtqMin(p); });
    registerReport(QStringLiteral("TFormT04_MATE_Sugest"),
                   [](QWidget *p) { return new TFormT04_MATE_Sugest(p); });
    registerReport(QStringLiteral("TFormT04_MATE_SemEtq"),
                   [](QWidget *p) { return new TFormT04_MATE_SemEtq(p); });
    registerReport(QStringLiteral("TFormT04_MATE_Local1"),
                   [](QWidget *p) { return new TFormT04_MATE_Local1(p); });
    registerReport(QStringLiteral("TFormT04_MATE_MovMat"),
                   [](QWidget *p) { return new TFormT04_MATE_MovMat(p); });
    registerReport(QStringLiteral("TFormT04_MATE_MovGrp"),
                   [](QWidget *p) { return new TFormT04_MATE_MovGrp(p); });
    registerReport(QStringLiteral("TFormT04_MATE_Custo1"),
                   [](QWidget *p) { return new TFormT04_MATE_Custo1(p); });
    registerReport(QStringLiteral("TFormT04_MATE_InvMat"),
                   [](QWidget *p) { return new TFormT04_MATE_InvMat(p); });
    // The only screen here outside the TFormT04 and chart group; it is registered the same way.
    registerReport(QStringLiteral("TFormT98_LOGS_Relat1"),
                   [](QWidget *p) { return new TFormT98_LOGS_Relat1(p); });
    registerReport(QStringLiteral("TFormT04_MATE_CodBar"),
                   [](QWidget *p) { return new TFormT04_MATE_CodBar(p); });
    registerReport(QStringLiteral("TFormT04_MATE_Grafic"),
                   [](QWidget *p) { return new TFormT04_MATE_Grafic(p); });
    registerReport(QStringLiteral("TFormT12_ENTR_Grafic"),
                   [](QWidget *p) { return new TFormT12_ENTR_Grafic(p); });
    registerReport(QStringLiteral("TFormT18_PERD_Grafic"),
                   [](QWidget *p) { return new TFormT18_PERD_Grafic(p); });
}
