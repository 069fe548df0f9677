/*
 * Builds three monthly chart definitions for ChartScreen. Each series holds a function that turns
 * the chosen date range, and a flag for value or quantity, into a query that sums one total per
 * year and month. consulta builds that function from a head text ending in an open ">= " on a date
 * column. The definitions differ in which movements they sum, how they draw, and whether the flag
 * changes the query and the title.
 */
#include "client/reports/monthlycharts.h"

#include "client/reportengine/reportdefinition.h"
#include "client/reports/reportpieces.h"

namespace report {

namespace {

// The stored text up to the initial date, then both dates and the grouping line.
std::function<QString(const QDate &, const QDate &, bool)>
consulta(QString cabeca, const char *colData, const char *agrupa)
{
    // The head must already end with ">= " on colData, since only the upper bound is added here;
    // with T12_Data the text goes on with the first date, then " and  T12_Data <= " and the second
    // date, then the grouping. The flag is ignored.
    return [cabeca = std::move(cabeca), col = QLatin1String(colData),
            agrupa = QLatin1String(agrupa)](const QDate &d1, const QDate &d2, bool) {
        return cabeca + sqlDate(d1) + QStringLiteral("\r and  ") + col + QStringLiteral(" <= ") +
               sqlDate(d2) + QLatin1Char('\r') + agrupa;
    };
}

QString semestre(int s, const QString &ano)
{
    // semestre(2, ano) gives "2º Semestre de " followed by ano.
    return QString::number(s) + QStringLiteral("º Semestre de ") + ano;
}

// Groups by the year and month aliases, so each query returns one row per month that has movement.
const char *const kAgrupa = "Group by MEM_Ano, MEM_Mes                 ";

} // namespace

ChartDef definitionT04_MATE_Grafic()
{
    ChartDef d;
    d.className = QStringLiteral("TFormT04_MATE_Grafic");
    d.caption = QStringLiteral("Gráfico de Entradas x Saídas x Perdas");
    d.legend = true;
    d.column = QStringLiteral("MEM_Tot");
    // Writes the sum, year and month select from the total and date columns, then the tables, the
    // two exclusion checks, the join line and the open lower bound; the date column passed here
    // and the one passed to consulta must be the same.
    const auto cabeca = [](const char *total, const char *data, const char *from, const char *excl1,
                           const char *excl2, const char *junta) {
        return QStringLiteral("Select Sum(Cast(%1 as Float)) as MEM_Tot, \r"
                              " Extract(Year  from %2) as MEM_Ano, \r"
                              " Extract(Month from %2) as MEM_Mes  \r")
                   .arg(QLatin1String(total), QLatin1String(data)) +
               sqlLines({from}) +
               QStringLiteral("Where %1 is Null                \r"
                              " and  %2 is Null                \r")
                   .arg(QLatin1String(excl1), QLatin1String(excl2)) +
               sqlLines({junta}) + QStringLiteral(" and  %1 >= ").arg(QLatin1String(data));
    };
    // Three series, one per movement kind, each in its own colour; all three sum money totals, so
    // they share the value scale that the title names.
    d.series
        << SeriesDef{QStringLiteral("Entradas"), Qt::blue,
                     consulta(cabeca("T13_Total", "T12_Data",
                                     "From  T12_ENTRA1, T13_ENTRA2              ", "T12_Exclusao",
                                     "T13_Exclusao", " and  T12_NumEntrada = T13_NumEntrada     "),
                              "T12_Data", kAgrupa)}
        << SeriesDef{QStringLiteral("Saídas"), Qt::green,
                     consulta(cabeca("T17_Total", "T16_Data",
                                     "From  T16_SAIDA1, T17_SAIDA2              ", "T16_Exclusao",
                                     "T17_Exclusao", " and  T16_NumSaida = T17_NumSaida         "),
                              "T16_Data", kAgrupa)}
        << SeriesDef{QStringLiteral("Perdas"), Qt::red,
                     consulta(cabeca("T19_Total", "T18_Data",
                                     "From  T18_PERDA1, T19_PERDA2              ", "T18_Exclusao",
                                     "T19_Exclusao", " and  T18_NumPerda = T19_NumPerda         "),
                              "T18_Data", kAgrupa)};
    // The flag is unused; this chart always shows values.
    d.title = [](int s, const QString &ano, bool) {
        return QStringLiteral("Entradas x Saídas x Perdas no ") + semestre(s, ano) +
               QStringLiteral(" (em valores)");
    };
    return d;
}

ChartDef definitionT12_ENTR_Grafic()
{
    ChartDef d;
    d.className = QStringLiteral("TFormT12_ENTR_Grafic");
    d.caption = QStringLiteral("Gráfico do Custo das Compras");
    d.lineSeries = true;
    d.roundSums = true;
    d.column = QStringLiteral("MEM_Tot");
    d.notFoundText = QStringLiteral("Notas de entrada não encontradas.");
    d.series << SeriesDef{QString(), Qt::blue,
                          consulta(sqlLines({"Select                                     ",
                                             " Sum(Cast(T13_Total as Float)) as MEM_Tot, ",
                                             " Extract(Year  from T12_Data)  as MEM_Ano, ",
                                             " Extract(Month from T12_Data)  as MEM_Mes  ",
                                             "From T12_ENTRA1, T13_ENTRA2           ",
                                             "Where T12_Exclusao is Null            ",
                                             " and  T13_Exclusao is Null            ",
                                             " and  T12_NumEntrada = T13_NumEntrada "}) +
                                       QStringLiteral(" and  T12_Data >= "),
                                   "T12_Data", "Group by MEM_Ano, MEM_Mes             ")};
    d.title = [](int s, const QString &ano, bool) {
        return QStringLiteral("Custo das Compras no ") + semestre(s, ano);
    };
    return d;
}

ChartDef definitionT18_PERD_Grafic()
{
    ChartDef d;
    d.className = QStringLiteral("TFormT18_PERD_Grafic");
    d.caption = QStringLiteral("Gráfico das Perdas");
    d.roundSums = true;
    d.choosesValue = true;
    d.column = QStringLiteral("MEM_Qtd");
    d.notFoundText = QStringLiteral("Notas de perda não encontradas.");
    const QString resto = sqlLines({" Extract(Year  from T18_Data)  as MEM_Ano,",
                                    " Extract(Month from T18_Data)  as MEM_Mes ",
                                    "From T18_PERDA1, T19_PERDA2               ",
                                    "Where T18_Exclusao is Null                ",
                                    " and  T19_Exclusao is Null                ",
                                    " and  T18_NumPerda = T19_NumPerda         "}) +
                          QStringLiteral(" and  T18_Data >= ");
    // Both queries alias their sum as MEM_Qtd, so the single column name serves either one.
    const auto porQtd = consulta(sqlLines({"Select                                    ",
                                           " Sum(Cast(T19_Qtd  as Float))  as MEM_Qtd,"}) +
                                     resto,
                                 "T18_Data", kAgrupa);
    const auto porValor = consulta(sqlLines({"Select                                    ",
                                             " Sum(Cast(T19_Total as Float)) as MEM_Qtd,"}) +
                                       resto,
                                   "T18_Data", kAgrupa);
    d.series << SeriesDef{QString(), Qt::blue,
                          [porQtd, porValor](const QDate &d1, const QDate &d2, bool valor) {
                              // The flag picks the query: true sums T19_Total, false sums T19_Qtd.
                              return valor ? porValor(d1, d2, true) : porQtd(d1, d2, false);
                          }};
    // The title follows the same flag, so query and title always agree.
    d.title = [](int s, const QString &ano, bool valor) {
        return (valor ? QStringLiteral("Valor das Perdas Ocorridas no ")
                      : QStringLiteral("Quantidade de Perdas Ocorridas no ")) +
               semestre(s, ano);
    };
    return d;
}

} // namespace report
