/*
 * Builds the report definitions for the stock entry lists. Each one sets the screen class,
 * caption, title prefix and not-found text through withPeriod, appends its SQL texts in order, and
 * then lays out the rows. The header list reads only the entry and supplier tables. The item lists
 * share the select, joins and date condition that itens builds, then add a lookup or a material
 * filter, and finally an Order by, which must come last in the statement. In each item list the
 * group column is the first Order by column, so each group's rows arrive together.
 */
#include "client/reports/entrylists.h"

#include "client/reports/listlayout.h"

namespace report {

using namespace lists;

namespace {

// The not-found text passed to withPeriod by every list in this file.
const QString EntradasNaoEncontradas = QStringLiteral("Notas de entrada não encontradas.");
// Dashes under the titles, used by the lists by date, supplier, material and group; the first two
// also share TitulosData.
const QString Tracos87 = QStringLiteral(
    "------- ----------------------------------------- ---------- ------------ -------------");
const QString TitulosData = QStringLiteral(
    "Entrada Material                                  Documento  Qtd. / Valor         Total");

// Eleven columns from the entry, its supplier, the material and the item, one pair per line, each
// line ended by a carriage return. The lists by material and by group pass their own select with
// extra columns instead.
const QString SelectItens = QStringLiteral("Select T12_NumEntrada, T12_Data, \r"
                                           "       T12_NumFornec , T12_Obs1, \r"
                                           "       T08_Fornecedor, T12_Obs2, \r"
                                           "       T04_Material  , T12_NF  , \r"
                                           "       T13_Valor     , T13_Qtd , \r"
                                           "       T13_Total                 \r");
// The same four tables as FromMateriFornec in another order; the lists by date and by supplier use
// this one, the others use FromMateriFornec.
const QString FromFornecMateri = QStringLiteral("From  T12_ENTRA1, T13_ENTRA2,    \r"
                                                "      T08_FORNEC, T04_MATERI     \r");
const QString FromMateriFornec = QStringLiteral("From  T12_ENTRA1, T13_ENTRA2,    \r"
                                                "      T04_MATERI, T08_FORNEC     \r");
// Keeps only rows whose T12_Exclusao and T13_Exclusao are null, and joins item to entry, entry to
// supplier and item to material. It ends open, so later texts must start with "and" or "Order by".
const QString WhereItens = QStringLiteral("Where T12_Exclusao  is Null      \r"
                                          "  and T13_Exclusao  is Null      \r"
                                          "  and T12_NumEntrada  = T13_NumEntrada  \r"
                                          "  and T12_NumFornec   = T08_NumFornec   \r"
                                          "  and T13_NumMaterial = T04_NumMaterial \r");

// An item list: its select list, tables and conditions, then the period.
ReportDefinition itens(const QString &classe, const QString &caption, const QString &titulo,
                       const QString &select, const QString &from,
                       const QString &fimData = QStringLiteral("\r"),
                       const QString &condicaoExtra = QString())
{
    // withPeriod comes first so that the select is the first SQL text. condicaoExtra lands right
    // after WhereItens and before the date condition, which is why the group list passes its group
    // join through it.
    ReportDefinition d = withPeriod(classe, caption, titulo, EntradasNaoEncontradas);
    d.sql << textSql(select + from + WhereItens + condicaoExtra);
    // The date condition on T12_Data follows all joins; whatever the caller appends next (lookup,
    // material filter, Order by) follows it.
    period(d, QStringLiteral("T12_Data"), fimData);
    return d;
}

// The item lists' layout on the entry item's quantity, unit value and total.
ItemsDef itensEntrada(const QString &grupo, const QString &titulosLinha, const QString &tracos,
                      const QStringList &linha1, const QStringList &linha2,
                      const QString &rotuloGrupo, const QString &rotuloResumo)
{
    // Only fixes the T13 prefix; every other argument goes to itemsDef unchanged.
    return itemsDef(QStringLiteral("T13"), grupo, titulosLinha, tracos, linha1, linha2, rotuloGrupo,
                    rotuloResumo);
}

} // namespace

// Lists the entry documents themselves, with no items: only T12 and T08 are read, so each entry
// gives one row, ordered by entry number and then date.
ReportDefinition definitionT12_ENTR_Relat1()
{
    ReportDefinition d = withPeriod(
        QStringLiteral("TFormT12_ENTR_Relat1"), QStringLiteral("Relação das Notas de Entradas"),
        QStringLiteral("Relação das Notas de Entradas de "), EntradasNaoEncontradas);
    d.sql << textSql(QStringLiteral("Select T12_NumEntrada, T12_Data, \r"
                                    "       T12_NumFornec , T12_Obs1, \r"
                                    "       T08_Fornecedor, T12_Obs2, \r"
                                    "       T12_NF                    \r"
                                    "From  T12_ENTRA1, T08_FORNEC     \r"
                                    "Where T12_Exclusao  is Null      \r"
                                    "  and T12_NumFornec   = T08_NumFornec   \r"));
    period(d, QStringLiteral("T12_Data"));
    d.sql << textSql(QStringLiteral(" Order by T12_NumEntrada, T12_Data  "));

    const QString tracos = QStringLiteral(
        "------- ---------- ---------------------------------------------------------------------");
    // Number, date and supplier fill the first line, while T12_NF, T12_Obs1 and T12_Obs2 are
    // passed apart, matching the "Data/Doc." and "Observações" titles.
    layoutInvoices(d, QStringLiteral("Entrada Data/Doc.  Fornecedor / Observações"), tracos,
                   {QStringLiteral("T12_NumEntrada"), QStringLiteral("T12_Data"),
                    QStringLiteral("T08_Fornecedor")},
                   QStringLiteral("T12_NF"), QStringLiteral("T12_Obs1"),
                   QStringLiteral("T12_Obs2"));
    return d;
}

// Entry items ordered by date and then entry number, so each date's rows come together under the
// T12_Data group.
ReportDefinition definitionT12_ENTR_Datas1()
{
    ReportDefinition d = itens(
        QStringLiteral("TFormT12_ENTR_Datas1"), QStringLiteral("Relação das Entradas por Data"),
        QStringLiteral("Relação das Entradas por Data de "), SelectItens, FromFornecMateri);
    d.sql << textSql(QStringLiteral(" Order by T12_Data, T12_NumEntrada"));
    // The second line is empty: number, material and document fill one line under TitulosData.
    layoutItems(d,
                itensEntrada(QStringLiteral("T12_Data"), TitulosData, Tracos87,
                             {QStringLiteral("T12_NumEntrada"), QStringLiteral("T04_Material"),
                              QStringLiteral("T12_NF")},
                             {}, QStringLiteral("Total na Data:"), QStringLiteral("Valor Total:")));
    return d;
}

// Grouped by entry number, so the number heads each group and each line starts with the date. The
// document number goes on the second line under the date, as the "Data/Doc." title shows.
ReportDefinition definitionT12_ENTR_Numero()
{
    ReportDefinition d = itens(QStringLiteral("TFormT12_ENTR_Numero"),
                               QStringLiteral("Relação das Entradas por No. Entrada"),
                               QStringLiteral("Relação das Entradas por No. Entrada de "),
                               SelectItens, FromMateriFornec);
    d.sql << textSql(QStringLiteral(" Order by T12_NumEntrada"));
    layoutItems(d, itensEntrada(
                       QStringLiteral("T12_NumEntrada"),
                       QStringLiteral("Data/Doc.  Material                                         "
                                      "Qtd. / Valor          Total"),
                       QStringLiteral("---------- ------------------------------------------------ "
                                      "------------ --------------"),
                       {QStringLiteral("T12_Data"), QStringLiteral("T04_Material")},
                       {QStringLiteral("T12_NF")}, QStringLiteral("Total da Nota:"),
                       QStringLiteral("Valor Total:")));
    return d;
}

// Like the list by date, but with a supplier lookup whose text comes after the period and before
// the Order by.
ReportDefinition definitionT12_ENTR_Fornec()
{
    // The period lines end without a carriage return on this screen.
    ReportDefinition d = itens(QStringLiteral("TFormT12_ENTR_Fornec"),
                               QStringLiteral("Relação das Entradas por Fornecedor"),
                               QStringLiteral("Relação das Entradas por Fornecedor de "),
                               SelectItens, FromFornecMateri, QString());
    d.lookups << LookupDef{LookupList::Supplier,
                           QStringLiteral(" Informe o fornecedor (opcional) "), QString(), false};
    // Both this prefix and the Order by text begin with a space, which keeps them apart from the
    // period text that here ends without a line break.
    d.sql << sqlLookup(LookupList::Supplier, QStringLiteral(" and T12_NumFornec = "))
          << textSql(QStringLiteral(" Order by T08_Fornecedor, T12_NumEntrada"));
    // The date goes in the third slot of the second line, under the document number; the two empty
    // names leave the first slots blank.
    layoutItems(d, itensEntrada(QStringLiteral("T08_Fornecedor"), TitulosData, Tracos87,
                                {QStringLiteral("T12_NumEntrada"), QStringLiteral("T04_Material"),
                                 QStringLiteral("T12_NF")},
                                {QString(), QString(), QStringLiteral("T12_Data")},
                                QStringLiteral("Total do Fornecedor:"),
                                QStringLiteral("valor Total:")));
    return d;
}

// Selects T04_NumMaterial and T04_NCM besides the shared columns, sets a material box, and appends
// sqlMaterial() between the period and the Order by.
ReportDefinition definitionT12_ENTR_Mater1()
{
    ReportDefinition d = itens(QStringLiteral("TFormT12_ENTR_Mater1"),
                               QStringLiteral("Relação das Entradas por Material"),
                               QStringLiteral("Relação das Entradas por Material de "),
                               QStringLiteral("Select T12_NumEntrada, T12_Data, \r"
                                              "       T12_NumFornec , T12_Obs1, \r"
                                              "       T08_Fornecedor, T12_Obs2, \r"
                                              "       T04_Material  , T12_NF  , \r"
                                              "       T13_Valor     , T13_Qtd , \r"
                                              "       T04_NumMaterial, T13_Total, \r"
                                              "       T04_NCM                   \r"),
                               FromMateriFornec);
    d.materialBox = QStringLiteral(" No. Material ou Cód. de Barras (opcional) ");
    d.sql << sqlMaterial() << textSql(QStringLiteral(" Order by T04_Material, T12_NumEntrada"));
    // The break is the material's name; the header prints the composed caption instead.
    ItemsDef i = itensEntrada(QStringLiteral("T04_Material"),
                              QStringLiteral("Entrada Fornecedor                                "
                                             "Documento  Qtd. / Valor         Total"),
                              Tracos87,
                              {QStringLiteral("T12_NumEntrada"), QStringLiteral("T08_Fornecedor"),
                               QStringLiteral("T12_Data")},
                              {QString(), QString(), QStringLiteral("T12_NF")},
                              QStringLiteral("Total do Material:"), QStringLiteral("Total Geral:"));
    // Among these lists, both flags are set only here and in the exit list by material.
    i.materialLegend = true;
    i.sumsQuantity = true;
    layoutItems(d, i);
    return d;
}

// Adds T06_GRUPOS and T06_Grupo to the query. The join on T04_NumGrupo goes in as condicaoExtra,
// so it sits with the other joins ahead of the period.
ReportDefinition definitionT12_ENTR_Grupos()
{
    ReportDefinition d = itens(
        QStringLiteral("TFormT12_ENTR_Grupos"), QStringLiteral("Relação das Entradas por Grupo"),
        QStringLiteral("Relação das Entradas por Grupo de "),
        QStringLiteral("Select T12_NumEntrada, T12_Data, \r"
                       "       T12_NumFornec , T12_Obs1, \r"
                       "       T08_Fornecedor, T12_Obs2, \r"
                       "       T04_Material  , T12_NF  , \r"
                       "       T13_Valor     , T13_Qtd , \r"
                       "       T06_Grupo     , T13_Total \r"),
        QStringLiteral("From  T12_ENTRA1, T13_ENTRA2,    \r"
                       "      T08_FORNEC, T04_MATERI,    \r"
                       "      T06_GRUPOS                 \r"),
        QStringLiteral("\r"), QStringLiteral("  and T04_NumGrupo    = T06_NumGrupo    \r"));
    d.lookups << LookupDef{LookupList::Group, QStringLiteral(" Informe o grupo (opcional) "),
                           QString(), false};
    // Ordered by group, then material, then entry; the group column T06_Grupo heads each break.
    d.sql << sqlLookup(LookupList::Group, QStringLiteral("and T04_NumGrupo = "))
          << textSql(QStringLiteral("Order by T06_Grupo, T04_Material, T12_NumEntrada"));
    // Material on the first line with the supplier under it. The date sits in the Documento column
    // with T12_NF under it.
    layoutItems(
        d, itensEntrada(QStringLiteral("T06_Grupo"),
                        QStringLiteral("Entrada Material / Fornecedor                     "
                                       "Documento  Qtd. / Valor         Total"),
                        Tracos87,
                        {QStringLiteral("T12_NumEntrada"), QStringLiteral("T04_Material"),
                         QStringLiteral("T12_Data")},
                        {QString(), QStringLiteral("T08_Fornecedor"), QStringLiteral("T12_NF")},
                        QStringLiteral("Total do Grupo:"), QStringLiteral("Total Geral:")));
    return d;
}

// Grouped by T12_NF and ordered by entry number within each document.
ReportDefinition definitionT12_ENTR_Notas1()
{
    ReportDefinition d = itens(
        QStringLiteral("TFormT12_ENTR_Notas1"), QStringLiteral("Relação por Doc. de Entrada"),
        QStringLiteral("Relação por Documento de Entrada de "), SelectItens, FromMateriFornec);
    d.sql << textSql(QStringLiteral(" Order by T12_NF, T12_NumEntrada"));
    // Entry number, date and supplier on the first line; the material goes under the supplier.
    layoutItems(d, itensEntrada(
                       QStringLiteral("T12_NF"),
                       QStringLiteral("Entrada    Data    Fornecedor / Material                    "
                                      "Qtd. / Valor          Total"),
                       QStringLiteral("------- ---------- ---------------------------------------- "
                                      "------------ --------------"),
                       {QStringLiteral("T12_NumEntrada"), QStringLiteral("T12_Data"),
                        QStringLiteral("T08_Fornecedor")},
                       {QString(), QString(), QStringLiteral("T04_Material")},
                       QStringLiteral("Total do Documento:"), QStringLiteral("Valor Total:")));
    return d;
}

} // namespace report
