// Every SQL text the report screens compose runs through code 99 on a small stock history,
// and returns the columns (names in select-list order, types) and the rows the report
// expects: counts, key values, sums, balances and average costs. Every text is the one the
// client's own composer writes for a fixed selection, never a copy kept here.
#include "client/movements/documentinvoicedef.h"
#include "client/reports/entrylists.h"
#include "client/reports/exitlists.h"
#include "client/reports/losslists.h"
#include "client/reports/materialanalyses.h"
#include "client/reports/monthlycharts.h"
#include "client/reports/movementreports.h"
#include "client/reports/orderlists.h"
#include "client/reports/stockreports.h"
#include "client/reports/tformt04_mate_codbar.h"
#include "client/reports/tformt98_logs_relat1.h"
#include "client/templates/reportregisterlists.h"
#include "tests/common/testmain.h"
#include "tests/server/reportsql_fixture.h"
#include "tests/server/reportsql_selecao.h"
#include <QTest>
#include <algorithm>
#include <cmath>

using namespace reportsql;
using proto::Dataset;
using proto::FieldType;
using proto::Value;
using report::LookupList;

namespace {

// Expected value at one row index and column. The index assumes the order in which the server
// returns the fixture's rows.
struct Cell {
    int row;
    std::string column;
    Value value;
};

// The first row whose `keyColumn` holds `key` must hold `value` in `column` (for texts whose
// row order is not fixed).
struct Match {
    std::string keyColumn;
    Value key;
    std::string column;
    Value value;
};

// One report text plus everything runsEveryText checks on its result. screen and variant name the
// data row, sql is the text, and the other fields are the expectations.
struct Case {
    std::string screen;
    std::string variant;
    std::string sql;
    std::vector<std::string> columns; // exact select-list order
    std::vector<std::pair<std::string, FieldType>> types;
    int rows;
    std::vector<Cell> cells;
    std::vector<Match> matches;
    // Column totals over all rows, each compared within 1e-6.
    std::vector<std::pair<std::string, double>> sums;
    // Whether the rows come in one order only: "fixa", or what can tie.
    std::string order = "fixa";
    // Texts that select "T04.*": these columns must be present and this one last.
    bool subsetColumns = false;
    std::string lastColumn;

    // Arguments after rows default to empty lists and "fixa", so a case with no cells, matches or
    // sums needs only six values. subsetColumns and lastColumn are set only by assignment
    // afterwards.
    Case(std::string screen_, std::string variant_, std::string sql_,
         std::vector<std::string> columns_, std::vector<std::pair<std::string, FieldType>> types_,
         int rows_, std::vector<Cell> cells_ = {}, std::vector<Match> matches_ = {},
         std::vector<std::pair<std::string, double>> sums_ = {}, std::string order_ = "fixa")
        : screen(std::move(screen_)), variant(std::move(variant_)), sql(std::move(sql_)),
          columns(std::move(columns_)), types(std::move(types_)), rows(rows_),
          cells(std::move(cells_)), matches(std::move(matches_)), sums(std::move(sums_)),
          order(std::move(order_))
    {}
};

// Joins the names with ", " so that a column mismatch shows both whole lists in the failure
// message.
QString joined(const std::vector<std::string> &names)
{
    QStringList out;
    for (const auto &n : names)
        out << QString::fromStdString(n);
    return out.join(", ");
}

const char *typeName(FieldType t)
{
    return proto::fieldTypeName(t);
}

// Null is shown as "null", so it stays distinct from an empty text such as a blank T16_NF.
std::string show(const Value &v)
{
    if (v.isNull())
        return "null";
    return v.toString();
}

// Money and quantities to well under a cent; dates, numbers and texts exactly, with their type.
bool sameValue(const Value &actual, const Value &expected)
{
    // A null expectation matches only a null value, and a null value matches no other expectation.
    if (expected.isNull())
        return actual.isNull();
    if (actual.isNull())
        return false;
    // An expected double accepts an actual double or integer within 1e-6, so 12.0 matches a stored
    // integer 12.
    if (expected.is<double>()) {
        if (!actual.is<double>() && !actual.is<std::int64_t>())
            return false;
        return std::fabs(actual.toDouble() - expected.get<double>()) < 1e-6;
    }
    // An expected integer needs an actual integer of equal value, so a float 3.0 does not match
    // n(3).
    if (expected.is<std::int64_t>())
        return actual.is<std::int64_t>() &&
               actual.get<std::int64_t>() == expected.get<std::int64_t>();
    // A date and a date-time each match only a value of their own type, compared exactly.
    if (expected.is<proto::Date>())
        return actual.is<proto::Date>() && actual.get<proto::Date>() == expected.get<proto::Date>();
    if (expected.is<proto::DateTime>())
        return actual.is<proto::DateTime>() &&
               actual.get<proto::DateTime>() == expected.get<proto::DateTime>();
    // Texts and any other type compare with Value's own equality.
    return actual == expected;
}

using Cols = std::vector<std::string>;
using Types = std::vector<std::pair<std::string, FieldType>>;
// Short names for the field types used in the type lists below.
constexpr FieldType I = FieldType::Integer;
constexpr FieldType F = FieldType::Float;
constexpr FieldType S = FieldType::String;
constexpr FieldType D = FieldType::Date;
constexpr FieldType DT = FieldType::DateTime;

// The printout of one document as the client composes it.
std::string nota(int flag, std::int64_t numero)
{
    // Composes the printout text with the client's own composer; the document number is narrowed
    // to int for it.
    return documentInvoiceSql(flag, int(numero)).toStdString();
}

Value n(std::int64_t v)
{
    // Wraps a number as an int64 Value, so sameValue compares it on the integer path.
    return Value(v);
}

} // namespace

class TestReportSql : public QObject {
    Q_OBJECT

private slots:
    // Builds the fixture once, before any data row, then composes the cases from its numbers.
    void initTestCase();
    void runsEveryText_data();
    void runsEveryText();

private:
    // Composes every case. It reads the row numbers the fixture received, so it can only run after
    // f.build.
    std::vector<Case> cases() const;

    // The server that every text runs on.
    TestServer m_ts;
    // Numbers of the rows the fixture stored, which the expectations refer to.
    ReportFixture f;
    std::vector<Case> m_cases;
};

void TestReportSql::initTestCase()
{
    try {
        // A fixture failure fails initTestCase, which stops the test before any data row runs.
        f.build(m_ts);
    } catch (const std::exception &e) {
        QFAIL(qPrintable(QString("fixture: ") + QString::fromStdString(e.what())));
    }
    // cases() comes after build because its expectations use the fixture's numbers.
    m_cases = cases();
}

void TestReportSql::runsEveryText_data()
{
    // One data row per case, named "screen / variant" and carrying its index into m_cases.
    // initTestCase has already filled m_cases, because QTest runs it first.
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < m_cases.size(); ++i)
        QTest::newRow((m_cases[i].screen + " / " + m_cases[i].variant).c_str()) << int(i);
}

void TestReportSql::runsEveryText()
{
    QFETCH(int, index);
    const Case &c = m_cases[std::size_t(index)];
    Dataset ds;
    try {
        // Runs the text on the test server; an exception becomes a failure carrying its message.
        ds = m_ts.sql(c.sql);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }

    std::vector<std::string> names;
    // Names are collected in the order the result lists its fields.
    for (const auto &fd : ds.fields)
        names.push_back(fd.name);
    // For texts that select T04.*, the stored table's columns arrive as well. So only the presence
    // of each listed column and the name of the last one are checked.
    if (c.subsetColumns) {
        for (const auto &col : c.columns)
            QVERIFY2(std::find(names.begin(), names.end(), col) != names.end(), col.c_str());
        QVERIFY(!names.empty());
        QCOMPARE(QString::fromStdString(names.back()), QString::fromStdString(c.lastColumn));
        // "T04.*" may carry a stored column of the same name: a layout bound by name reads
        // the first one, so it must agree with the value the text computes.
        for (std::size_t r = 0; r < ds.rows.size(); ++r)
            QVERIFY2(sameValue(ds.rows[r].back(), ds.value(r, c.lastColumn)),
                     (c.lastColumn + " differs in row " + std::to_string(r)).c_str());
    } else {
        // Otherwise the names must match exactly and in order.
        QCOMPARE(joined(names), joined(c.columns));
    }
    // Types are checked by name. A missing column gives index -1 and fails with its name.
    for (const auto &[col, type] : c.types) {
        int k = ds.fieldIndex(col);
        QVERIFY2(k >= 0, col.c_str());
        QVERIFY2(ds.fields[std::size_t(k)].type == type,
                 (col + " is " + typeName(ds.fields[std::size_t(k)].type) + ", expected " +
                  typeName(type))
                     .c_str());
    }

    // The row count is compared before the cells, so any cell row below the expected count reads a
    // real row.
    QCOMPARE(int(ds.rows.size()), c.rows);
    for (const auto &cell : c.cells) {
        QVERIFY2(ds.hasField(cell.column), cell.column.c_str());
        const Value &v = ds.value(std::size_t(cell.row), cell.column);
        QVERIFY2(sameValue(v, cell.value), ("row " + std::to_string(cell.row) + " " + cell.column +
                                            " = " + show(v) + ", expected " + show(cell.value))
                                               .c_str());
    }
    // Finds the first row whose key column equals m.key, using the same comparison as the cells.
    // If no row matches, the case fails.
    for (const auto &m : c.matches) {
        std::size_t r = 0;
        while (r < ds.rows.size() && !sameValue(ds.value(r, m.keyColumn), m.key))
            ++r;
        QVERIFY2(r < ds.rows.size(), (m.keyColumn + " = " + show(m.key) + " not found").c_str());
        const Value &v = ds.value(r, m.column);
        QVERIFY2(sameValue(v, m.value), (m.keyColumn + " " + show(m.key) + ": " + m.column + " = " +
                                         show(v) + ", expected " + show(m.value))
                                            .c_str());
    }
    // Each total adds every row's value as a double and must be within 1e-6 of the expectation.
    for (const auto &[col, expected] : c.sums) {
        double sum = 0;
        for (std::size_t r = 0; r < ds.rows.size(); ++r)
            sum += ds.value(r, col).toDouble();
        QVERIFY2(std::fabs(sum - expected) < 1e-6,
                 ("sum of " + col + " = " + std::to_string(sum)).c_str());
    }
}

