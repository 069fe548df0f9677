/*
 * Builds five list definitions: the loss notes of a period, their items grouped by material, and
 * the loaned items grouped by date, by material and by employee. Each starts from withPeriod,
 * through loans() for the loan lists. It then appends SQL fragments in order: select/from/where,
 * the period conditions, optional filters, then Order by. The detail items are placed on the runs
 * that columns() finds in a dashed title line. The grouped lists order first by their group column
 * and open each group with grupoComRegra, and every list ends with a summary that counts its rows.
 */
#include "client/reports/losslists.h"

#include "client/reports/listlayout.h"

namespace report {

using namespace lists;

namespace {

// Shown when a query returns no rows; the three loan lists share the second text.
const QString PerdasNaoEncontradas = QStringLiteral("Notas de perda não encontradas.");
const QString EmprestimosNaoEncontrados = QStringLiteral("Notas de empréstimo não encontradas.");
// The same name identifies the check box and selects its SQL condition, so both uses must stay
// identical.
const QString CheckDevolucao = QStringLiteral("CheckDevolucao");
// Passed as the last argument of the rule that opens each group in grupoComRegra.
constexpr double RegraPesada = 1.5;

// The loan lists: the return check box, ticked when the screen opens, and its condition.
ReportDefinition loans(const QString &classe, const QString &caption, const QString &titulo,
                       const QString &selectFromWhere)
{
    // The period bounds T20_Data and is appended right after the caller's text, before the return
    // condition. Callers then append their filters and Order by, so selectFromWhere must end
    // inside its Where clause.
    ReportDefinition d = withPeriod(classe, caption, titulo, EmprestimosNaoEncontrados);
    // The box's condition requires T21_Devolucao to be null, that is, loan items with no return
    // date.
    d.checks << CheckDef{CheckDevolucao,
                         QStringLiteral("Imprimir somente os itens não devolvidos."), true};
    d.sql << textSql(selectFromWhere);
    period(d, QStringLiteral("T20_Data"));
    d.sql << checkedSql(CheckDevolucao, QStringLiteral(" and T21_Devolucao is Null     \r"));
    return d;
}

// One group per `campoGrupo`: a heavy rule, the value in bold, the titles and their dashes.
ReportGroup grupoComRegra(const QString &campoGrupo, const QString &titulosLinha,
                          const QString &tracos)
{
    ReportGroup g;
    g.field = campoGrupo;
    g.header.items << rule(0, 0, 0, RegraPesada) << field(campoGrupo, 0).setBold().at(1);
    headings(g.header, titulosLinha, tracos, 2);
    return g;
}

// The loans' quantity and return date in the last two runs.
void qtdDevolucao(ReportBand &b, const QVector<Column> &c)
{
    // The quantity takes the second-to-last run and the return date the last one, so the dashes
    // need at least two runs. With the four runs of the loans by date, k is 2.
    const int k = int(c.size()) - 2;
    b.items << numberItem(QStringLiteral("T21_Qtd"), c[k], Mask::Qtd)
            << fieldItem(QStringLiteral("T21_Devolucao"), c[k + 1]);
}

} // namespace

ReportDefinition definitionT18_PERD_Relat1()
{
    ReportDefinition d = withPeriod(
        QStringLiteral("TFormT18_PERD_Relat1"), QStringLiteral("Relação das Notas de Perdas"),
        QStringLiteral("Relação das Notas de Perdas de "), PerdasNaoEncontradas);
    // Each fragment line ends in \r, as do the period conditions appended next. Notes with
    // T18_Exclusao set are left out.
    d.sql << textSql(QStringLiteral("Select T18_NumPerda, T18_Data, \r"
                                    "       T18_Obs1    , T18_Obs2  \r"
                                    "From  T18_PERDA1               \r"
                                    "Where T18_Exclusao   is Null   \r"));
    period(d, QStringLiteral("T18_Data"));
    // There is no group here, so this order by number and date is the printed order.
    d.sql << textSql(QStringLiteral("Order by T18_NumPerda, T18_Data"));

    // Three runs: the number at column 0 (7 wide), the date at column 8 (10 wide) and the notes
    // from column 19 on.
    const QString tracos = QStringLiteral("------- ---------- -----------------------------------"
                                          "---------------------------------");
    const auto c = columns(tracos);
    headings(d.layout.pageHeader, QStringLiteral("Perda     Data    Observações"), tracos);
    d.layout.detail.items << numberItem(QStringLiteral("T18_NumPerda"), c[0], Mask::Text).setBold()
                          << fieldItem(QStringLiteral("T18_Data"), c[1])
                          << notesMemo(QStringLiteral("T18_Obs1"), QStringLiteral("T18_Obs2"),
                                       c[2].col, 0);
    d.layout.summary = summaryBand();
    return d;
}

ReportDefinition definitionT18_PERD_Relat2()
{
    ReportDefinition d = withPeriod(
        QStringLiteral("TFormT18_PERD_Relat2"), QStringLiteral("Relação das Perdas por Material"),
        QStringLiteral("Relação das Perdas por Material de "), PerdasNaoEncontradas);
    // Replaces the ValidaPeriodo2 check set by withPeriod.
    d.check = PeriodCheck::ValidaPeriodo1;
    d.materialBox = QStringLiteral(" No. Material ou Cód. de Barras (opcional)");
    // Joins each loss note to its items and each item to its material, leaving out excluded notes
    // and items.
    d.sql << textSql(QStringLiteral("Select T18_NumPerda   , T18_Data ,      \r"
                                    "       T04_Material   , T18_Obs1 ,      \r"
                                    "       T04_Unidade    , T18_Obs2 ,      \r"
                                    "       T04_NumMaterial, T19_Qtd  ,      \r"
                                    "       T19_Valor      , T19_Total       \r"
                                    "From  T18_PERDA1, T19_PERDA2, T04_MATERI\r"
                                    "Where T18_Exclusao   is Null            \r"
                                    "  and T19_Exclusao   is Null            \r"
                                    "  and T18_NumPerda    = T19_NumPerda    \r"
                                    "  and T19_NumMaterial = T04_NumMaterial \r"));
    period(d, QStringLiteral("T18_Data"));
    // The optional material condition comes after the period and before Order by. Ordering by
    // T04_Material keeps each material's rows together for the T04_Material group.
    d.sql << sqlMaterial(QStringLiteral("and T04_NumMaterial = "))
          << textSql(QStringLiteral("Order by T04_Material"));

    // Five runs: number, date and notes, then the quantity over the unit value in run 3 and the
    // line total in run 4.
    const QString tracos = QStringLiteral(
        "------- ---------- ---------------------------------------- ------------ --------------");
    const auto c = columns(tracos);
    d.layout.groups << grupoComRegra(QStringLiteral("T04_Material"),
                                     QStringLiteral("Perda     Data     Observações              "
                                                    "                Qtd. / Valor          Total"),
                                     tracos);
    // The notes print as they stand, neither trimmed nor hidden.
    d.layout.detail.items << numberItem(QStringLiteral("T18_NumPerda"), c[0], Mask::Text).setBold()
                          << fieldItem(QStringLiteral("T18_Data"), c[1])
                          << computed(
                                 [](const RowView &r) {
                                     // Unlike notesMemo, the text is bounded to the notes run's
                                     // width, and with both notes empty it is a single space.
                                     return r.text(QStringLiteral("T18_Obs1")) + QLatin1Char(' ') +
                                            r.text(QStringLiteral("T18_Obs2"));
                                 },
                                 c[2].col, c[2].width)
                                 .setStretch()
                          << numberItem(QStringLiteral("T19_Qtd"), c[3], Mask::Qtd)
                          << numberItem(QStringLiteral("T19_Total"), c[4], Mask::Val)
                          << numberItem(QStringLiteral("T19_Valor"), c[3], Mask::Val, 1);
    // Both the quantity and the total are summed under their own runs, per material and for the
    // whole list.
    const QVector<Sum> somas{{QStringLiteral("T19_Qtd"), c[3], Mask::Qtd},
                             {QStringLiteral("T19_Total"), c[4], Mask::Val}};
    d.layout.groups[0].footer = groupFooter(QStringLiteral("Total do Material:"), somas);
    d.layout.summary = summaryBand(QStringLiteral("Total Geral:"), somas);
    return d;
}

ReportDefinition definitionT20_EMPR_Datas1()
{
    // Joins the loan, its items, the user who entered it and each item's material, leaving out
    // excluded loans and items.
    ReportDefinition d = loans(QStringLiteral("TFormT20_EMPR_Datas1"),
                               QStringLiteral("Relação dos Empréstimos por Data"),
                               QStringLiteral("Relação dos Empréstimos por Data de "),
                               QStringLiteral("Select T20_NumEmprest , T20_Data ,      \r"
                                              "       T21_Devolucao  , T20_Obs1 ,      \r"
                                              "       T04_Material   , T20_Obs2 ,      \r"
                                              "       T01_Usuario    , T21_Qtd  ,      \r"
                                              "       T04_NumMaterial                  \r"
                                              "From  T20_EMPRE1, T21_EMPRE2,           \r"
                                              "      T01_USUARI, T04_MATERI            \r"
                                              "Where T20_NumEmprest  = T21_NumEmprest  \r"
                                              "  and T20_NumUsuario  = T01_NumUsuario  \r"
                                              "  and T21_NumMaterial = T04_NumMaterial \r"
                                              "  and T20_Exclusao  is Null             \r"
                                              "  and T21_Exclusao  is Null             \r"));
    // Ordering by T20_Data first keeps each date's rows together for the T20_Data group, with
    // loans in number order within a date.
    d.sql << textSql(QStringLiteral(" Order by T20_Data, T20_NumEmprest"));

    // Four runs: the loan number, a wide run shared by user and material, the quantity and the
    // return date, so qtdDevolucao uses runs 2 and 3.
    const QString tracos = QStringLiteral("-------- -------------------------------------------"
                                          "------------ ----------- ----------");
    const auto c = columns(tracos);
    d.layout.groups << grupoComRegra(QStringLiteral("T20_Data"),
                                     QStringLiteral("Emprést. Funcionário / Material             "
                                                    "                     Quantidade  Devolução"),
                                     tracos);
    // "Funcionário" prints the user who entered the loan.
    d.layout.detail.items
        << numberItem(QStringLiteral("T20_NumEmprest"), c[0], Mask::Text).setBold()
        << fieldItem(QStringLiteral("T01_Usuario"), c[1])
        << fieldItem(QStringLiteral("T04_Material"), c[1], 1).setStretch();
    qtdDevolucao(d.layout.detail, c);
    d.layout.summary = summaryBand();
    return d;
}

ReportDefinition definitionT20_EMPR_Mater1()
{
    ReportDefinition d = loans(QStringLiteral("TFormT20_EMPR_Mater1"),
                               QStringLiteral("Relação dos Empréstimos por Material"),
                               QStringLiteral("Relação dos Empréstimos por Material de "),
                               QStringLiteral("Select T20_NumEmprest , T20_Data , \r"
                                              "       T21_Devolucao  , T20_Obs1 , \r"
                                              "       T04_Material   , T20_Obs2 , \r"
                                              "       T04_NumMaterial, T04_Local, \r"
                                              "       T01_Usuario    , T21_Qtd    \r"
                                              "From  T20_EMPRE1, T21_EMPRE2,      \r"
                                              "      T04_MATERI, T01_USUARI       \r"
                                              "Where T20_Exclusao  is Null        \r"
                                              "  and T21_Exclusao  is Null        \r"
                                              "  and T20_NumEmprest  = T21_NumEmprest  \r"
                                              "  and T20_NumUsuario  = T01_NumUsuario  \r"
                                              "  and T21_NumMaterial = T04_NumMaterial \r"));
    // An optional material field. sqlMaterial() is called here with no prefix, and its condition
    // follows the period and return conditions, before Order by.
    d.materialBox = QStringLiteral(" No. Material ou Cód. de Barras (opcional) ");
    d.sql << sqlMaterial() << textSql(QStringLiteral("Order by T04_Material, T20_NumEmprest"));

    // Five runs: number, date, user, quantity and return date, so k is 3 in qtdDevolucao.
    const QString tracos = QStringLiteral("-------- ---------- --------------------------------"
                                          "------------- ---------- ----------");
    const auto c = columns(tracos);
    d.layout.groups << grupoComRegra(QStringLiteral("T04_Material"),
                                     QStringLiteral("Emprest.  Data     Funcionário              "
                                                    "                      Quantidade Devolução"),
                                     tracos);
    // The material is the group value, so the detail prints only the loan, its date and the user.
    d.layout.detail.items
        << numberItem(QStringLiteral("T20_NumEmprest"), c[0], Mask::Text).setBold()
        << fieldItem(QStringLiteral("T20_Data"), c[1])
        << fieldItem(QStringLiteral("T01_Usuario"), c[2]);
    qtdDevolucao(d.layout.detail, c);
    d.layout.summary = summaryBand();
    return d;
}

ReportDefinition definitionT20_EMPR_Funcio()
{
    ReportDefinition d = loans(QStringLiteral("TFormT20_EMPR_Funcio"),
                               QStringLiteral("Relação dos Empréstimos por Funcionário"),
                               QStringLiteral("Relação dos Empréstimos por Funcionário de "),
                               QStringLiteral("Select T20_NumEmprest , T20_Data , \r"
                                              "       T21_Devolucao  , T20_Obs1 , \r"
                                              "       T04_Material   , T20_Obs2 , \r"
                                              "       T04_NumMaterial, T04_Local, \r"
                                              "       T22_Funcionario, T21_Qtd    \r"
                                              "From  T20_EMPRE1, T21_EMPRE2,      \r"
                                              "      T22_FUNCIO, T04_MATERI       \r"
                                              "Where T20_Exclusao  is Null        \r"
                                              "  and T21_Exclusao  is Null        \r"
                                              "  and T20_NumEmprest  = T21_NumEmprest  \r"
                                              "  and T20_NumFunc     = T22_NumFunc     \r"
                                              "  and T21_NumMaterial = T04_NumMaterial \r"));
    // An optional employee search, paired below by sqlLookup with a T20_NumFunc condition.
    d.lookups << LookupDef{LookupList::Employee,
                           QStringLiteral(" Informe o nome do funcionário (opcional) "), QString(),
                           false};
    // Ordering by employee first keeps each employee's rows together for the T22_Funcionario
    // group, then orders by material and loan number.
    d.sql << sqlLookup(LookupList::Employee, QStringLiteral(" and T20_NumFunc = "))
          << textSql(QStringLiteral("Order by T22_Funcionario, T04_Material, T20_NumEmprest"));

    // Five runs: number, date, material (growing), quantity and return date.
    const QString tracos = QStringLiteral("-------- ---------- ------------------------------"
                                          "-------------- ----------- ----------");
    const auto c = columns(tracos);
    d.layout.groups << grupoComRegra(QStringLiteral("T22_Funcionario"),
                                     QStringLiteral("Emprést.    Data    Material                "
                                                    "                     Quantidade  Devolução"),
                                     tracos);
    d.layout.detail.items
        << numberItem(QStringLiteral("T20_NumEmprest"), c[0], Mask::Text).setBold()
        << fieldItem(QStringLiteral("T20_Data"), c[1])
        << fieldItem(QStringLiteral("T04_Material"), c[2]).setStretch();
    qtdDevolucao(d.layout.detail, c);
    d.layout.summary = summaryBand();
    return d;
}

} // namespace report
