/*
 * Answers the read requests for movement documents: the browse lists, one document's items, two
 * printouts and a material's average cost. Each handler maps the request code to a Kind from
 * documentkinds and to the SQL pieces kept here, then builds one select by joining fixed table and
 * column names. Client values enter the query only as bound parameters. Deleted headers and items
 * drop out because their Exclusao columns must be null.
 */
#include "server/tables/documentlists.h"
#include "protocol/tablecodes.h"
#include "server/tables/documentkinds.h"
#include "server/tables/registers.h"
#include "server/tables/stock.h"
#include "server/textparsing.h"
#include <optional>

namespace srv {

using namespace doc;

namespace {

// Columns in the order the browse, edit and conversion screens read them.
struct ListDef {
    int flag;
    // The from clauses use Left Join, so a document whose supplier, employee or cost centre row is
    // missing still appears, with a null name.
    const char *select;
    const char *from;
    // Each column here gets its own bound copy of the prefix.
    std::vector<std::string> initials; // names the filter text matches by their beginning
    // Set only for the losses and loans lists, which join their items and return one row per item.
    // Null means no item test is added.
    const char *itemLive;              // the item deletion test of the per-item lists
    const char *order;
};

// Built once on the first call; queryList matches a request against the flag field.
const std::vector<ListDef> &listDefs()
{
    static const std::vector<ListDef> defs = {
        {proto::FlagListaPedidos,
         "T10_NumPedido, T10_NumFornec, T10_Data, T10_Obs1, T10_Obs2, T10_NumUsuario,"
         " T08_Fornecedor",
         "T10_PEDID1 Left Join T08_FORNEC On T08_NumFornec = T10_NumFornec",
         {"T08_Fornecedor"},
         nullptr,
         "T10_NumPedido"},
        {proto::FlagListaEntradas,
         "T12_NumEntrada, T12_NumFornec, T12_Data, T12_NF, T12_Obs1, T12_Obs2, T12_NumPedido,"
         " T12_NumUsuario, T08_Fornecedor",
         "T12_ENTRA1 Left Join T08_FORNEC On T08_NumFornec = T12_NumFornec",
         {"T08_Fornecedor"},
         nullptr,
         "T12_NumEntrada"},
        {proto::FlagListaRequisicoes,
         "T14_NumRequis, T14_NumUsuario, T14_Data, T14_Obs1, T14_Obs2, T14_NumFunc,"
         " T22_Funcionario, T01_Usuario",
         "T14_REQUI1 Left Join T22_FUNCIO On T22_NumFunc = T14_NumFunc"
         " Left Join T01_USUARI On T01_NumUsuario = T14_NumUsuario",
         {"T22_Funcionario", "T01_Usuario"},
         nullptr,
         "T14_NumRequis"},
        {proto::FlagListaSaidas,
         "T16_NumSaida, T16_NumCC, T16_NumUsuario, T16_NumRequis, T16_Data, T16_NF, T16_Obs1,"
         " T16_Obs2, T16_NumFunc, T07_CentroCusto",
         "T16_SAIDA1 Left Join T07_CENCUS On T07_NumCC = T16_NumCC",
         {"T07_CentroCusto"},
         nullptr,
         "T16_NumSaida"},
        {proto::FlagListaPerdas,
         "T18_NumPerda, T18_Obs1, T18_Obs2, T18_Data, T18_NumUsuario, T19_NumMaterial,"
         " T04_Material, T19_Qtd, T19_Valor, T19_Total",
         "T18_PERDA1 Join T19_PERDA2 On T19_NumPerda = T18_NumPerda"
         " Left Join T04_MATERI On T04_NumMaterial = T19_NumMaterial",
         {"T04_Material"},
         "T19_Exclusao",
         "T18_NumPerda, T19_SeqPerda"},
        {proto::FlagListaEmprestimos,
         "T20_NumEmprest, T20_Obs1, T20_Obs2, T20_Data, T20_NumUsuario, T20_NumFunc,"
         " T22_Funcionario, T21_NumMaterial, T04_Material, T21_Qtd, T21_Devolucao",
         "T20_EMPRE1 Join T21_EMPRE2 On T21_NumEmprest = T20_NumEmprest"
         " Left Join T04_MATERI On T04_NumMaterial = T21_NumMaterial"
         " Left Join T22_FUNCIO On T22_NumFunc = T20_NumFunc",
         {"T04_Material"},
         "T21_Exclusao",
         "T20_NumEmprest, T21_Sequencial"},
    };
    return defs;
}

// Items of one document as its edit screen, printout and conversion read them.
const char *itemColumns(int itemsFlag)
{
    // Entries, exits, losses and loans alias the material column as T04_NumMaterial, while orders
    // and requisitions keep their own names. The default branch answers any code not matched
    // above, and queryItems passes a code only after kindByItemsFlag has accepted it.
    switch (itemsFlag) {
    case proto::FlagItensPedido:
        return "T11_NumMaterial, T04_Material, T11_Qtd, T11_Valor, T11_Total";
    case proto::FlagItensEntrada:
        return "T13_NumMaterial as T04_NumMaterial, T04_Material, T13_Qtd, T13_Valor, T13_Total";
    case proto::FlagItensRequisicao:
        return "T15_NumMaterial, T04_Material, T15_Qtd, T04_UltCusto";
    case proto::FlagItensSaida:
        return "T17_NumMaterial as T04_NumMaterial, T04_Material, T17_Qtd, T17_Valor";
    case proto::FlagItensPerda:
        return "T19_NumMaterial as T04_NumMaterial, T04_Material, T19_Qtd, T19_Valor";
    default:
        return "T21_NumMaterial as T04_NumMaterial, T04_Material, T21_Qtd, T21_Devolucao";
    }
}

} // namespace

proto::Dataset queryList(Session &s, const QueryArgs &a)
{
    // The code must match both a Kind and a ListDef. The loop keeps the last ListDef that matches.
    const Kind *k = kindByListFlag(a.flag);
    const ListDef *def = nullptr;
    for (const ListDef &d : listDefs())
        if (d.flag == a.flag)
            def = &d;
    if (!k || !def)
        throw Refusal("Código de lista desconhecido: " + std::to_string(a.flag) + ".");

    std::string sql = std::string("Select ") + def->select + " From " + def->from + " Where " +
                      k->headCol("Exclusao") + " is Null";
    if (def->itemLive)
        sql += std::string(" and ") + def->itemLive + " is Null";
    Binds binds;
    // When digitsKey reads the filter as a number, the dates and the name filter are ignored.
    if (auto n = digitsKey(a.filtro)) {
        // A document asked for by its number is found whatever the period: the browse
        // screens re-read an edited row this way.
        sql += " and " + k->key + " = ?";
        binds.push_back(iv(*n));
    } else {
        // Either bound may be absent, and both are inclusive.
        if (a.data1.valid()) {
            sql += " and " + k->headCol("Data") + " >= ?";
            binds.push_back(a.data1);
        }
        if (a.data2.valid()) {
            sql += " and " + k->headCol("Data") + " <= ?";
            binds.push_back(a.data2);
        }
        // For requisitions with "jo", this gives "(Upper(T22_Funcionario) Like Upper(?) Escape '\'
        // or Upper(T01_Usuario) Like Upper(?) Escape '\')" with two binds. The parentheses keep
        // the or from escaping the earlier "and" tests.
        std::string t = trimmedWhitespace(a.filtro);
        if (!t.empty()) {
            // Initials as typed, in either letter case.
            std::string any;
            for (const std::string &col : def->initials) {
                any += std::string(any.empty() ? "" : " or ") + "Upper(" + col +
                       ") Like Upper(?) Escape '\\'";
                binds.push_back(reg::likePrefix(t));
            }
            sql += " and (" + any + ")";
        }
    }
    sql += std::string(" Order by ") + def->order;
    return s.db.query(sql, binds);
}

proto::Dataset queryItems(Session &s, const QueryArgs &a)
{
    const Kind *k = kindByItemsFlag(a.flag);
    if (!k)
        throw Refusal("Código de itens desconhecido: " + std::to_string(a.flag) + ".");
    // A filter digitsKey does not read as a number asks for document 0.
    long long numero = digitsKey(a.filtro).value_or(0);
    // The header's deletion test sits in the On clause, so items of a deleted header return
    // nothing. T04 is a Left Join, so an item whose material row is missing is still listed, with
    // a null name.
    std::string sql =
        std::string("Select ") + itemColumns(a.flag) + " From " + k->items + " Join " + k->header +
        " On " + k->key + " = " + k->itemKey() + " and " + k->headCol("Exclusao") + " is Null" +
        " Left Join T04_MATERI On T04_NumMaterial = " + k->itemCol("NumMaterial") + " Where " +
        k->itemKey() + " = ? and " + k->itemCol("Exclusao") + " is Null Order by " + k->seq;
    return s.db.query(sql, {iv(numero)});
}

proto::Dataset queryPrintout(Session &s, const QueryArgs &a)
{
    long long numero = digitsKey(a.filtro).value_or(0);
    // The requisitions code gets the requisition printout, and any other code gets the loss
    // printout. Both inner-join T04, which drops items without a material row, and both sort by
    // material name rather than by item sequence.
    if (a.flag == proto::FlagRequisicoes)
        return s.db.query(
            "Select T14_NumRequis, T14_Data, T14_Obs1, T14_Obs2, T14_NumFunc, T22_Funcionario,"
            " T15_NumMaterial, T04_Material, T04_Unidade, T15_Qtd"
            " From T14_REQUI1 Join T15_REQUI2 On T15_NumRequis = T14_NumRequis"
            " Join T04_MATERI On T04_NumMaterial = T15_NumMaterial"
            " Left Join T22_FUNCIO On T22_NumFunc = T14_NumFunc"
            " Where T14_Exclusao is Null and T15_Exclusao is Null and T14_NumRequis = ?"
            " Order by T04_Material",
            {iv(numero)});
    return s.db.query(
        "Select T18_NumPerda, T18_Data, T18_Obs1, T18_Obs2, T04_NumMaterial, T04_Material,"
        " T04_Unidade, T19_Qtd, T19_Valor, T19_Total"
        " From T18_PERDA1 Join T19_PERDA2 On T19_NumPerda = T18_NumPerda"
        " Join T04_MATERI On T04_NumMaterial = T19_NumMaterial"
        " Where T18_Exclusao is Null and T19_Exclusao is Null and T18_NumPerda = ?"
        " Order by T04_Material",
        {iv(numero)});
}

// The answer always has the single qCustoMedio field. It has no row when the filter is not a
// number, and one row otherwise. data1, when valid, is passed as the cutoff date.
proto::Dataset queryAverageCost(Session &s, const QueryArgs &a)
{
    proto::Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("qCustoMedio", proto::FieldType::Float);
    auto material = digitsKey(a.filtro);
    if (!material)
        return ds;
    std::optional<proto::Date> ate;
    if (a.data1.valid())
        ate = a.data1;
    ds.rows.push_back({proto::Value(custoMedio(s.db, *material, ate))});
    return ds;
}

} // namespace srv
