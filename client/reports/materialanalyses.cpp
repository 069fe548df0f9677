/*
 * Builds the report definitions for the current state of the materials: one card per material,
 * those under minimum stock, a purchase suggestion, those at or below zero stock, and a list by
 * storage location. Each definition starts from base, which sets the class name, caption, title,
 * not-found text and a count summary. It then adds its filters, SQL pieces in the order they are
 * joined, optional groups and detail items placed by column and line. The two screens with their
 * own code hand their definition to ReportScreen and, after its FormShow, move focus to their
 * first filter box.
 */
#include "client/reports/materialanalyses.h"

#include "client/reports/reportpieces.h"
#include "client/templates/reportregisterlists.h"
#include "client/templates/tframe_material.h"

#include <QLineEdit>

namespace report {

namespace {

const QString kNaoEncontrados = QStringLiteral("Materiais não encontrados.");

// Sets the fields shared by the five material reports, so each caller only adds its own SQL,
// filters and layout.
ReportDefinition base(const char *classe, const QString &caption, const QString &titulo)
{
    ReportDefinition d;
    d.className = QLatin1String(classe);
    d.caption = caption;
    d.title = titulo;
    d.notFoundText = kNaoEncontrados;
    d.layout.summary = countSummary();
    return d;
}

// A group on the group name, kept together on a page, headed by its name in bold.
ReportGroup grupoPorNome()
{
    ReportGroup g;
    g.field = QStringLiteral("T06_Grupo");
    g.header.items << field(QStringLiteral("T06_Grupo"), 0).setBold();
    return g;
}

} // namespace

// A correlated subquery on T04_NumMaterial, so the outer query must have T04_MATERI in its From.
// It divides total by quantity over the live items and rounds to five places: items with totals
// 100 and 50 and quantities 10 and 5 give 150 / 15 = 10.00000. With no live item both sums are
// Null, and Coalesce turns that into 0.00000. It has no leading comma and ends at its alias, so
// the caller ends the select list before it with a comma and puts From right after.
QString averageCostSql()
{
    return sqlLines({" (Select Coalesce(                           ",
                     "  Round(Sum(Cast(T13_Total as Float)) /      ",
                     "        Sum(Cast(T13_Qtd   as Float)) , 5),  ",
                     "        0.00000)                             ",
                     "  From  T13_ENTRA2                           ",
                     "  Where T13_NumMaterial = T04_NumMaterial    ",
                     "    and T13_Exclusao is Null)                ",
                     "  as T04_CustoMedio                          "});
}

ReportDefinition definitionT04_MATE_Ficha1()
{
    ReportDefinition d = base("TFormT04_MATE_Ficha1", QStringLiteral("Ficha do Material"),
                              QStringLiteral("Ficha do Material"));
    d.materialBox = QStringLiteral(" No. Material ou Cód. de Barras (opcional)");
    // Three pieces in this order: the base select, the clause tied to the material box above, and
    // the ordering, which has to stay last.
    d.sql << textSql(
                 sqlLines({"Select T04.*, T06_Grupo,                     "}) + averageCostSql() +
                 sqlLines({"From T04_MATERI T04, T06_GRUPOS ", "Where not T04_Desativado and    ",
                           "T04_Exclusao is Null     and    ", "T04_NumGrupo = T06_NumGrupo     "}))
          << sqlMaterial(QStringLiteral("and T04_NumMaterial = "))
          << textSql(QStringLiteral(" Order by T04_Material "));
    // One card per material: two columns of labelled fields.
    QVector<ReportItem> &c = d.layout.detail.items;
    // Right-column labels start at 44; their values start at 44 plus the offset passed to par,
    // e.g. 44 + 19 = 63 for the stock lines.
    const int dir = 44; // the right-hand column
    // Adds a bold label at column col and its value at col + largura, both on line linha; "Cód.
    // Barras:" at 44 with offset 13 puts T04_CodBarra at 57.
    auto par = [&c](const char *rotulo, int col, int largura, const char *coluna, int linha,
                    Mask mascara) {
        c << label(QString::fromUtf8(rotulo), col).at(linha).setBold()
          << field(QLatin1String(coluna), col + largura, 0).setMask(mascara).at(linha);
    };
    c << rule(0, 0, 0, 1.5);
    // The name value at column 13 lines up with the left-column values, which sit at 0 + 13.
    c << label(QStringLiteral("Material ..:"), 0).at(1).setBold()
      << field(QStringLiteral("T04_Material"), 13, 0).at(1).setBold();
    par("Número ....:", 0, 13, "T04_NumMaterial", 2, Mask::Code6);
    par("Cód. Barras:", dir, 13, "T04_CodBarra", 2, Mask::Text);
    par("Unidade ...:", 0, 13, "T04_Unidade", 3, Mask::Text);
    par("Grupo .....:", dir, 13, "T06_Grupo", 3, Mask::Text);
    par("Peso ......:", 0, 13, "T04_Peso", 4, Mask::Text);
    par("Estoque Mínimo:", dir, 19, "T04_EstqMinimo", 4, Mask::Qtd);
    par("NCM .......:", 0, 13, "T04_NCM", 5, Mask::Text);
    par("Estoque Ideal:", dir, 19, "T04_EstqIdeal", 5, Mask::Qtd);
    par("Local .....:", 0, 13, "T04_Local", 6, Mask::Text);
    par("Total de Entradas:", dir, 19, "T04_Entradas", 6, Mask::Qtd);
    par("Ult.Custo .:", 0, 13, "T04_UltCusto", 7, Mask::Val);
    par("Total de Saídas:", dir, 19, "T04_Saidas", 7, Mask::Qtd);
    par("Custo Médio:", 0, 13, "T04_CustoMedio", 8, Mask::Val);
    par("Saldo em Estoque:", dir, 19, "T04_Saldo", 8, Mask::Qtd);
    par("Observações:", 0, 13, "T04_Obs1", 9, Mask::Text);
    // The second observation line has no label and sits under the first one's value at column 13.
    c << field(QStringLiteral("T04_Obs2"), 13, 0).at(10);
    d.layout.detail.minHeightMm = 52;
    return d;
}

ReportDefinition definitionT04_MATE_EtqMin()
{
    ReportDefinition d =
        base("TFormT04_MATE_EtqMin", QStringLiteral("Relatório dos Materiais com Estoque Mínimo"),
             QStringLiteral("Relação dos Materiais com Estoque Mínimo"));
    d.lookups << optionalGroupFilter();
    // Only active, not deleted materials whose balance is strictly below the minimum; a balance
    // equal to the minimum is left out.
    d.sql << textSql(
                 sqlLines({"Select ", "T04_Material, T04_NumMaterial, ",
                           "T04_Unidade , T04_CodBarra   , ", "T06_Grupo   , T04_EstqMinimo , ",
                           "T04_Saldo   , T04_Local        ", "From T04_MATERI, T06_GRUPOS    ",
                           "Where not T04_Desativado   and ", "T04_Exclusao is Null       and ",
                           "T04_Saldo < T04_EstqMinimo and ", "T04_NumGrupo = T06_NumGrupo    "}))
          << sqlLookup(LookupList::Group, QStringLiteral(" and T04_NumGrupo = "))
          << textSql(QStringLiteral(" Order by T06_NumGrupo, T04_Material "));
    // The titles are repeated on each page and match the detail columns, with two stacked values
    // per title: "No/Unid" over column 38 and "Cód. Barras/Local" over column 46.
    d.layout.pageHeader.items
        << label(QStringLiteral("Nome do Material                      No/Unid Cód. Barras/Local"
                                "     Saldo   Estoq.Mínimo"),
                 0)
               .at(0)
        << label(QStringLiteral("------------------------------------- ------- -----------------"
                                " ----------- ------------"),
                 0)
               .at(1);
    // Group breaks follow T06_Grupo; the query's ordering by group number keeps each group's rows
    // next to each other.
    d.layout.groups << grupoPorNome();
    d.layout.detail.items
        << field(QStringLiteral("T04_Material"), 0, 37).setStretch()
        << field(QStringLiteral("T04_NumMaterial"), 38, 7).right()
        << field(QStringLiteral("T04_Unidade"), 38, 7).at(1)
        << field(QStringLiteral("T04_CodBarra"), 46, 17)
        << field(QStringLiteral("T04_Local"), 46, 17).at(1)
        << field(QStringLiteral("T04_Saldo"), 64, 11).right().setMask(Mask::Qtd)
        << field(QStringLiteral("T04_EstqMinimo"), 76, 12).right().setMask(Mask::Qtd);
    return d;
}

ReportDefinition definitionT04_MATE_Sugest()
{
    ReportDefinition d = base("TFormT04_MATE_Sugest", QStringLiteral("Sugstão de Compra"),
                              QStringLiteral("Sugestão de Compra"));
    d.lookups << optionalGroupFilter();
    // Same filter as the minimum-stock report, except that deactivated materials are not excluded
    // here.
    d.sql << textSql(sqlLines({"Select ", "T04_Material, T04_NumMaterial, T04_Unidade  , ",
                               "T04_CodBarra, T04_Local      , T04_Saldo    , ",
                               "T06_Grupo   , T04_EstqMinimo , T04_EstqIdeal  ",
                               "From T04_MATERI, T06_GRUPOS    ", "Where ",
                               "T04_Exclusao is Null       and ", "T04_Saldo < T04_EstqMinimo and ",
                               "T04_NumGrupo = T06_NumGrupo    "}))
          << sqlLookup(LookupList::Group, QStringLiteral(" and T04_NumGrupo = "))
          << textSql(QStringLiteral(" Order by T06_Grupo, T04_Material "));
    // An extra top line centres "Estoque" over columns 61 to 87, above the two quantity columns.
    d.layout.pageHeader.items
        << label(QStringLiteral("Estoque"), 61, 27).setAlign(Align::Center).at(0)
        << label(QStringLiteral("Nome do Material                                Número Unid. "
                                "Mínimo/Ideal Saldo/Sugestão"),
                 0)
               .at(1)
        << label(QStringLiteral("----------------------------------------------- ------ ----- "
                                "------------ --------------"),
                 0)
               .at(2);
    d.layout.groups << grupoPorNome();
    // The quantity to buy: ideal stock less balance, neither rounded nor bounded.
    auto sugestao = [](const RowView &r) {
        // Ideal 50 and balance 12 give 38; ideal 10 and balance 15 give -5, printed as it is.
        return maskedValue(r.value(QStringLiteral("T04_EstqIdeal")).toDouble() -
                               r.value(QStringLiteral("T04_Saldo")).toDouble(),
                           Mask::Qtd);
    };
    // Each quantity column holds two values: minimum over ideal at column 61, and balance over the
    // computed suggestion at column 74.
    d.layout.detail.items
        << field(QStringLiteral("T04_Material"), 0, 47).setStretch()
        << field(QStringLiteral("T04_NumMaterial"), 48, 6).right()
        << field(QStringLiteral("T04_Unidade"), 55, 5)
        << field(QStringLiteral("T04_EstqMinimo"), 61, 12).right().setMask(Mask::Qtd)
        << field(QStringLiteral("T04_EstqIdeal"), 61, 12).right().setMask(Mask::Qtd).at(1)
        << field(QStringLiteral("T04_Saldo"), 74, 14).right().setMask(Mask::Qtd)
        << computed(sugestao, 74, 14).right().at(1);
    return d;
}

ReportDefinition definitionT04_MATE_SemEtq()
{
    ReportDefinition d =
        base("TFormT04_MATE_SemEtq", QStringLiteral("Relatório dos Materiais Sem Estoque"),
             QStringLiteral("Relação dos Materiais Sem Estoque"));
    d.lookups << optionalGroupFilter();
    // The balance test is <= 0, so negative balances are listed too.
    d.sql << textSql(sqlLines({"Select ", "T04_Material, T04_NumMaterial, T04_Unidade, ",
                               "T04_CodBarra, T06_Grupo      , T04_Saldo    ",
                               "From T04_MATERI, T06_GRUPOS ", "Where not T04_Desativado    ",
                               "and T04_Exclusao is Null    ", "and T04_Saldo    <= 0       ",
                               "and T04_NumGrupo = T06_NumGrupo "}))
          << sqlLookup(LookupList::Group, QStringLiteral(" and T04_NumGrupo = "))
          << textSql(QStringLiteral(" Order by T06_Grupo, T04_Material "));
    // Its own group instead of grupoPorNome: the rule, the group name and the column titles repeat
    // at the start of each group rather than in a page header.
    ReportGroup g;
    g.field = QStringLiteral("T06_Grupo");
    g.header.items << rule(0, 0, 0, 1.5) << field(QStringLiteral("T06_Grupo"), 0).setBold().at(1)
                   << label(QStringLiteral("Nome do Material                                      "
                                           "   Número Unid.  Cód. Barras"),
                            0)
                          .at(2)
                   << label(QStringLiteral("----------------------------------------------------"
                                           "---- ------ ------ -----------------"),
                            0)
                          .at(3);
    d.layout.groups << g;
    // One line per material; the columns match the titles in the group header.
    d.layout.detail.items << field(QStringLiteral("T04_Material"), 0, 56).setStretch()
                          << field(QStringLiteral("T04_NumMaterial"), 57, 6).right()
                          << field(QStringLiteral("T04_Unidade"), 64, 6)
                          << field(QStringLiteral("T04_CodBarra"), 71, 17);
    return d;
}

ReportDefinition definitionT04_MATE_Local1()
{
    ReportDefinition d =
        base("TFormT04_MATE_Local1", QStringLiteral("Relatório dos Materiais por Local"),
             QStringLiteral("Relação dos Materiais"));
    // A free-text filter box named frLocal; prefixSql reads it by that name and FormShow gives it
    // focus.
    d.texts << TextDef{QStringLiteral("frLocal"), QLatin1String(OptionalFilterBox), 20,
                       QStringLiteral("Local de Armazenamento")};
    // No group filter here; the average-cost subquery closes the select list.
    d.sql << textSql(sqlLines({"Select  T04_Material, T04_NumMaterial, T04_Unidade, ",
                               " T04_UltCusto, T04_Saldo      , T04_Local  , ",
                               " T04_CodBarra, T06_Grupo      ,              "}) +
                     averageCostSql() +
                     sqlLines({"From T04_MATERI, T06_GRUPOS       ",
                               "Where not T04_Desativado          ",
                               "  and T04_Exclusao is Null        ",
                               "  and T04_NumGrupo = T06_NumGrupo "}))
          << prefixSql(QStringLiteral("frLocal"), QStringLiteral(" and T04_Local Like "))
          << textSql(QStringLiteral(" Order by T04_Local, T04_Material "));
    // The query sorts by location first, so this group on T04_Local breaks once per location.
    ReportGroup g;
    g.field = QStringLiteral("T04_Local");
    g.header.items << rule(0, 0, 0) << field(QStringLiteral("T04_Local"), 0, 40).setBold().at(1)
                   << label(QStringLiteral("Custo Médio"), 76, 12).right().at(1)
                   << label(QStringLiteral("Nome do Material                      No/Unid Cód. "
                                           "Barras           Saldo      Ult.Custo"),
                            0)
                          .at(2)
                   << label(QStringLiteral("------------------------------------- ------- "
                                           "----------------- ----------- ------------"),
                            0)
                          .at(3);
    d.layout.groups << g;
    // A cost of zero prints blank.
    auto custo = [](const char *coluna) {
        return [c = QLatin1String(coluna)](const RowView &r) {
            const double v = r.value(c).toDouble();
            return v == 0 ? QString() : maskedValue(v, Mask::Val);
        };
    };
    d.layout.detail.items << field(QStringLiteral("T04_Material"), 0, 37).setStretch()
                          << field(QStringLiteral("T04_NumMaterial"), 38, 7).right()
                          << field(QStringLiteral("T04_Unidade"), 38, 7).at(1)
                          << field(QStringLiteral("T04_CodBarra"), 46, 17)
                          << field(QStringLiteral("T04_Saldo"), 64, 11).right().setMask(Mask::Qtd)
                          << computed(custo("T04_CustoMedio"), 76, 12).right()
                          << computed(custo("T04_UltCusto"), 76, 12).right().at(1);
    return d;
}

} // namespace report

TFormT04_MATE_Ficha1::TFormT04_MATE_Ficha1(QWidget *parent)
    : ReportScreen(report::definitionT04_MATE_Ficha1(), parent)
{}

void TFormT04_MATE_Ficha1::FormShow()
{
    // The base runs first; the bar-code box of the material frame gets focus after it.
    ReportScreen::FormShow();
    Frame_Material1->frCodBarras->setFocus();
}

TFormT04_MATE_Local1::TFormT04_MATE_Local1(QWidget *parent)
    : ReportScreen(report::definitionT04_MATE_Local1(), parent)
{}

void TFormT04_MATE_Local1::FormShow()
{
    ReportScreen::FormShow();
    // frLocal is the text box declared in the definition's texts.
    textEdit(QStringLiteral("frLocal"))->setFocus();
}
