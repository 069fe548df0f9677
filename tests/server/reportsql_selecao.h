#pragma once
// The report texts of the tests come from the client's own report definitions: a selection
// as a screen's controls would hold it, composed by the client's composer.
#include "client/reportengine/reportdefinition.h"
#include "client/reports/chartscreen.h"

#include <cstdint>
#include <string>

namespace reportsql {

struct Selection {
    report::Selection s;

    Selection &period(const QDate &d1, const QDate &d2)
    {
        s.data1 = d1;
        s.data2 = d2;
        return *this;
    }
    // A combo showing the row of that key.
    Selection &key(report::LookupList lista, std::int64_t key)
    {
        s.keys.insert(lista, QString::number(key));
        return *this;
    }
    // The material strip holding that material.
    Selection &material(std::int64_t numero)
    {
        s.material = QString::number(numero);
        return *this;
    }
    Selection &checkBox(const char *controle, bool marcado)
    {
        s.checks.insert(QString::fromUtf8(controle), marcado);
        return *this;
    }
    Selection &digitado(const char *controle, const std::string &texto)
    {
        s.texts.insert(QString::fromUtf8(controle), QString::fromStdString(texto));
        return *this;
    }
};

// The fixture's month: March 2026.
inline Selection marco()
{
    return Selection().period(QDate(2026, 3, 1), QDate(2026, 3, 31));
}

// The log screen's default period: the last 90 days up to today.
inline Selection ultimos90()
{
    const QDate hoje = QDate::currentDate();
    return Selection().period(hoje.addDays(-90), hoje);
}

inline std::string texto(report::ReportDefinition (*definition)(), const Selection &sel)
{
    return report::composeSql(definition(), sel.s).toStdString();
}

// The query of one series of a chart for a half-year, as the chart screen sends it.
inline std::string grafico(report::ChartDef (*definition)(), int serie, int semestre, int ano,
                           bool byValue = false)
{
    const report::HalfYear p = report::halfYearPeriod(semestre, ano);
    return definition().series[serie].sql(p.start, p.end, byValue).toStdString();
}

} // namespace reportsql