std::vector<Case> TestReportSql::cases() const
{
    // Returned loan items are expected to carry today's date in T21_Devolucao.
    const proto::Date today = proto::Date::today();
    // hoje gives a QDate for period selections counted from today.
    const QDate hoje = QDate::currentDate();

    // Column order of the materials list, reused by the materials-by-location text.
    const Cols materials{"T04_Material", "T04_NumMaterial", "T04_Unidade",
                         "T04_UltCusto", "T04_Saldo",       "T04_Local",
                         "T04_CodBarra", "T06_Grupo",       "T04_CustoMedio"};
    const Types materiaisTypes{{"T04_NumMaterial", I},
                               {"T04_UltCusto", F},
                               {"T04_Saldo", F},
                               {"T04_Local", S},
                               {"T04_CustoMedio", F}};
    const Cols entries{"T12_NumEntrada", "T12_Data", "T12_NumFornec", "T12_Obs1",
                       "T08_Fornecedor", "T12_Obs2", "T04_Material",  "T12_NF",
                       "T13_Valor",      "T13_Qtd",  "T13_Total"};
    const Types entradasTypes{{"T12_NumEntrada", I}, {"T12_Data", D}, {"T12_NumFornec", I},
                              {"T13_Valor", F},      {"T13_Qtd", F},  {"T13_Total", F},
                              {"T12_NF", S}};
    // entradasGrupo is the entries list with T06_Grupo inserted before its last column, so it sits
    // between T13_Qtd and T13_Total.
    Cols entradasGrupo = entries;
    entradasGrupo.insert(entradasGrupo.end() - 1, "T06_Grupo");
    const Cols saidasGrupo{"T16_NumSaida",    "T16_Data",  "T16_NumCC",    "T16_Obs1",
                           "T07_CentroCusto", "T16_Obs2",  "T04_Material", "T16_NF",
                           "T04_Local",       "T17_Qtd",   "T17_Valor",    "T17_Total",
                           "T04_NumMaterial", "T06_Grupo", "T01_Usuario"};
    // colsSaidasFuncio differs from saidasGrupo only in its last column: T22_Funcionario instead
    // of T01_Usuario.
    Cols colsSaidasFuncio = saidasGrupo;
    colsSaidasFuncio.back() = "T22_Funcionario";
    const Cols saidasDatas{"T16_NumSaida",    "T16_Data", "T16_NumCC",       "T16_Obs1",
                           "T07_CentroCusto", "T16_Obs2", "T04_Material",    "T16_NF",
                           "T17_Valor",       "T17_Qtd",  "T04_NumMaterial", "T17_Total",
                           "T01_Usuario",     "T04_NCM"};
    // The cost-centre list is saidasDatas without its last column, T04_NCM.
    Cols colsSaidasCCusto = saidasDatas;
    colsSaidasCCusto.pop_back();
    const Cols colsSaidasNumero{"T16_NumSaida",    "T16_Data", "T16_NumCC",       "T16_Obs1",
                                "T07_CentroCusto", "T16_Obs2", "T04_Material",    "T16_NF",
                                "T17_Total",       "T17_Qtd",  "T04_NumMaterial", "T17_Valor"};
    // Swapping positions 8 and 11 of colsSaidasNumero puts T17_Valor ninth and T17_Total last.
    Cols saidasNotas = colsSaidasNumero;
    std::swap(saidasNotas[8], saidasNotas[11]);
    const Cols saidasMater{"T16_NumSaida",    "T16_Data",  "T16_NumCC",       "T16_Obs1",
                           "T07_CentroCusto", "T16_Obs2",  "T04_Material",    "T16_NF",
                           "T04_Local",       "T17_Qtd",   "T04_NumMaterial", "T17_Total",
                           "T01_Usuario",     "T17_Valor", "T04_NCM"};
    const Types saidasTypes{
        {"T16_NumSaida", I}, {"T16_Data", D}, {"T17_Qtd", F}, {"T17_Valor", F}, {"T17_Total", F}};
    const Cols perdasMat{"T18_NumPerda", "T18_Data", "T04_Material",    "T18_Obs1",
                         "T04_Unidade",  "T18_Obs2", "T04_NumMaterial", "T19_Qtd",
                         "T19_Valor",    "T19_Total"};
    const Cols emprestDatas{"T20_NumEmprest", "T20_Data",     "T21_Devolucao",
                            "T20_Obs1",       "T04_Material", "T20_Obs2",
                            "T01_Usuario",    "T21_Qtd",      "T04_NumMaterial"};
    const Cols emprestMater{"T20_NumEmprest", "T20_Data", "T21_Devolucao",   "T20_Obs1",
                            "T04_Material",   "T20_Obs2", "T04_NumMaterial", "T04_Local",
                            "T01_Usuario",    "T21_Qtd"};
    // Position 8 of emprestMater holds T01_Usuario; the employee list puts T22_Funcionario there.
    Cols emprestFuncio = emprestMater;
    emprestFuncio[8] = "T22_Funcionario";
    const Types emprestTypes{
        {"T20_NumEmprest", I}, {"T20_Data", D}, {"T21_Devolucao", D}, {"T21_Qtd", F}};
    const Cols movMat{"Operacao", "Qtd",     "Data",        "Documento", "Valor",
                      "Numero",   "Nome",    "NumMaterial", "Material",  "Localiz",
                      "Unidade",  "Usuario", "MEM_Custo",   "MEM_Total", "Sequencial"};
    // The group movement list has the material list's columns plus Grupo, in another order.
    const Cols movGrp{"Operacao", "Qtd",         "Data",      "Documento", "Valor",   "Numero",
                      "Nome",     "NumMaterial", "Grupo",     "Localiz",   "Unidade", "Usuario",
                      "Material", "Sequencial",  "MEM_Custo", "MEM_Total"};
    const Types movTypes{{"Operacao", S}, {"Qtd", F},       {"Data", D},      {"Documento", S},
                         {"Valor", F},    {"Numero", I},    {"Nome", S},      {"NumMaterial", I},
                         {"Usuario", S},  {"MEM_Custo", F}, {"MEM_Total", F}, {"Sequencial", I}};
    const Cols inventario{"T04_Material", "T04_NumMaterial", "T04_Unidade", "T04_CodBarra",
                          "T04_Local",    "T04_UltCusto",    "T04_NCM",     "T06_Grupo",
                          "MEM_Entradas", "MEM_Saidas",      "MEM_Emprest", "MEM_Saldo",
                          "MEM_CustoMed", "MEM_Total"};
    const Types inventarioTypes{{"T04_NumMaterial", I}, {"MEM_Entradas", F}, {"MEM_Saidas", F},
                                {"MEM_Saldo", F},       {"MEM_CustoMed", F}, {"MEM_Total", F}};
    // Chart texts return MEM_Ano and MEM_Mes as integers, compared with n().
    const Types grafTypes{{"MEM_Ano", I}, {"MEM_Mes", I}};
    const Cols logs{"T98_NumUsuario", "T98_Chave", "T98_Descricao",
                    "T98_Tabela",     "T98_Data",  "T01_Usuario"};
    const Types logTypes{{"T98_NumUsuario", I}, {"T98_Chave", I}, {"T98_Data", DT}};

    // The first case lists four materials; VASSOURA, the deactivated one in LIMPEZA, is not among
    // them. MARTELO's average cost, 5.66667, is 102 over its 18 entered units to five places. Its
    // last cost of 7.0 is the 21 paid for its last 3 units.
    std::vector<Case> c;

    // Materials register list.
    c.push_back({"Relação dos Materiais",
                 "todos os grupos",
                 texto(report::definitionT04_MATE_Relat1, Selection()),
                 materials,
                 materiaisTypes,
                 4,
                 {{0, "T04_NumMaterial", n(f.mPapel)},
                  {0, "T04_CustoMedio", 0.0},
                  {1, "T04_NumMaterial", n(f.mChave)},
                  {1, "T04_CustoMedio", 2.5},
                  {1, "T04_Saldo", 2.0},
                  {2, "T04_NumMaterial", n(f.mMartelo)},
                  {2, "T04_CustoMedio", 5.66667},
                  {2, "T04_Saldo", 12.0},
                  {2, "T04_UltCusto", 7.0},
                  {3, "T04_NumMaterial", n(f.mDeterg)},
                  {3, "T04_CustoMedio", 2.02286},
                  {3, "T04_Saldo", 26.0}},
                 {},
                 {},
                 "empates: materiais de mesmo nome no mesmo grupo"});
    // Only DETERGENTE appears: the group key leaves out the other groups, and VASSOURA, though in
    // LIMPEZA, is deactivated.
    c.push_back(
        {"Relação dos Materiais",
         "grupo LIMPEZA",
         texto(report::definitionT04_MATE_Relat1, Selection().key(LookupList::Group, f.gLimp)),
         materials,
         materiaisTypes,
         1,
         {{0, "T04_NumMaterial", n(f.mDeterg)}}});

    // Document printouts.
    const Cols pedidoCols{"T10_NumPedido",  "T10_NumFornec", "T10_VirouEntrada", "T10_Data",
                          "T10_Obs1",       "T10_Obs2",      "T11_Qtd",          "T11_Valor",
                          "T08_Fornecedor", "T11_Total",     "T04_NumMaterial",  "T04_Unidade",
                          "T04_Material"};
    const Types pedidoTypes{
        {"T10_NumPedido", I}, {"T10_Data", D}, {"T11_Qtd", F}, {"T11_Total", F}};
    // The open order p2 prints its one item, totalling 24.0, with a null T10_VirouEntrada.
    c.push_back({"Emissão do Pedido de Compra",
                 "pedido aberto",
                 nota(proto::FlagPedidos, f.p2),
                 pedidoCols,
                 pedidoTypes,
                 1,
                 {{0, "T10_NumPedido", n(f.p2)},
                  {0, "T10_Data", day(9)},
                  {0, "T08_Fornecedor", "BETA COMERCIO"},
                  {0, "T11_Total", 24.0},
                  {0, "T10_VirouEntrada", Value()}}});
    // An order that became an entry prints no rows.
    c.push_back({"Emissão do Pedido de Compra", "pedido convertido", nota(proto::FlagPedidos, f.p1),
                 pedidoCols, pedidoTypes, 0});
    // An excluded order prints no rows.
    c.push_back({"Emissão do Pedido de Compra", "pedido excluído", nota(proto::FlagPedidos, f.p3),
                 pedidoCols, pedidoTypes, 0});
    const Cols entradaCols{"T12_NumEntrada",  "T12_Data",       "T12_NF",    "T12_Obs1",
                           "T12_Obs2",        "T08_Fornecedor", "T13_Qtd",   "T13_Valor",
                           "T04_NumMaterial", "T04_Material",   "T04_Local", "T04_Unidade",
                           "T04_CodBarra",    "T13_Total"};
    const Types entradaTypes{
        {"T12_NumEntrada", I}, {"T12_Data", D}, {"T13_Qtd", F}, {"T13_Valor", F}, {"T13_Total", F}};
    // e2 lost one item when it was edited, so two items print, and their totals add to 70.8.
    // MARTELO's 31.0 is 5 units at 6.2.
    c.push_back({"Emissão da Nota de Entrada",
                 "entrada alterada (item retirado)",
                 nota(proto::FlagEntradas, f.e2),
                 entradaCols,
                 entradaTypes,
                 2,
                 {{0, "T04_Material", "DETERGENTE"},
                  {0, "T13_Total", 39.8},
                  {1, "T04_Material", "MARTELO"},
                  {1, "T13_Total", 31.0}},
                 {},
                 {{"T13_Total", 70.8}}});
    // e5 came from an order; the text computes its item total, 21.0.
    c.push_back({"Emissão da Nota de Entrada",
                 "entrada de pedido (total calculado)",
                 nota(proto::FlagEntradas, f.e5),
                 entradaCols,
                 entradaTypes,
                 1,
                 {{0, "T13_Total", 21.0}, {0, "T12_NF", "NF100"}}});
    // An excluded entry prints no rows.
    c.push_back({"Emissão da Nota de Entrada", "entrada excluída", nota(proto::FlagEntradas, f.e3),
                 entradaCols, entradaTypes, 0});
    // s1 holds CHAVE DE FENDA at 2.5 and MARTELO at 20.0. MARTELO's line is the 4 units that
    // appear as -4 in its movements, at 5.0 each.
    c.push_back(
        {"Emissão da Nota de Saída",
         "saída com dois itens",
         nota(proto::FlagSaidas, f.s1),
         {"T16_NumSaida", "T16_Data", "T16_NF", "T16_Obs1", "T16_Obs2", "T17_Qtd", "T17_Valor",
          "T17_Total", "T01_Usuario", "T07_CentroCusto", "T04_NumMaterial", "T04_Material",
          "T04_Local", "T04_Unidade", "T04_CodBarra", "T22_Funcionario", "T04_NCM"},
         saidasTypes,
         2,
         {{0, "T04_Material", "CHAVE DE FENDA"},
          {0, "T17_Total", 2.5},
          {0, "T01_Usuario", "MARIA"},
          {0, "T22_Funcionario", "CARLOS"},
          {0, "T07_CentroCusto", "MANUTENCAO"},
          {1, "T04_Material", "MARTELO"},
          {1, "T17_Total", 20.0},
          {1, "T04_NCM", "8205.20.00"}}});
    // em1 lent two items: the screwdriver came back today, and the hammer has a null return date.
    c.push_back({"Emissão da Nota de Empréstimo",
                 "um item devolvido",
                 nota(proto::FlagEmprestimos, f.em1),
                 {"T20_NumEmprest", "T20_Data", "T20_Obs1", "T20_Obs2", "T21_Qtd", "T21_Devolucao",
                  "T04_NumMaterial", "T04_Material", "T04_Local", "T04_Unidade", "T04_CodBarra",
                  "T22_Funcionario"},
                 emprestTypes,
                 2,
                 {{0, "T04_Material", "CHAVE DE FENDA"},
                  {0, "T21_Devolucao", today},
                  {1, "T04_Material", "MARTELO"},
                  {1, "T21_Devolucao", Value()},
                  {1, "T22_Funcionario", "CARLOS"}}});

    // Entry lists.
    c.push_back({"Relação das Notas de Entradas",
                 "março",
                 texto(report::definitionT12_ENTR_Relat1, marco()),
                 {"T12_NumEntrada", "T12_Data", "T12_NumFornec", "T12_Obs1", "T08_Fornecedor",
                  "T12_Obs2", "T12_NF"},
                 {{"T12_NumEntrada", I}, {"T12_Data", D}},
                 4,
                 {{0, "T12_NumEntrada", n(f.e1)},
                  {0, "T12_Obs1", "PRIMEIRA ENTRADA"},
                  {1, "T12_NumEntrada", n(f.e2)},
                  {2, "T12_NumEntrada", n(f.e4)},
                  {2, "T12_Data", day(31)},
                  {3, "T12_NumEntrada", n(f.e5)}}});
    // All seven March entry items by date; e5 comes before e4, which is dated the 31st. They total
    // 196.8 in money, the same March figure the entries chart shows, and 60 units.
    c.push_back({"Relação das Entradas por Data",
                 "março",
                 texto(report::definitionT12_ENTR_Datas1, marco()),
                 entries,
                 entradasTypes,
                 7,
                 {{0, "T12_NumEntrada", n(f.e1)},
                  {2, "T12_NumEntrada", n(f.e2)},
                  {4, "T12_NumEntrada", n(f.e5)},
                  {6, "T12_NumEntrada", n(f.e4)},
                  {6, "T12_Data", day(31)}},
                 {},
                 {{"T13_Total", 196.8}, {"T13_Qtd", 60.0}},
                 "empates: itens da mesma entrada"});
    // By number, e4 comes before e5, the reverse of the date order. That difference tells the two
    // sortings apart.
    c.push_back({"Relação das Entradas por No. Entrada",
                 "março",
                 texto(report::definitionT12_ENTR_Numero, marco()),
                 entries,
                 entradasTypes,
                 7,
                 {{1, "T12_NumEntrada", n(f.e1)},
                  {3, "T12_NumEntrada", n(f.e2)},
                  {5, "T12_NumEntrada", n(f.e4)},
                  {6, "T12_NumEntrada", n(f.e5)}},
                 {},
                 {{"T13_Total", 196.8}},
                 "empates: itens da mesma entrada"});
    // ACME's entries are e1 with two items and e5 with one: 81.0 in all, 21.0 of it from e5.
    c.push_back(
        {"Relação das Entradas por Fornecedor",
         "fornecedor ACME",
         texto(report::definitionT12_ENTR_Fornec, marco().key(LookupList::Supplier, f.fAcme)),
         entries,
         entradasTypes,
         3,
         {{0, "T08_Fornecedor", "ACME LTDA"},
          {1, "T12_NumEntrada", n(f.e1)},
          {2, "T12_NumEntrada", n(f.e5)},
          {2, "T13_Total", 21.0}},
         {},
         {{"T13_Total", 81.0}},
         "empates: itens da mesma entrada"});
    // All suppliers sorted by name, ACME first and BETA last.
    c.push_back({"Relação das Entradas por Fornecedor",
                 "todos",
                 texto(report::definitionT12_ENTR_Fornec, marco()),
                 entries,
                 entradasTypes,
                 7,
                 {{0, "T08_Fornecedor", "ACME LTDA"}, {6, "T08_Fornecedor", "BETA COMERCIO"}},
                 {},
                 {},
                 "empates: itens da mesma entrada"});
    // MARTELO's three entries are 10 units in e1, 5 at 6.2 in e2 and 3 in e4: 18 units costing 102
    // in all.
    c.push_back({"Relação das Entradas por Material",
                 "material MARTELO",
                 texto(report::definitionT12_ENTR_Mater1, marco().material(f.mMartelo)),
                 {"T12_NumEntrada", "T12_Data", "T12_NumFornec", "T12_Obs1", "T08_Fornecedor",
                  "T12_Obs2", "T04_Material", "T12_NF", "T13_Valor", "T13_Qtd", "T04_NumMaterial",
                  "T13_Total", "T04_NCM"},
                 entradasTypes,
                 3,
                 {{0, "T12_NumEntrada", n(f.e1)},
                  {0, "T04_NCM", "8205.20.00"},
                  {0, "T04_NumMaterial", n(f.mMartelo)},
                  {1, "T12_NumEntrada", n(f.e2)},
                  {1, "T13_Valor", 6.2},
                  {2, "T12_NumEntrada", n(f.e4)}},
                 {},
                 {{"T13_Qtd", 18.0}, {"T13_Total", 102.0}},
                 "empates: materiais de mesmo nome na mesma entrada"});
    // Every March entry item once, sorted by material name.
    c.push_back({"Relação das Entradas por Material",
                 "todos",
                 texto(report::definitionT12_ENTR_Mater1, marco()),
                 {"T12_NumEntrada", "T12_Data", "T12_NumFornec", "T12_Obs1", "T08_Fornecedor",
                  "T12_Obs2", "T04_Material", "T12_NF", "T13_Valor", "T13_Qtd", "T04_NumMaterial",
                  "T13_Total", "T04_NCM"},
                 entradasTypes,
                 7,
                 {{0, "T04_Material", "CHAVE DE FENDA"}},
                 {},
                 {},
                 "empates: materiais de mesmo nome na mesma entrada"});
    // The deactivated VASSOURA still shows in entry lists, after DETERGENTE's e2 and e5 items by
    // name.
    c.push_back({"Relação das Entradas por Grupo",
                 "grupo LIMPEZA (material desativado)",
                 texto(report::definitionT12_ENTR_Grupos, marco().key(LookupList::Group, f.gLimp)),
                 entradasGrupo,
                 entradasTypes,
                 3,
                 {{0, "T04_Material", "DETERGENTE"},
                  {0, "T12_NumEntrada", n(f.e2)},
                  {0, "T06_Grupo", "LIMPEZA"},
                  {1, "T12_NumEntrada", n(f.e5)},
                  {2, "T04_Material", "VASSOURA"},
                  {2, "T13_Total", 24.0}},
                 {},
                 {},
                 "empates: materiais de mesmo nome na mesma entrada"});
    // All groups give the same 196.8 as the other March entry lists, starting with FERRAMENTAS.
    c.push_back({"Relação das Entradas por Grupo",
                 "todos",
                 texto(report::definitionT12_ENTR_Grupos, marco()),
                 entradasGrupo,
                 entradasTypes,
                 7,
                 {{0, "T06_Grupo", "FERRAMENTAS"}},
                 {},
                 {{"T13_Total", 196.8}},
                 "empates: materiais de mesmo nome na mesma entrada"});
    // Sorted by document text: the three NF100 items of e1 and e5 come first, then NF200, with
    // NF400 last.
    c.push_back({"Relação por Doc. de Entrada",
                 "março",
                 texto(report::definitionT12_ENTR_Notas1, marco()),
                 entries,
                 entradasTypes,
                 7,
                 {{0, "T12_NF", "NF100"},
                  {1, "T12_NumEntrada", n(f.e1)},
                  {2, "T12_NumEntrada", n(f.e5)},
                  {3, "T12_NF", "NF200"},
                  {6, "T12_NF", "NF400"}},
                 {},
                 {},
                 "empates: itens da mesma entrada"});

    // Exit lists.
    c.push_back({"Relação das Notas de Saídas",
                 "março",
                 texto(report::definitionT16_SAID_Relat1, marco()),
                 {"T16_NumSaida", "T16_Data", "T16_NumUsuario", "T16_Obs1", "T07_CentroCusto",
                  "T16_Obs2", "T16_NF"},
                 {{"T16_NumSaida", I}, {"T16_Data", D}, {"T16_NumUsuario", I}},
                 2,
                 {{0, "T16_NumSaida", n(f.s1)},
                  {0, "T16_NumUsuario", n(f.maria)},
                  {1, "T16_NumSaida", n(f.s2)},
                  {1, "T07_CentroCusto", "ADMINISTRACAO"}}});
    // s1's two items come first, then s2's single item of 9.95. The three add to 32.45, the March
    // figure of the exits chart.
    c.push_back({"Relação das Saídas por Data",
                 "março",
                 texto(report::definitionT16_SAID_Datas1, marco()),
                 saidasDatas,
                 saidasTypes,
                 3,
                 {{0, "T16_NumSaida", n(f.s1)},
                  {2, "T16_NumSaida", n(f.s2)},
                  {2, "T17_Total", 9.95},
                  {2, "T01_Usuario", "ADMIN"}},
                 {},
                 {{"T17_Total", 32.45}},
                 "empates: itens da mesma saída"});
    // By exit number: s1's two items in material-name order, then s2.
    c.push_back({"Relação das Saídas por No. Saída",
                 "março",
                 texto(report::definitionT16_SAID_Numero, marco()),
                 colsSaidasNumero,
                 saidasTypes,
                 3,
                 {{0, "T04_Material", "CHAVE DE FENDA"},
                  {1, "T04_Material", "MARTELO"},
                  {1, "T17_Total", 20.0},
                  {2, "T16_NumSaida", n(f.s2)}},
                 {},
                 {},
                 "empates: materiais de mesmo nome na mesma saída"});
    // MANUTENCAO holds only s1: 2.5 plus 20.0 gives 22.5. That leaves 9.95 of the 32.45 to s2's
    // centre.
    c.push_back(
        {"Relação das Saídas por Centro de Custo",
         "centro MANUTENCAO",
         texto(report::definitionT16_SAID_CCusto, marco().key(LookupList::CostCentre, f.ccManut)),
         colsSaidasCCusto,
         saidasTypes,
         2,
         {{0, "T16_NumSaida", n(f.s1)}, {1, "T16_NumSaida", n(f.s1)}},
         {},
         {{"T17_Total", 22.5}},
         "empates: itens da mesma saída"});
    // All centres sorted by name, ADMINISTRACAO first.
    c.push_back({"Relação das Saídas por Centro de Custo",
                 "todos",
                 texto(report::definitionT16_SAID_CCusto, marco()),
                 colsSaidasCCusto,
                 saidasTypes,
                 3,
                 {{0, "T07_CentroCusto", "ADMINISTRACAO"}},
                 {},
                 {},
                 "empates: itens da mesma saída"});
    // MARTELO's one exit: 4 units for 20.0, taken from location A1-01.
    c.push_back({"Relação das Saídas por Material",
                 "material MARTELO",
                 texto(report::definitionT16_SAID_Mater1, marco().material(f.mMartelo)),
                 saidasMater,
                 saidasTypes,
                 1,
                 {{0, "T17_Qtd", 4.0},
                  {0, "T17_Total", 20.0},
                  {0, "T04_Local", "A1-01"},
                  {0, "T04_NCM", "8205.20.00"},
                  {0, "T01_Usuario", "MARIA"}},
                 {},
                 {},
                 "empates: materiais de mesmo nome na mesma saída"});
    // Each March exit item once, sorted by material name.
    c.push_back({"Relação das Saídas por Material",
                 "todos",
                 texto(report::definitionT16_SAID_Mater1, marco()),
                 saidasMater,
                 saidasTypes,
                 3,
                 {{0, "T04_Material", "CHAVE DE FENDA"},
                  {1, "T04_Material", "DETERGENTE"},
                  {2, "T04_Material", "MARTELO"}},
                 {},
                 {},
                 "empates: materiais de mesmo nome na mesma saída"});
    // s2's document text is empty, and it sorts before s1's R1. The expectation is an empty
    // string, not null.
    c.push_back({"Relação por Doc. de Saída",
                 "março",
                 texto(report::definitionT16_SAID_Notas1, marco()),
                 saidasNotas,
                 saidasTypes,
                 3,
                 {{0, "T16_NumSaida", n(f.s2)}, {0, "T16_NF", ""}, {1, "T16_NF", "R1"}},
                 {},
                 {},
                 "empates: itens da mesma saída"});
    // FERRAMENTAS holds the two s1 items.
    c.push_back({"Relação das Saídas por Grupo",
                 "grupo FERRAMENTAS",
                 texto(report::definitionT16_SAID_Grupos, marco().key(LookupList::Group, f.gFerr)),
                 saidasGrupo,
                 saidasTypes,
                 2,
                 {{0, "T04_Material", "CHAVE DE FENDA"},
                  {1, "T04_Material", "MARTELO"},
                  {1, "T06_Grupo", "FERRAMENTAS"}},
                 {},
                 {},
                 "empates: materiais de mesmo nome na mesma saída"});
    // All groups: the LIMPEZA item comes last, and the total is again 32.45.
    c.push_back({"Relação das Saídas por Grupo",
                 "todos",
                 texto(report::definitionT16_SAID_Grupos, marco()),
                 saidasGrupo,
                 saidasTypes,
                 3,
                 {{2, "T06_Grupo", "LIMPEZA"}},
                 {},
                 {{"T17_Total", 32.45}},
                 "empates: materiais de mesmo nome na mesma saída"});
    // MARIA made s1, so both of its items are listed.
    c.push_back({"Relação das Saídas por Usuário",
                 "usuário MARIA",
                 texto(report::definitionT16_SAID_Usuari, marco().key(LookupList::User, f.maria)),
                 saidasGrupo,
                 saidasTypes,
                 2,
                 {{0, "T01_Usuario", "MARIA"}, {1, "T04_Material", "MARTELO"}},
                 {},
                 {},
                 "empates: materiais de mesmo nome na mesma saída"});
    // ADMIN sorts before MARIA, so s2 comes first.
    c.push_back({"Relação das Saídas por Usuário",
                 "todos",
                 texto(report::definitionT16_SAID_Usuari, marco()),
                 saidasGrupo,
                 saidasTypes,
                 3,
                 {{0, "T01_Usuario", "ADMIN"}, {0, "T16_NumSaida", n(f.s2)}},
                 {},
                 {},
                 "empates: materiais de mesmo nome na mesma saída"});
    // ANA is the employee on s2.
    c.push_back(
        {"Relação das Saídas por Funcionário",
         "funcionário ANA",
         texto(report::definitionT16_SAID_Funcio, marco().key(LookupList::Employee, f.eAna)),
         colsSaidasFuncio,
         saidasTypes,
         1,
         {{0, "T22_Funcionario", "ANA"}, {0, "T16_NumSaida", n(f.s2)}}});
    // ANA's s2 item comes first, then CARLOS's two s1 items by material name.
    c.push_back({"Relação das Saídas por Funcionário",
                 "todos",
                 texto(report::definitionT16_SAID_Funcio, marco()),
                 colsSaidasFuncio,
                 saidasTypes,
                 3,
                 {{0, "T22_Funcionario", "ANA"},
                  {1, "T04_Material", "CHAVE DE FENDA"},
                  {2, "T22_Funcionario", "CARLOS"}},
                 {},
                 {},
                 "empates: materiais de mesmo nome na mesma saída"});

    // Orders and requisitions still open.
    c.push_back(
        {"Relação das Notas de Pedidos",
         "março",
         texto(report::definitionT10_PEDI_Relat1, marco()),
         {"T10_NumPedido", "T10_Data", "T10_NumFornec", "T10_Obs1", "T08_Fornecedor", "T10_Obs2"},
         {{"T10_NumPedido", I}, {"T10_Data", D}},
         2,
         {{0, "T10_NumPedido", n(f.p2)}, {1, "T10_NumPedido", n(f.p4)}}});
    // Among the March requisitions only r2 is listed, for employee CARLOS.
    c.push_back(
        {"Relação das Notas de Requisições",
         "março",
         texto(report::definitionT14_REQU_Relat1, marco()),
         {"T14_NumRequis", "T14_Data", "T14_NumFunc", "T14_Obs1", "T22_Funcionario", "T14_Obs2"},
         {{"T14_NumRequis", I}, {"T14_Data", D}},
         1,
         {{0, "T14_NumRequis", n(f.r2)}, {0, "T22_Funcionario", "CARLOS"}}});

    // Losses and loans.
    c.push_back({"Relação das Notas de Perdas",
                 "março",
                 texto(report::definitionT18_PERD_Relat1, marco()),
                 {"T18_NumPerda", "T18_Data", "T18_Obs1", "T18_Obs2"},
                 {{"T18_NumPerda", I}, {"T18_Data", D}},
                 2,
                 {{0, "T18_NumPerda", n(f.l1)},
                  {0, "T18_Obs1", "QUEBRA"},
                  {1, "T18_NumPerda", n(f.l2)},
                  {1, "T18_Obs2", "LOTE 7"}}});
    // The three loss items by material name: 4 units and 11.5 in all, the figures of the losses
    // chart by quantity and by value. DETERGENTE's 2 units at 2.0 give 4.0.
    c.push_back({"Relação das Perdas por Material",
                 "todos",
                 texto(report::definitionT18_PERD_Relat2, marco()),
                 perdasMat,
                 {{"T18_Data", D}, {"T19_Qtd", F}, {"T19_Total", F}},
                 3,
                 {{0, "T04_Material", "CHAVE DE FENDA"},
                  {1, "T04_Material", "DETERGENTE"},
                  {1, "T19_Total", 4.0},
                  {2, "T18_NumPerda", n(f.l2)}},
                 {},
                 {{"T19_Total", 11.5}, {"T19_Qtd", 4.0}},
                 "empates: perdas do mesmo material"});
    // DETERGENTE alone: one item of 2 units at 2.0.
    c.push_back({"Relação das Perdas por Material",
                 "material DETERGENTE",
                 texto(report::definitionT18_PERD_Relat2, marco().material(f.mDeterg)),
                 perdasMat,
                 {},
                 1,
                 {{0, "T19_Qtd", 2.0}, {0, "T19_Valor", 2.0}}});
    // Only items not yet returned: em1's MARTELO and em2's item.
    c.push_back({"Relação dos Empréstimos por Data",
                 "só não devolvidos",
                 texto(report::definitionT20_EMPR_Datas1, marco().checkBox("CheckDevolucao", true)),
                 emprestDatas,
                 emprestTypes,
                 2,
                 {{0, "T20_NumEmprest", n(f.em1)},
                  {0, "T04_Material", "MARTELO"},
                  {0, "T21_Devolucao", Value()},
                  {1, "T20_NumEmprest", n(f.em2)},
                  {1, "T01_Usuario", "MARIA"}},
                 {},
                 {},
                 "empates: itens do mesmo empréstimo"});
    // With returned items included, em1's screwdriver appears with today's return date. It is
    // found by material, because its place among em1's items can tie.
    c.push_back(
        {"Relação dos Empréstimos por Data",
         "também devolvidos",
         texto(report::definitionT20_EMPR_Datas1, marco().checkBox("CheckDevolucao", false)),
         emprestDatas,
         emprestTypes,
         3,
         {{2, "T20_NumEmprest", n(f.em2)}},
         {{"T04_NumMaterial", n(f.mChave), "T21_Devolucao", today}},
         {},
         "empates: itens do mesmo empréstimo"});
    // The screwdriver's one loan item, returned today.
    c.push_back({"Relação dos Empréstimos por Material",
                 "CHAVE DE FENDA, também devolvidos",
                 texto(report::definitionT20_EMPR_Mater1,
                       marco().checkBox("CheckDevolucao", false).material(f.mChave)),
                 emprestMater,
                 emprestTypes,
                 1,
                 {{0, "T21_Devolucao", today}, {0, "T01_Usuario", "ADMIN"}}});
    // Open loan items of all materials: DETERGENTE and MARTELO.
    c.push_back({"Relação dos Empréstimos por Material",
                 "todos, só não devolvidos",
                 texto(report::definitionT20_EMPR_Mater1, marco().checkBox("CheckDevolucao", true)),
                 emprestMater,
                 emprestTypes,
                 2,
                 {{0, "T04_Material", "DETERGENTE"}, {1, "T04_Material", "MARTELO"}}});
    // CARLOS still holds MARTELO, and his returned screwdriver is left out.
    c.push_back(
        {"Relação dos Empréstimos por Funcionário",
         "CARLOS, só não devolvidos",
         texto(report::definitionT20_EMPR_Funcio,
               marco().checkBox("CheckDevolucao", true).key(LookupList::Employee, f.eCarlos)),
         emprestFuncio,
         emprestTypes,
         1,
         {{0, "T04_Material", "MARTELO"}, {0, "T22_Funcionario", "CARLOS"}},
         {},
         {},
         "empates: o mesmo material em dois empréstimos do mesmo número"});
    // All employees, returned items included: ANA's item first, then CARLOS's two by material
    // name.
    c.push_back(
        {"Relação dos Empréstimos por Funcionário",
         "todos, também devolvidos",
         texto(report::definitionT20_EMPR_Funcio, marco().checkBox("CheckDevolucao", false)),
         emprestFuncio,
         emprestTypes,
         3,
         {{0, "T22_Funcionario", "ANA"},
          {1, "T04_Material", "CHAVE DE FENDA"},
          {2, "T04_Material", "MARTELO"}}});

    // Material analyses.
    const Cols ficha{"T04_Material", "T04_NumMaterial", "T04_CodBarra", "T04_Unidade",
                     "T04_Peso",     "T04_EstqMinimo",  "T04_NCM",      "T04_EstqIdeal",
                     "T04_Local",    "T04_Entradas",    "T04_UltCusto", "T04_Saidas",
                     "T04_Saldo",    "T04_Obs1",        "T04_Obs2",     "T06_Grupo"};
    // Built once and pushed twice. The second copy keeps the columns, types and T04.* settings,
    // and replaces the text, rows, cells and order.
    Case card{"Ficha do Material",
              "todos",
              texto(report::definitionT04_MATE_Ficha1, Selection()),
              ficha,
              {{"T04_Entradas", F}, {"T04_Saidas", F}, {"T04_Saldo", F}},
              4,
              {{0, "T04_Material", "CHAVE DE FENDA"},
               {2, "T04_Material", "MARTELO"},
               {2, "T04_Entradas", 18.0},
               {2, "T04_Saidas", 5.0},
               {2, "T04_Saldo", 12.0},
               {2, "T04_CustoMedio", 5.66667},
               {3, "T04_Saldo", 0.0}},
              {},
              {},
              "empates: materiais de mesmo nome"};
    // The card selects T04.*, so only the listed columns' presence and the last column,
    // T04_CustoMedio, are checked.
    card.subsetColumns = true;
    card.lastColumn = "T04_CustoMedio";
    c.push_back(card);
    card.variant = "material MARTELO";
    card.sql = texto(report::definitionT04_MATE_Ficha1, Selection().material(f.mMartelo));
    card.rows = 1;
    // MARTELO has 18 entered, 5 out (4 exits and 1 loss) and 1 on loan, leaving the 12 the full
    // card shows.
    card.cells = {{0, "T04_NumMaterial", n(f.mMartelo)}, {0, "T04_Emprest", 1.0}};
    // A single row can come in one order only.
    card.order = "fixa";
    c.push_back(card);
    const Cols minimo{"T04_Material", "T04_NumMaterial", "T04_Unidade", "T04_CodBarra",
                      "T06_Grupo",    "T04_EstqMinimo",  "T04_Saldo",   "T04_Local"};
    // Two active materials are below their minimum: the screwdriver with 2 units, and PAPEL A4.
    c.push_back({"Materiais com Estoque Mínimo",
                 "todos os grupos",
                 texto(report::definitionT04_MATE_EtqMin, Selection()),
                 minimo,
                 {{"T04_EstqMinimo", F}, {"T04_Saldo", F}},
                 2,
                 {{0, "T04_NumMaterial", n(f.mChave)},
                  {0, "T04_Saldo", 2.0},
                  {1, "T04_NumMaterial", n(f.mPapel)}},
                 {},
                 {},
                 "empates: materiais de mesmo nome"});
    // In LIMPEZA only the deactivated VASSOURA is below minimum, and the text leaves it out.
    c.push_back(
        {"Materiais com Estoque Mínimo",
         "grupo LIMPEZA (só desativado abaixo)",
         texto(report::definitionT04_MATE_EtqMin, Selection().key(LookupList::Group, f.gLimp)),
         minimo,
         {},
         0});
    const Cols sugestao{"T04_Material", "T04_NumMaterial", "T04_Unidade",
                        "T04_CodBarra", "T04_Local",       "T04_Saldo",
                        "T06_Grupo",    "T04_EstqMinimo",  "T04_EstqIdeal"};
    // Unlike the minimum-stock list, this list includes the deactivated VASSOURA.
    c.push_back({"Sugestão de Compra",
                 "todos os grupos",
                 texto(report::definitionT04_MATE_Sugest, Selection()),
                 sugestao,
                 {{"T04_Saldo", F}, {"T04_EstqIdeal", F}},
                 3,
                 {{0, "T04_Material", "PAPEL A4"},
                  {0, "T04_EstqIdeal", 25.0},
                  {1, "T04_Material", "CHAVE DE FENDA"},
                  {2, "T04_Material", "VASSOURA"}},
                 {},
                 {},
                 "empates: materiais de mesmo nome"});
    // LIMPEZA's only suggestion holds 8 units against an ideal stock of 30.
    c.push_back(
        {"Sugestão de Compra",
         "grupo LIMPEZA",
         texto(report::definitionT04_MATE_Sugest, Selection().key(LookupList::Group, f.gLimp)),
         sugestao,
         {},
         1,
         {{0, "T04_Saldo", 8.0}, {0, "T04_EstqIdeal", 30.0}}});
    const Cols semEstq{"T04_Material", "T04_NumMaterial", "T04_Unidade",
                       "T04_CodBarra", "T06_Grupo",       "T04_Saldo"};
    // PAPEL A4 is the only material with a zero balance.
    c.push_back({"Materiais Sem Estoque",
                 "todos os grupos",
                 texto(report::definitionT04_MATE_SemEtq, Selection()),
                 semEstq,
                 {{"T04_Saldo", F}},
                 1,
                 {{0, "T04_Material", "PAPEL A4"}, {0, "T04_Saldo", 0.0}},
                 {},
                 {},
                 "empates: materiais de mesmo nome"});
    // No FERRAMENTAS material is out of stock.
    c.push_back(
        {"Materiais Sem Estoque",
         "grupo FERRAMENTAS",
         texto(report::definitionT04_MATE_SemEtq, Selection().key(LookupList::Group, f.gFerr)),
         semEstq,
         {},
         0});
    // An empty prefix lists every active material, sorted by location.
    c.push_back({"Materiais por Local",
                 "todos os locais",
                 texto(report::definitionT04_MATE_Local1, Selection().digitado("frLocal", "")),
                 materials,
                 materiaisTypes,
                 4,
                 {{0, "T04_Local", "A1-01"},
                  {1, "T04_Local", "A1-02"},
                  {2, "T04_Local", "B2-01"},
                  {2, "T04_CustoMedio", 2.02286},
                  {3, "T04_Local", "C'3"}},
                 {},
                 {},
                 "empates: materiais de mesmo nome no mesmo local"});
    // The typed prefix is matched without its surrounding spaces, so " A1 " finds A1-01 and A1-02.
    c.push_back({"Materiais por Local",
                 "prefixo ' A1 '",
                 texto(report::definitionT04_MATE_Local1, Selection().digitado("frLocal", " A1 ")),
                 materials,
                 materiaisTypes,
                 2,
                 {{0, "T04_Material", "MARTELO"}, {1, "T04_Material", "CHAVE DE FENDA"}}});
    // A quote in the prefix is matched as typed, so "C'3" finds PAPEL A4.
    c.push_back({"Materiais por Local",
                 "prefixo com aspa",
                 texto(report::definitionT04_MATE_Local1, Selection().digitado("frLocal", "C'3")),
                 materials,
                 materiaisTypes,
                 1,
                 {{0, "T04_Material", "PAPEL A4"}}});
    // The prefix keeps its letter case, as the report's users type locations.
    c.push_back({"Materiais por Local", "prefixo em minúsculas",
                 texto(report::definitionT04_MATE_Local1, Selection().digitado("frLocal", "a1")),
                 materials, materiaisTypes, 0});

    // Movements of one material and of one group.
    c.push_back(
        {"Movimentação do Material",
         "MARTELO",
         texto(report::definitionT04_MATE_MovMat, marco().material(f.mMartelo)),
         movMat,
         movTypes,
         6,
         {{0, "Operacao", "Entrada"}, {0, "Qtd", 10.0},           {0, "Data", day(2)},
          {0, "Documento", "NF100"},  {0, "Valor", 5.0},          {0, "Numero", n(f.e1)},
          {0, "Nome", "ACME LTDA"},   {0, "Usuario", Value()},    {1, "Operacao", "Saída  "},
          {1, "Qtd", -4.0},           {1, "Documento", "R1"},     {1, "Nome", "MANUTENCAO"},
          {1, "Usuario", "MARIA"},    {2, "Operacao", "Emprést"}, {2, "Qtd", -1.0},
          {2, "Valor", 0.0},          {2, "Numero", n(f.em1)},    {2, "Usuario", "ADMIN"},
          {3, "Numero", n(f.e2)},     {4, "Operacao", "Perda  "}, {4, "Nome", "VENCIDO"},
          {4, "Documento", Value()},  {5, "Numero", n(f.e4)},     {5, "MEM_Custo", 0.0}},
         {},
         {{"Qtd", 12.0}},
         "empates: mesmo material, data e operação (ordem do servidor)"});
    // The returned loan leaves no movement: an entry of 4, one exit of 1 and one loss of 1 give 2,
    // the screwdriver's balance.
    c.push_back({"Movimentação do Material",
                 "CHAVE DE FENDA (empréstimo devolvido)",
                 texto(report::definitionT04_MATE_MovMat, marco().material(f.mChave)),
                 movMat,
                 movTypes,
                 3,
                 {{0, "Numero", n(f.e1)}, {1, "Numero", n(f.s1)}, {2, "Numero", n(f.l1)}},
                 {},
                 {{"Qtd", 2.0}},
                 "empates: mesmo material, data e operação (ordem do servidor)"});
    // FERRAMENTAS gives MARTELO's 6 movements plus the screwdriver's 3, so 9 rows, and quantities
    // of 12 plus 2 give 14.
    c.push_back({"Movimentação do Material por Grupo",
                 "FERRAMENTAS",
                 texto(report::definitionT04_MATE_MovGrp, marco().key(LookupList::Group, f.gFerr)),
                 movGrp,
                 movTypes,
                 9,
                 {{0, "Material", "CHAVE DE FENDA"},
                  {0, "Grupo", "FERRAMENTAS"},
                  {3, "Material", "MARTELO"},
                  {8, "Numero", n(f.e4)}},
                 {},
                 {{"Qtd", 14.0}},
                 "empates: mesmo grupo, material, data e operação (ordem do servidor)"});
    // The group's movements include the deactivated VASSOURA, which comes last by material name.
    c.push_back({"Movimentação do Material por Grupo",
                 "LIMPEZA (material desativado)",
                 texto(report::definitionT04_MATE_MovGrp, marco().key(LookupList::Group, f.gLimp)),
                 movGrp,
                 movTypes,
                 6,
                 {{0, "Numero", n(f.e2)},
                  {1, "Operacao", "Saída  "},
                  {1, "Usuario", "ADMIN"},
                  {3, "Operacao", "Emprést"},
                  {3, "Usuario", "MARIA"},
                  {5, "Material", "VASSOURA"}},
                 {},
                 {{"Qtd", 29.0}},
                 "empates: mesmo grupo, material, data e operação (ordem do servidor)"});

    // Stock cost and inventory.
    const Cols custo{"T04_Material", "T04_NumMaterial", "T04_Unidade", "T04_CodBarra",  "T06_Grupo",
                     "T04_UltCusto", "qSaldo",          "T04_Total",   "T04_CustoMedio"};
    const Types custoTypes{
        {"qSaldo", F}, {"T04_Total", F}, {"T04_CustoMedio", F}, {"T04_UltCusto", F}};
    // Three rows: PAPEL A4, which has no stock, and the deactivated VASSOURA are not listed.
    c.push_back({"Custo Total do Estoque",
                 "todos os grupos",
                 texto(report::definitionT04_MATE_Custo1, Selection()),
                 custo,
                 custoTypes,
                 3,
                 {{0, "T04_Material", "CHAVE DE FENDA"},
                  {0, "qSaldo", 2.0},
                  {0, "T04_CustoMedio", 2.5},
                  {1, "T04_Material", "MARTELO"},
                  {1, "qSaldo", 13.0},
                  {1, "T04_CustoMedio", 5.66667},
                  {1, "T04_Total", 0.0},
                  {2, "T04_Material", "DETERGENTE"},
                  {2, "qSaldo", 28.0},
                  {2, "T04_CustoMedio", 2.02286},
                  {2, "T04_UltCusto", 2.0}},
                 {},
                 {},
                 "empates: materiais de mesmo nome no mesmo grupo"});
    // FERRAMENTAS holds the screwdriver and MARTELO, whose last cost is 7.0.
    c.push_back(
        {"Custo Total do Estoque",
         "grupo FERRAMENTAS",
         texto(report::definitionT04_MATE_Custo1, Selection().key(LookupList::Group, f.gFerr)),
         custo,
         custoTypes,
         2,
         {{1, "T04_UltCusto", 7.0}}});
    // These flags give the four active materials, PAPEL A4 included.
    c.push_back({"Inventário por Material",
                 "base: ativos com estoque",
                 report::inventoryMaterialsSql(false, false).toStdString(),
                 inventario,
                 inventarioTypes,
                 4,
                 {{0, "T04_Material", "CHAVE DE FENDA"},
                  {0, "MEM_Saldo", 0.0},
                  {3, "T04_Material", "PAPEL A4"}},
                 {},
                 {},
                 "empates: materiais de mesmo nome"});
    // These flags give all five materials, the deactivated VASSOURA too, grouped with PAPEL A4
    // first and then FERRAMENTAS.
    c.push_back({"Inventário por Material",
                 "base: todos, por grupo",
                 report::inventoryMaterialsSql(true, true).toStdString(),
                 inventario,
                 inventarioTypes,
                 5,
                 {{0, "T04_Material", "PAPEL A4"},
                  {1, "T06_Grupo", "FERRAMENTAS"},
                  {4, "T04_Material", "VASSOURA"}},
                 {},
                 {},
                 "empates: materiais de mesmo nome no mesmo grupo"});
    // One row per material, and a material with no entries gives 0. MARTELO has 18 units at 102 /
    // 18 and DETERGENTE 30 at 60.8 / 30. With no ORDER BY, rows are found by material number.
    c.push_back({"Inventário por Material",
                 "entradas até 31/03",
                 report::inventoryEntriesSql(QDate(2026, 3, 31)).toStdString(),
                 {"T04_NumMaterial", "MEM_Qtd", "MEM_Custo"},
                 {{"T04_NumMaterial", I}, {"MEM_Qtd", F}, {"MEM_Custo", F}},
                 5,
                 {},
                 {{"T04_NumMaterial", n(f.mMartelo), "MEM_Qtd", 18.0},
                  {"T04_NumMaterial", n(f.mMartelo), "MEM_Custo", 5.66667},
                  {"T04_NumMaterial", n(f.mChave), "MEM_Qtd", 4.0},
                  {"T04_NumMaterial", n(f.mChave), "MEM_Custo", 2.5},
                  {"T04_NumMaterial", n(f.mDeterg), "MEM_Qtd", 30.0},
                  {"T04_NumMaterial", n(f.mDeterg), "MEM_Custo", 2.02667},
                  {"T04_NumMaterial", n(f.mVassoura), "MEM_Qtd", 8.0},
                  {"T04_NumMaterial", n(f.mPapel), "MEM_Qtd", 0.0},
                  {"T04_NumMaterial", n(f.mPapel), "MEM_Custo", 0.0}},
                 {},
                 "sem ORDER BY: ordem do servidor"});
    // A day earlier, e4's 3 units of MARTELO on the 31st drop out, leaving 15 units for 81, 5.4
    // each. VASSOURA has no units yet.
    c.push_back({"Inventário por Material",
                 "entradas até 30/03",
                 report::inventoryEntriesSql(QDate(2026, 3, 30)).toStdString(),
                 {"T04_NumMaterial", "MEM_Qtd", "MEM_Custo"},
                 {},
                 5,
                 {},
                 {{"T04_NumMaterial", n(f.mMartelo), "MEM_Qtd", 15.0},
                  {"T04_NumMaterial", n(f.mMartelo), "MEM_Custo", 5.4},
                  {"T04_NumMaterial", n(f.mVassoura), "MEM_Qtd", 0.0}},
                 {},
                 "sem ORDER BY: ordem do servidor"});
    // Exits and losses of the screwdriver are both -1: the union keeps the two equal rows.
    c.push_back({"Inventário por Material",
                 "saídas e perdas até 31/03",
                 report::inventoryExitsSql(QDate(2026, 3, 31)).toStdString(),
                 {"T04_NumMaterial", "MEM_Qtd"},
                 {{"T04_NumMaterial", I}, {"MEM_Qtd", F}},
                 6,
                 {},
                 {{"T04_NumMaterial", n(f.mDeterg), "MEM_Qtd", -5.0}},
                 {{"MEM_Qtd", -14.0}},
                 "sem ORDER BY: ordem do servidor"});

    // Labels.
    const Cols etiqueta{"T04_Material", "T04_NumMaterial"};
    // The lowest and highest of the five material numbers, so the range spans every material.
    const std::int64_t first = std::min({f.mMartelo, f.mChave, f.mDeterg, f.mVassoura, f.mPapel});
    const std::int64_t last = std::max({f.mMartelo, f.mChave, f.mDeterg, f.mVassoura, f.mPapel});
    // The range spans five numbers, but only four rows come back.
    c.push_back({"Etiqueta com Código de Barras",
                 "todos os números",
                 report::labelsSql(int(first), int(last)).toStdString(),
                 etiqueta,
                 {{"T04_NumMaterial", I}},
                 4,
                 {},
                 {{"T04_NumMaterial", n(f.mPapel), "T04_Material", "PAPEL A4"}}});
    // A start number above the end gives no rows.
    c.push_back({"Etiqueta com Código de Barras",
                 "inicial acima da final",
                 report::labelsSql(int(last), int(first)).toStdString(),
                 etiqueta,
                 {},
                 0});

    // Monthly charts, first half of 2026.
    c.push_back({"Gráfico Entradas x Saídas x Perdas",
                 "entradas",
                 grafico(report::definitionT04_MATE_Grafic, 0, 1, 2026),
                 {"MEM_Tot", "MEM_Ano", "MEM_Mes"},
                 grafTypes,
                 2,
                 {{0, "MEM_Ano", n(2026)},
                  {0, "MEM_Mes", n(3)},
                  {0, "MEM_Tot", 196.8},
                  {1, "MEM_Mes", n(4)},
                  {1, "MEM_Tot", 10.0}},
                 {},
                 {},
                 "GROUP BY sem ORDER BY: o servidor ordena pelos agrupamentos"});
    // The second argument chooses the movement, and 1 gives exits: March's 32.45.
    c.push_back({"Gráfico Entradas x Saídas x Perdas",
                 "saídas",
                 grafico(report::definitionT04_MATE_Grafic, 1, 1, 2026),
                 {"MEM_Tot", "MEM_Ano", "MEM_Mes"},
                 grafTypes,
                 1,
                 {{0, "MEM_Mes", n(3)}, {0, "MEM_Tot", 32.45}}});
    // 2 gives losses: 11.5, the total of the losses list.
    c.push_back({"Gráfico Entradas x Saídas x Perdas",
                 "perdas",
                 grafico(report::definitionT04_MATE_Grafic, 2, 1, 2026),
                 {"MEM_Tot", "MEM_Ano", "MEM_Mes"},
                 grafTypes,
                 1,
                 {{0, "MEM_Tot", 11.5}}});
    // Purchase cost per month covers March and April, with 10.0 in April.
    c.push_back({"Gráfico do Custo das Compras",
                 "1º semestre",
                 grafico(report::definitionT12_ENTR_Grafic, 0, 1, 2026),
                 {"MEM_Tot", "MEM_Ano", "MEM_Mes"},
                 grafTypes,
                 2,
                 {{0, "MEM_Mes", n(3)}, {1, "MEM_Mes", n(4)}, {1, "MEM_Tot", 10.0}},
                 {},
                 {},
                 "GROUP BY sem ORDER BY: o servidor ordena pelos agrupamentos"});
    // The second half of 2026 holds no entries.
    c.push_back({"Gráfico do Custo das Compras",
                 "2º semestre",
                 grafico(report::definitionT12_ENTR_Grafic, 0, 2, 2026),
                 {"MEM_Tot", "MEM_Ano", "MEM_Mes"},
                 {},
                 0});
    // The losses chart by quantity shows 4 units in March.
    c.push_back({"Gráfico das Perdas",
                 "pela quantidade",
                 grafico(report::definitionT18_PERD_Grafic, 0, 1, 2026, false),
                 {"MEM_Qtd", "MEM_Ano", "MEM_Mes"},
                 grafTypes,
                 1,
                 {{0, "MEM_Qtd", 4.0}, {0, "MEM_Mes", n(3)}}});
    // Counted by value, the same losses give 11.5.
    c.push_back({"Gráfico das Perdas",
                 "pelo valor",
                 grafico(report::definitionT18_PERD_Grafic, 0, 1, 2026, true),
                 {"MEM_Qtd", "MEM_Ano", "MEM_Mes"},
                 grafTypes,
                 1,
                 {{0, "MEM_Qtd", 11.5}}});

    // Change log.
    c.push_back(
        {"Relatório do Registro de Logs",
         "MARIA, todas as tabelas",
         texto(report::definitionT98_LOGS_Relat1, ultimos90().key(LookupList::User, f.maria)),
         logs,
         logTypes,
         2,
         {{0, "T98_Tabela", "Empréstimo"},
          {0, "T98_Chave", n(f.em2)},
          {0, "T01_Usuario", "MARIA"},
          {1, "T98_Tabela", "Saída"},
          {1, "T98_Chave", n(f.s1)}},
         {},
         {},
         "empates: mesma tabela no mesmo segundo"});
    // Restricted to the Saída table, MARIA's log keeps only s1.
    c.push_back(
        {"Relatório do Registro de Logs",
         "MARIA, tabela Saída",
         texto(report::definitionT98_LOGS_Relat1,
               ultimos90().key(LookupList::User, f.maria).digitado("ComboBoxTabela", "Saída")),
         logs,
         logTypes,
         1,
         {{0, "T98_Chave", n(f.s1)}}});
    // User 1 with table Perda gives four rows, one of them for l3.
    c.push_back({"Relatório do Registro de Logs",
                 "ADMIN, tabela Perda",
                 texto(report::definitionT98_LOGS_Relat1,
                       ultimos90().key(LookupList::User, 1).digitado("ComboBoxTabela", "Perda")),
                 logs,
                 logTypes,
                 4,
                 {},
                 {{"T98_Chave", n(f.l3), "T98_Tabela", "Perda"}},
                 {},
                 "empates: mesma tabela no mesmo segundo"});
    // A table label containing a quote reaches the text as typed and matches nothing.
    c.push_back(
        {"Relatório do Registro de Logs",
         "rótulo com aspa",
         texto(report::definitionT98_LOGS_Relat1,
               ultimos90().key(LookupList::User, f.maria).digitado("ComboBoxTabela", "D'água")),
         logs,
         {},
         0});
    // JOAO has no log in the last 90 days; his entries lie in February.
    c.push_back(
        {"Relatório do Registro de Logs",
         "JOAO, nada no período",
         texto(report::definitionT98_LOGS_Relat1, ultimos90().key(LookupList::User, f.joao)),
         logs,
         {},
         0});
    // February: from its first moment up to and including the first moment of 1 March.
    c.push_back(
        {"Relatório do Registro de Logs",
         "limites do período (JOAO, fevereiro)",
         texto(report::definitionT98_LOGS_Relat1, Selection()
                                                      .period(QDate(2026, 2, 1), QDate(2026, 2, 28))
                                                      .key(LookupList::User, f.joao)
                                                      .digitado("ComboBoxTabela", "Grupo")),
         logs,
         logTypes,
         3,
         {{0, "T98_Chave", n(2)},
          {0, "T98_Data", proto::DateTime{day(1, 2), 0, 0, 0}},
          {1, "T98_Chave", n(3)},
          {2, "T98_Chave", n(4)},
          {2, "T98_Data", proto::DateTime{day(1, 3), 0, 0, 0}}}});
    // A period from 200 to 100 days ago holds nothing of MARIA's.
    c.push_back({"Relatório do Registro de Logs",
                 "período passado",
                 texto(report::definitionT98_LOGS_Relat1,
                       Selection()
                           .period(hoje.addDays(-200), hoje.addDays(-100))
                           .key(LookupList::User, f.maria)),
                 logs,
                 {},
                 0});
    return c;
}

KTEST_GUILESS_MAIN(TestReportSql)
#include "tst_reportsql.moc"
