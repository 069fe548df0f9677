/*
 * Builds the report definitions for the stock exit lists. The header list reads only exits and
 * cost centres. Each item list lets itens assemble its select, joins and date condition, then
 * appends a lookup or material filter and the Order by. A bit set picks which person and group
 * tables each screen joins. The lists by group, user and employee share one query text through
 * porGrupo and one layout through centroMaterial.
 */
#include "client/reports/exitlists.h"

#include "client/reports/listlayout.h"

namespace report {

using namespace lists;

namespace {

// The not-found text passed to withPeriod by every exit list here.
const QString SaidasNaoEncontradas = QStringLiteral("Notas de saída não encontradas.");
// The dash line under the titles of every exit item list except the one by number, which has its
// own.
const QString Tracos = QStringLiteral(
    "------- ---------- ---------------------------------------- ------------ --------------");
// Titles for number, date/document, cost centre/material, quantity/value and total, shared by the
// three lists built with centroMaterial.
const QString TitulosCentroMaterial = QStringLiteral(
    " Saída  Data/Doc.  Centro de Custo / Material               Qtd. / Valor          Total");

// Bits for the juncoes argument of itens, each adding one table's join. So 5 (ComUsuario |
// ComGrupo) joins users and groups, and 0 joins none of the three.
enum Juncao { ComUsuario = 1, ComFuncionario = 2, ComGrupo = 4 };

// The conditions of the list by group, less the joins the screen does not make; then the
// period.
ReportDefinition itens(const QString &classe, const QString &caption, const QString &titulo,
                       const QString &selectFrom, int juncoes)
{
    // The select, joins and period all come from here, so callers append only a lookup or material
    // filter and the Order by.
    ReportDefinition d = withPeriod(classe, caption, titulo, SaidasNaoEncontradas);
    // Every item list selects these first; `selectFrom` names the rest and the tables.
    const QString select = QStringLiteral("Select T16_NumSaida   , T16_Data , \r"
                                          "       T16_NumCC      , T16_Obs1 , \r"
                                          "       T07_CentroCusto, T16_Obs2 , \r"
                                          "       T04_Material   , T16_NF   , \r");
    // Joins item to exit and exit to cost centre unconditionally, so every caller's table list
    // names T07_CENCUS, and each one does.
    QString where = QStringLiteral("Where T16_Exclusao  is Null        \r"
                                   "  and T17_Exclusao  is Null        \r"
                                   "  and T16_NumSaida    = T17_NumSaida    \r"
                                   "  and T16_NumCC       = T07_NumCC       \r");
    // Each flag must match selectFrom. A set flag's join names a table that selectFrom must list.
    // A listed T01, T22 or T06 table without its flag would pair every one of its rows with each
    // item row.
    if (juncoes & ComUsuario)
        where += QStringLiteral("  and T16_NumUsuario  = T01_NumUsuario  \r");
    if (juncoes & ComFuncionario)
        where += QStringLiteral("  and T16_NumFunc     = T22_NumFunc     \r");
    where += QStringLiteral("  and T17_NumMaterial = T04_NumMaterial \r");
    // Only porGrupo sets ComGrupo, together with either the user bit or the employee bit.
    if (juncoes & ComGrupo)
        where += QStringLiteral("  and T04_NumGrupo    = T06_NumGrupo    \r");
    // The fixed select ends with a comma and a line break, so selectFrom must begin with more
    // columns and then give its From tables; the Where text follows those tables directly.
    d.sql << textSql(select + selectFrom + where);
    // The date condition on T16_Data comes last, after the joins.
    period(d, QStringLiteral("T16_Data"));
    return d;
}

// The lists by group, by user and by employee: one text but for the person it joins.
ReportDefinition porGrupo(const QString &classe, const QString &caption, const QString &titulo,
                          bool funcionario)
{
    // funcionario picks T22_Funcionario, T22_FUNCIO and the employee join; otherwise T01_Usuario,
    // T01_USUARI and the user join are used. The group join is added either way, giving juncoes 6
    // or 5.
    return itens(classe, caption, titulo,
                 QStringLiteral("       T04_Local      , T17_Qtd  , \r"
                                "       T17_Valor      , T17_Total, \r"
                                "       T04_NumMaterial, T06_Grupo, \r") +
                     (funcionario ? QStringLiteral("       T22_Funcionario             \r"
                                                   "From  T16_SAIDA1, T17_SAIDA2,      \r"
                                                   "      T22_FUNCIO, T07_CENCUS,      \r")
                                  : QStringLiteral("       T01_Usuario                 \r"
                                                   "From  T16_SAIDA1, T17_SAIDA2,      \r"
                                                   "      T01_USUARI, T07_CENCUS,      \r")) +
                     QStringLiteral("      T04_MATERI, T06_GRUPOS       \r"),
                 (funcionario ? ComFuncionario : ComUsuario) | ComGrupo);
}

// The item lists' layout on the exit item's quantity, unit value and total.
ItemsDef itensSaida(const QString &grupo, const QString &titulosLinha, const QString &tracos,
                    const QStringList &linha1, const QStringList &linha2,
                    const QString &rotuloGrupo)
{
    // The closing label is "Total Geral:" on every exit item list; only the group label varies.
    return itemsDef(QStringLiteral("T17"), grupo, titulosLinha, tracos, linha1, linha2, rotuloGrupo,
                    QStringLiteral("Total Geral:"));
}

// Number, date and cost centre over document number and material: the lists by group, user
// and employee.
ItemsDef centroMaterial(const QString &grupo, const QString &rotuloGrupo)
{
    // First line: exit number, date and cost centre. Second line: document number under the date
    // and material under the cost centre, as TitulosCentroMaterial reads.
    return itensSaida(grupo, TitulosCentroMaterial, Tracos,
                      {QStringLiteral("T16_NumSaida"), QStringLiteral("T16_Data"),
                       QStringLiteral("T07_CentroCusto")},
                      {QString(), QStringLiteral("T16_NF"), QStringLiteral("T04_Material")},
                      rotuloGrupo);
}

} // namespace

// Lists the exit documents themselves, with no items, joining only the cost centre. Rows are
// ordered by exit number and then date.
ReportDefinition definitionT16_SAID_Relat1()
{
    ReportDefinition d = withPeriod(
        QStringLiteral("TFormT16_SAID_Relat1"), QStringLiteral("Relação das Notas de Saídas"),
        QStringLiteral("Relação das Notas de Saídas de "), SaidasNaoEncontradas);
    d.sql << textSql(QStringLiteral("Select T16_NumSaida   , T16_Data , \r"
                                    "       T16_NumUsuario , T16_Obs1 , \r"
                                    "       T07_CentroCusto, T16_Obs2 , \r"
                                    "       T16_NF                      \r"
                                    "From  T16_SAIDA1, T07_CENCUS       \r"
                                    "Where T16_Exclusao  is Null        \r"
                                    "  and T16_NumCC       = T07_NumCC       \r"));
    period(d, QStringLiteral("T16_Data"));
    d.sql << textSql(QStringLiteral("Order by T16_NumSaida, T16_Data   "));

    const QString tracos = QStringLiteral(
        "------- ---------- ---------------------------------------------------------------------");
    // Number, date and cost centre fill the first line, while T16_NF, T16_Obs1 and T16_Obs2 are
    // passed apart for the document and notes.
    layoutInvoices(d, QStringLiteral(" Saída  Data/Doc.  Centro de Custo / Observações"), tracos,
                   {QStringLiteral("T16_NumSaida"), QStringLiteral("T16_Data"),
                    QStringLiteral("T07_CentroCusto")},
                   QStringLiteral("T16_NF"), QStringLiteral("T16_Obs1"),
                   QStringLiteral("T16_Obs2"));
    return d;
}

// Joins the user for T01_Usuario and selects T04_NCM. Rows are ordered by date and then exit
// number, so each date's rows come together under the T16_Data group.
ReportDefinition definitionT16_SAID_Datas1()
{
    ReportDefinition d =
        itens(QStringLiteral("TFormT16_SAID_Datas1"), QStringLiteral("Relação das Saídas por Data"),
              QStringLiteral("Relação das Saídas por Data de "),
              QStringLiteral("       T17_Valor      , T17_Qtd  , \r"
                             "       T04_NumMaterial, T17_Total, \r"
                             "       T01_Usuario    , T04_NCM    \r"
                             "From  T16_SAIDA1, T17_SAIDA2,      \r"
                             "      T01_USUARI, T07_CENCUS,      \r"
                             "      T04_MATERI                   \r"),
              ComUsuario);
    d.sql << textSql(QStringLiteral("Order by T16_Data, T16_NumSaida         "));
    // First line: number, document and user. Second line: NCM under the document and material
    // under the user.
    layoutItems(d,
                itensSaida(QStringLiteral("T16_Data"),
                           QStringLiteral(" Saída  Docum./NCM Funcionário / Material            "
                                          "       Qtd. / Valor          Total"),
                           Tracos,
                           {QStringLiteral("T16_NumSaida"), QStringLiteral("T16_NF"),
                            QStringLiteral("T01_Usuario")},
                           {QString(), QStringLiteral("T04_NCM"), QStringLiteral("T04_Material")},
                           QStringLiteral("Total na Data:")));
    return d;
}

// Passes 0, so no user, employee or group table is joined; within each exit the items are ordered
// by material.
ReportDefinition definitionT16_SAID_Numero()
{
    ReportDefinition d = itens(QStringLiteral("TFormT16_SAID_Numero"),
                               QStringLiteral("Relação das Saídas por No. Saída"),
                               QStringLiteral("Relação das Saídas por No. Saída de "),
                               QStringLiteral("       T17_Total      , T17_Qtd  , \r"
                                              "       T04_NumMaterial, T17_Valor  \r"
                                              "From  T16_SAIDA1, T17_SAIDA2,      \r"
                                              "      T04_MATERI, T07_CENCUS       \r"),
                               0);
    d.sql << textSql(QStringLiteral("Order by T16_NumSaida, T04_Material     "));
    // Grouped by exit number, so lines start with the date. Document and material go on the second
    // line, below the date and the cost centre.
    layoutItems(d, itensSaida(QStringLiteral("T16_NumSaida"),
                              QStringLiteral("Data/Doc.  Centro de Custo / Material                "
                                             "       Qtd. / Valor          Total"),
                              QStringLiteral("---------- ------------------------------------------"
                                             "------ ------------ --------------"),
                              {QStringLiteral("T16_Data"), QStringLiteral("T07_CentroCusto")},
                              {QStringLiteral("T16_NF"), QStringLiteral("T04_Material")},
                              QStringLiteral("Total da Nota de Saída:")));
    return d;
}

// Joins the user for T01_Usuario and adds a cost-centre lookup on T16_NumCC between the period and
// the Order by.
ReportDefinition definitionT16_SAID_CCusto()
{
    ReportDefinition d = itens(QStringLiteral("TFormT16_SAID_CCusto"),
                               QStringLiteral("Relação das Saídas por Centro de Custo"),
                               QStringLiteral("Relação das Saídas por Centro de Custo de "),
                               QStringLiteral("       T17_Valor      , T17_Qtd  , \r"
                                              "       T04_NumMaterial, T17_Total, \r"
                                              "       T01_Usuario                 \r"
                                              "From  T16_SAIDA1, T17_SAIDA2,      \r"
                                              "      T04_MATERI, T07_CENCUS,      \r"
                                              "      T01_USUARI                   \r"),
                               ComUsuario);
    d.lookups << LookupDef{LookupList::CostCentre,
                           QStringLiteral(" Informe o centro de custo (opcional) "), QString(),
                           false};
    // Ordered by cost centre and then exit number, so the rows follow the T07_CentroCusto group.
    d.sql << sqlLookup(LookupList::CostCentre, QStringLiteral("and T16_NumCC = "))
          << textSql(QStringLiteral("Order by T07_CentroCusto, T16_NumSaida"));
    // The user is on the first line beside number and date; document and material are on the
    // second.
    layoutItems(d, itensSaida(QStringLiteral("T07_CentroCusto"),
                              QStringLiteral(" Saída  Data/Doc.  Funcionário / Material            "
                                             "       Qtd. / Valor          Total"),
                              Tracos,
                              {QStringLiteral("T16_NumSaida"), QStringLiteral("T16_Data"),
                               QStringLiteral("T01_Usuario")},
                              {QString(), QStringLiteral("T16_NF"), QStringLiteral("T04_Material")},
                              QStringLiteral("Total do Centro de Custo:")));
    return d;
}

// Selects T04_Local and T04_NCM and joins the user. The material box and sqlMaterial() filter sit
// between the period and the Order by.
ReportDefinition definitionT16_SAID_Mater1()
{
    ReportDefinition d = itens(QStringLiteral("TFormT16_SAID_Mater1"),
                               QStringLiteral("Relação das Saídas por Material"),
                               QStringLiteral("Relação das Saídas por Material de "),
                               QStringLiteral("       T04_Local      , T17_Qtd  , \r"
                                              "       T04_NumMaterial, T17_Total, \r"
                                              "       T01_Usuario    , T17_Valor, \r"
                                              "       T04_NCM                     \r"
                                              "From  T16_SAIDA1, T17_SAIDA2,      \r"
                                              "      T04_MATERI, T07_CENCUS,      \r"
                                              "      T01_USUARI                   \r"),
                               ComUsuario);
    d.materialBox = QStringLiteral(" No. Material ou Cód. de Barras (opcional) ");
    d.sql << sqlMaterial() << textSql(QStringLiteral("Order by T04_Material, T16_NumSaida"));
    ItemsDef i = itensSaida(
        QStringLiteral("T04_Material"),
        QStringLiteral(" Saída  Data/Doc.  Funcionário / Centro de Custo      "
                       "      Qtd. / Valor          Total"),
        Tracos,
        {QStringLiteral("T16_NumSaida"), QStringLiteral("T16_Data"), QStringLiteral("T01_Usuario")},
        {QString(), QStringLiteral("T16_NF"), QStringLiteral("T07_CentroCusto")},
        QStringLiteral("Total do Material:"));
    // These two flags are set here only among the exit lists, matching the entry list by material.
    i.materialLegend = true;
    i.sumsQuantity = true;
    layoutItems(d, i);
    return d;
}

// Passes 0 joins, like the list by number. Groups by T16_NF, with only the material on the second
// line.
ReportDefinition definitionT16_SAID_Notas1()
{
    ReportDefinition d =
        itens(QStringLiteral("TFormT16_SAID_Notas1"), QStringLiteral("Relação por Doc. de Saída"),
              QStringLiteral("Relação por Documento de Saída de "),
              QStringLiteral("       T17_Valor      , T17_Qtd  , \r"
                             "       T04_NumMaterial, T17_Total  \r"
                             "From  T16_SAIDA1, T17_SAIDA2,      \r"
                             "      T04_MATERI, T07_CENCUS       \r"),
              0);
    d.sql << textSql(QStringLiteral("Order by T16_NF, T16_NumSaida"));
    layoutItems(d, itensSaida(QStringLiteral("T16_NF"),
                              QStringLiteral(" Saída     Data    Centro de Custo / Material        "
                                             "       Qtd. / Valor          Total"),
                              Tracos,
                              {QStringLiteral("T16_NumSaida"), QStringLiteral("T16_Data"),
                               QStringLiteral("T07_CentroCusto")},
                              {QString(), QString(), QStringLiteral("T04_Material")},
                              QStringLiteral("Total do Documento:")));
    return d;
}

// Uses the user form of porGrupo (juncoes 5) and adds a group lookup on T04_NumGrupo before the
// Order by.
ReportDefinition definitionT16_SAID_Grupos()
{
    ReportDefinition d = porGrupo(QStringLiteral("TFormT16_SAID_Grupos"),
                                  QStringLiteral("Relação das Saídas por Grupo"),
                                  QStringLiteral("Relação das Saídas por Grupo de "), false);
    d.lookups << LookupDef{LookupList::Group, QStringLiteral(" Informe o grupo (opcional) "),
                           QString(), false};
    d.sql << sqlLookup(LookupList::Group, QStringLiteral(" and T04_NumGrupo = "))
          << textSql(QStringLiteral("Order by T06_Grupo, T04_Material, T16_NumSaida"));
    layoutItems(d, centroMaterial(QStringLiteral("T06_Grupo"), QStringLiteral("Total do Grupo:")));
    return d;
}

// Same query as the list by group. Its lookup on T01_NumUsuario relies on the user join that
// porGrupo makes when funcionario is false, and its order starts with T01_Usuario.
ReportDefinition definitionT16_SAID_Usuari()
{
    ReportDefinition d = porGrupo(QStringLiteral("TFormT16_SAID_Usuari"),
                                  QStringLiteral("Relação das Saídas por Usuário"),
                                  QStringLiteral("Relação das Saídas por Usuário de "), false);
    d.lookups << LookupDef{LookupList::User,
                           QStringLiteral(" Informe o nome do usuário (opcional) "), QString(),
                           false};
    d.sql << sqlLookup(LookupList::User, QStringLiteral("  and T01_NumUsuario = "))
          << textSql(QStringLiteral("Order by T01_Usuario, T04_Material, T16_NumSaida"));
    // The user's groups carry the employee's label.
    layoutItems(
        d, centroMaterial(QStringLiteral("T01_Usuario"), QStringLiteral("Total do Funcionário:")));
    return d;
}

// porGrupo with true joins T22_FUNCIO (juncoes 6), so rows can be ordered and grouped by
// T22_Funcionario; the lookup filters on T16_NumFunc.
ReportDefinition definitionT16_SAID_Funcio()
{
    ReportDefinition d = porGrupo(QStringLiteral("TFormT16_SAID_Funcio"),
                                  QStringLiteral("Relação das Saídas por Funcionário"),
                                  QStringLiteral("Relação das Saídas por Funcionário de "), true);
    d.lookups << LookupDef{LookupList::Employee,
                           QStringLiteral(" Informe o nome do funcionário (opcional) "), QString(),
                           false};
    d.sql << sqlLookup(LookupList::Employee, QStringLiteral("  and T16_NumFunc = "))
          << textSql(QStringLiteral("Order by T22_Funcionario, T04_Material, T16_NumSaida"));
    layoutItems(d, centroMaterial(QStringLiteral("T22_Funcionario"),
                                  QStringLiteral("Total do Funcionário:")));
    return d;
}

} // namespace report
