/*
 * Builds the register list reports as data: each definition holds the screen's class name, query
 * flag, captions, not-found message and band layout, placed in character columns. listaSimples
 * serves the three one-column lists; suppliers, materials and users set their own columns, and
 * materials also carry SQL text and a group filter. Every list uses countSummary as its last band.
 * registerRegisterLists maps each class name to a factory for its screen class, and that class
 * hands its definition to ReportScreen.
 */
#include "client/templates/reportregisterlists.h"

#include "client/data/formats.h"
#include "client/data/tdm.h"
#include "protocol/tablecodes.h"

namespace report {

ReportBand countSummary()
{
    ReportBand b;
    b.items << rule(0, 0, 0) << label(QStringLiteral("Total de registros:"), 0).at(1)
            << count(20, 8).setAlign(Align::Left).at(1) << rule(0, 0, 2);
    return b;
}

namespace {

// Groups, cost centres and employees: one name per line under a heading and 39 hyphens.
ReportDefinition listaSimples(const QString &classe, int flag, const QString &caption,
                              const QString &texto, const QString &titulo,
                              const QString &headerTable, const QString &coluna,
                              const QString &naoEncontrado)
{
    ReportDefinition d;
    d.className = classe;
    d.flag = flag;
    d.caption = caption;
    d.text = texto;
    d.title = titulo;
    d.notFoundText = naoEncontrado;
    // The 39 hyphens match the 39 columns of the detail field below.
    d.layout.pageHeader.items << label(headerTable, 0).at(0)
                              << label(QString(39, QLatin1Char('-')), 0).at(1);
    // setStretch lets a name longer than its 39 columns grow instead of being cut, as the supplier
    // comment says of its own name field.
    d.layout.detail.items << field(coluna, 0, 39).setStretch();
    d.layout.summary = countSummary();
    return d;
}

} // namespace

ReportDefinition definitionT06_GRUP_Relat1()
{
    return listaSimples(QStringLiteral("TFormT06_GRUP_Relat1"), proto::FlagGrupos,
                        QStringLiteral("Relatório dos Grupos"),
                        QStringLiteral("Listagem dos grupos ativos"),
                        QStringLiteral("Relação dos Grupos"), QStringLiteral("Nome do Grupo"),
                        QStringLiteral("T06_Grupo"), QStringLiteral("Grupos não encontrados."));
}

ReportDefinition definitionT07_CENC_Relat1()
{
    return listaSimples(QStringLiteral("TFormT07_CENC_Relat1"), proto::FlagCentrosCusto,
                        QStringLiteral("Relatório dos Centros de Custo"),
                        QStringLiteral("Listagem dos centros de custos ativos"),
                        QStringLiteral("Relação dos Centros de Custo"),
                        QStringLiteral("Centros de Custo"), QStringLiteral("T07_CentroCusto"),
                        QStringLiteral("Centros de custo não encontrados."));
}

ReportDefinition definitionT22_FUNC_Relat1()
{
    return listaSimples(QStringLiteral("TFormT22_FUNC_Relat1"), proto::FlagFuncionarios,
                        QStringLiteral("Relação dos Funcionários"),
                        QStringLiteral("Listagem dos funcionários ativos"),
                        QStringLiteral("Relação dos Funcionários"),
                        QStringLiteral("Nome do Funcionário"), QStringLiteral("T22_Funcionario"),
                        QStringLiteral("Funcionários não encontrados."));
}

ReportDefinition definitionT08_FORN_Relat1()
{
    ReportDefinition d;
    d.className = QStringLiteral("TFormT08_FORN_Relat1");
    d.flag = proto::FlagFornecedores;
    d.caption = QStringLiteral("Relatório dos Fornecedores");
    d.text = QStringLiteral("Listagem dos fornecedores ativos (resumido)");
    d.title = QStringLiteral("Relação dos Fornecedores (resumido)");
    d.notFoundText = QStringLiteral("Fornecedores não encontrados.");
    // The hyphen groups match the detail columns: a name of 39, a space, a contact of 20 from
    // column 40, a space, then the telephone from column 61 (40 + 20 + 1).
    d.layout.pageHeader.items
        << label(QStringLiteral("Nome do Fornecedor                      Contato              "
                                "Telefone / Email"),
                 0)
               .at(0)
        << label(QStringLiteral("--------------------------------------- -------------------- "
                                "---------------------------"),
                 0)
               .at(1);
    // Name (growing downwards), contact and first telephone; the e-mail on the line below,
    // against the right edge of the printed area.
    d.layout.detail.items << field(QStringLiteral("T08_Fornecedor"), 0, 39).setStretch()
                          << field(QStringLiteral("T08_Contato"), 40, 20)
                          << field(QStringLiteral("T08_Telefone1"), 61, 27)
                          << field(QStringLiteral("T08_Email"), 40, 0).right().at(1);
    d.layout.summary = countSummary();
    return d;
}

ReportDefinition definitionT04_MATE_Relat1()
{
    // No flag is set here, so the query runs with the definition's default flag; ReportScreen
    // sends the composed SQL only when that flag is 99.
    ReportDefinition d;
    d.className = QStringLiteral("TFormT04_MATE_Relat1");
    d.caption = QStringLiteral("Relatório dos Materiais (Resumido)");
    d.title = QStringLiteral("Relação dos Materiais");
    d.notFoundText = QStringLiteral("Materiais não encontrados.");
    // The optional group filter adds a group combo. Its SQL piece sits between the Where clause
    // and Order by, so the chosen group number follows " and T04_NumGrupo = " inside the Where
    // clause. The subquery's average cost is the sum of the entry totals divided by the sum of
    // their quantities, rounded to 5 places and 0 when the material has no undeleted entries.
    d.lookups = {optionalGroupFilter()};
    // The live, active materials with their group's name and their average unit cost.
    d.sql = {textSql(QStringLiteral("Select  T04_Material, T04_NumMaterial, T04_Unidade, \r"
                                    " T04_UltCusto, T04_Saldo      , T04_Local  , \r"
                                    " T04_CodBarra, T06_Grupo      ,              \r"
                                    " (Select Coalesce(                           \r"
                                    "  Round(Sum(Cast(T13_Total as Float)) /      \r"
                                    "        Sum(Cast(T13_Qtd   as Float)) , 5),  \r"
                                    "        0.00000)                             \r"
                                    "  From  T13_ENTRA2                           \r"
                                    "  Where T13_NumMaterial = T04_NumMaterial    \r"
                                    "    and T13_Exclusao is Null)                \r"
                                    "  as T04_CustoMedio                          \r"
                                    "From T04_MATERI, T06_GRUPOS       \r"
                                    "Where not T04_Desativado          \r"
                                    "  and T04_Exclusao is Null        \r"
                                    "  and T04_NumGrupo = T06_NumGrupo \r")),
             sqlLookup(LookupList::Group, QStringLiteral(" and T04_NumGrupo = ")),
             textSql(QStringLiteral(" Order by T06_Grupo, T04_Material "))};

    // Costs print blank when zero.
    auto custo = [](const char *coluna, int col) {
        // The column name is copied into a QString once and captured by the row lambda, so the
        // lambda does not depend on the caller's char pointer.
        const QString campo = QLatin1String(coluna);
        return computed(
                   [campo](const RowView &r) {
                       const double v = r.value(campo).toDouble();
                       // Zero prints as an empty cell. Any other value is formatted with the data
                       // module's decimal places, or with 2 when there is no data module.
                       return v == 0 ? QString()
                                     : formats::formatNumber(v, DM ? DM->vCasasDecVal : 2);
                   },
                   col, 12)
            .right();
    };
    // The SQL orders by T06_Grupo first, so each group's rows arrive together and the group header
    // prints once per group.
    ReportGroup grupo;
    grupo.field = QStringLiteral("T06_Grupo");
    grupo.keepTogether = true;
    // The column headings line up with the detail columns. Starting at 0, 38, 46, 64 and 76 with
    // widths 37, 7, 17, 11 and 12, each column ends one space before the next (0 + 37 = 37, then
    // 38 + 7 = 45, and so on).
    grupo.header.items << rule(0, 0, 0) << field(QStringLiteral("T06_Grupo"), 0, 60).setBold().at(1)
                       << label(QStringLiteral("Custo Médio"), 76, 12).right().at(1)
                       << label(QStringLiteral(
                                    "Nome do Material                      No/Unid Cód. Barras"
                                    "           Saldo      Ult.Custo"),
                                0)
                              .at(2)
                       << label(QStringLiteral("------------------------------------- ------- "
                                               "----------------- ----------- ------------"),
                                0)
                              .at(3);
    // There is a single group level; the detail rows print under the header of the group they
    // belong to.
    d.layout.groups = {grupo};
    // Two lines a material: name, number, bar code, balance, average cost; then the unit, the
    // storage place and the last cost below them.
    d.layout.detail.items << field(QStringLiteral("T04_Material"), 0, 37).setStretch()
                          << field(QStringLiteral("T04_NumMaterial"), 38, 7).right()
                          << field(QStringLiteral("T04_CodBarra"), 46, 17)
                          << field(QStringLiteral("T04_Saldo"), 64, 11).right().setMask(Mask::Qtd)
                          << custo("T04_CustoMedio", 76)
                          << field(QStringLiteral("T04_Unidade"), 38, 7).at(1)
                          << field(QStringLiteral("T04_Local"), 46, 17).at(1)
                          << custo("T04_UltCusto", 76).at(1);
    // The count covers all rows of the report, not each group.
    d.layout.summary = countSummary();
    return d;
}

ReportDefinition definitionT01_USUA_Relat1()
{
    ReportDefinition d;
    d.className = QStringLiteral("TFormT01_USUA_Relat1");
    d.flag = proto::FlagUsuarios;
    // Disabled users are listed too, and the Sem Acesso column marks them.
    d.includeDisabled = true;
    d.caption = QStringLiteral("Relatório dos Usuários");
    d.text = QStringLiteral("Listagem dos usuários");
    d.title = QStringLiteral("Relação dos Usuários");
    d.notFoundText = QStringLiteral("Usuários não encontrados.");
    // "Sem Acesso" starts at column 22, and its ten hyphens cover columns 21 to 30, after the 20
    // hyphens of the name.
    d.layout.pageHeader.items << label(QStringLiteral("Nome do Usuário"), 0).at(0)
                              << label(QStringLiteral("Sem Acesso"), 22).at(0)
                              << label(QStringLiteral("-------------------- ----------"), 0).at(1);
    d.layout.detail.items << field(QStringLiteral("T01_Usuario"), 0, 20).setStretch()
                          << computed(
                                 [](const RowView &r) {
                                     // Only users with T01_Desativado true get the check mark,
                                     // placed at column 26 under the Sem Acesso heading; active
                                     // users leave the cell blank.
                                     return r.value(QStringLiteral("T01_Desativado")).toBool()
                                                ? QStringLiteral("\u2713")
                                                : QString();
                                 },
                                 26, 2);
    d.layout.summary = countSummary();
    return d;
}

} // namespace report

// Each key equals the className of the matching definition, so createReport finds a screen by the
// class name its definition carries.
void registerRegisterLists(QMap<QString, ReportFactory> &fabricas)
{
    // QMap::insert replaces any factory already stored under the same name.
    fabricas.insert(QStringLiteral("TFormT06_GRUP_Relat1"),
                    [](QWidget *p) { return new TFormT06_GRUP_Relat1(p); });
    fabricas.insert(QStringLiteral("TFormT07_CENC_Relat1"),
                    [](QWidget *p) { return new TFormT07_CENC_Relat1(p); });
    fabricas.insert(QStringLiteral("TFormT08_FORN_Relat1"),
                    [](QWidget *p) { return new TFormT08_FORN_Relat1(p); });
    fabricas.insert(QStringLiteral("TFormT22_FUNC_Relat1"),
                    [](QWidget *p) { return new TFormT22_FUNC_Relat1(p); });
    fabricas.insert(QStringLiteral("TFormT04_MATE_Relat1"),
                    [](QWidget *p) { return new TFormT04_MATE_Relat1(p); });
    fabricas.insert(QStringLiteral("TFormT01_USUA_Relat1"),
                    [](QWidget *p) { return new TFormT01_USUA_Relat1(p); });
}
