/*
 * Describes the six movement documents once and derives from that description the tables and
 * indexes that store them. makeKinds fills one Kind per document with its codes, table and column
 * names, refusal texts and stock movement. kinds keeps that list in a function-local static, so
 * the pointers the kindBy lookups return stay valid for the whole program. documentTables turns
 * each Kind into a header table and an item table, each with its indexes.
 */
#include "server/tables/documentkinds.h"
#include "protocol/notafiscal.h"

namespace srv::doc {

namespace {

// In these helpers, the strings after the name are the SQL declared type and the default. intCol,
// dateCol and stampCol have no default and both flags false. zeroCol, numCol and textCol default
// to 0 or '' and set the first flag.
ColumnDef keyCol(const std::string &n)
{
    return {n, "INTEGER", "", true, true};
}
ColumnDef intCol(const std::string &n)
{
    return {n, "INTEGER", "", false, false};
}
ColumnDef zeroCol(const std::string &n)
{
    return {n, "INTEGER", "0", true, false};
}
ColumnDef numCol(const std::string &n)
{
    return {n, "DOUBLE", "0", true, false};
}
// textCol("T10_Obs1", 60) declares "VARCHAR(60)" with default ''.
ColumnDef textCol(const std::string &n, int size)
{
    return {n, "VARCHAR(" + std::to_string(size) + ")", "''", true, false};
}
ColumnDef dateCol(const std::string &n)
{
    return {n, "DATE", "", false, false};
}
ColumnDef stampCol(const std::string &n)
{
    return {n, "TIMESTAMP", "", false, false};
}

// The helper takes the header column, so one definition serves both orders and entries.
Party fornecedor(const std::string &column)
{
    return {column,
            "T08_FORNEC",
            "T08_NumFornec",
            "T08_Exclusao",
            "O fornecedor precisa ser informado.",
            "Fornecedor não encontrado: pode ter sido excluído."};
}
Party funcionario(const std::string &column)
{
    return {column,
            "T22_FUNCIO",
            "T22_NumFunc",
            "",
            "O nome do funcionário precisa ser informado.",
            "Funcionário não encontrado: pode ter sido excluído."};
}
Party costCentre(const std::string &column)
{
    return {column,
            "T07_CENCUS",
            "T07_NumCC",
            "",
            "O nome do centro de custo precisa ser informado.",
            "Centro de custo não encontrado: pode ter sido excluído."};
}

// Kind is filled positionally in the order its fields are declared, so adding a field before
// parties shifts every entry below. uniqueDocument comes last and has a default, which is why
// these lists can leave it out.
std::vector<Kind> makeKinds()
{
    std::vector<Kind> k;
    // Orders: items carry both value and total, no stock moves, and there is no source document.
    k.push_back({10,
                 60,
                 70,
                 "T10_PEDID1",
                 "T11_PEDID2",
                 "T10_NumPedido",
                 "T10",
                 "T11",
                 "T11_SeqPedido",
                 true,
                 true,
                 false,
                 Movement::None,
                 "Pedido",
                 "Pedido de compra não encontrado.",
                 "É necessário informar pelo menos um item para gravar o pedido.",
                 "Este item já foi incluído neste pedido.",
                 {intCol("T10_NumFornec"), dateCol("T10_Data"), textCol("T10_Obs1", 60),
                  textCol("T10_Obs2", 60)},
                 std::nullopt,
                 {fornecedor("T10_NumFornec")}});
    // Entries: made from an order. The conversion column holds null when there is no order
    // (nullWhenNone), and the entry may not take stock below zero.
    k.push_back(
        {12,
         62,
         72,
         "T12_ENTRA1",
         "T13_ENTRA2",
         "T12_NumEntrada",
         "T12",
         "T13",
         "T13_SeqEntrada",
         true,
         true,
         false,
         Movement::In,
         "Entrada",
         "Nota de entrada não encontrada.",
         "É necessário informar pelo menos um item para gravar a entrada de materiais.",
         "Este item já foi incluído nesta nota de entrada.",
         {intCol("T12_NumFornec"), dateCol("T12_Data"), textCol("T12_NF", 10),
          textCol("T12_Obs1", 60), textCol("T12_Obs2", 60)},
         Conversion{"T12_NumPedido", "T10_PEDID1", "T10_NumPedido", "T10_VirouEntrada",
                    "T10_Exclusao", "Este pedido de compra já foi convertido em entrada.",
                    "Pedido de compra não encontrado: foi excluído ou não existe.", true, false},
         {fornecedor("T12_NumFornec")}});
    // Set after push_back because the braced list ends at parties. Only entries get the rule that
    // a supplier's document number may appear once.
    k.back().uniqueDocument = UniqueDocument{proto::UniqueInvoiceColumn, "T12_NF", "T12_NumFornec"};
    // Requisitions: items have no value and no total, so their item list reads T04_UltCusto
    // instead.
    k.push_back({14,
                 64,
                 74,
                 "T14_REQUI1",
                 "T15_REQUI2",
                 "T14_NumRequis",
                 "T14",
                 "T15",
                 "T15_SeqRequis",
                 false,
                 false,
                 false,
                 Movement::None,
                 "Requisição",
                 "Requisição não encontrada.",
                 "É necessário informar pelo menos um item para gravar a requisição.",
                 "Este item já foi incluído nesta requisição.",
                 {dateCol("T14_Data"), textCol("T14_Obs1", 60), textCol("T14_Obs2", 60),
                  intCol("T14_NumFunc")},
                 std::nullopt,
                 {funcionario("T14_NumFunc")}});
    // Exits: made from a requisition. The conversion column defaults to 0, and spendsFreely lets
    // the exit go below zero. Two parties are named: the cost centre and the employee.
    k.push_back({16,
                 66,
                 76,
                 "T16_SAIDA1",
                 "T17_SAIDA2",
                 "T16_NumSaida",
                 "T16",
                 "T17",
                 "T17_SeqSaida",
                 true,
                 true,
                 false,
                 Movement::Out,
                 "Saída",
                 "Nota de saída não encontrada.",
                 "É necessário informar pelo menos um item para gravar a nota de saída.",
                 "Este item já foi incluído nesta nota de saída.",
                 {intCol("T16_NumCC"), dateCol("T16_Data"), textCol("T16_NF", 10),
                  textCol("T16_Obs1", 60), textCol("T16_Obs2", 60), intCol("T16_NumFunc")},
                 Conversion{"T16_NumRequis", "T14_REQUI1", "T14_NumRequis", "T14_VirouSaida",
                            "T14_Exclusao", "Esta requisição já foi convertida em saída.",
                            "Requisição não encontrada: foi excluída ou não existe.", false, true},
                 {costCentre("T16_NumCC"), funcionario("T16_NumFunc")}});
    // Losses: no parties, so the header names no register row to check.
    k.push_back({18,
                 68,
                 78,
                 "T18_PERDA1",
                 "T19_PERDA2",
                 "T18_NumPerda",
                 "T18",
                 "T19",
                 "T19_SeqPerda",
                 true,
                 true,
                 false,
                 Movement::Out,
                 "Perda",
                 "Nota de perda não encontrada.",
                 "É necessário informar pelo menos um item para gravar a perda.",
                 "Este item já foi incluído nesta perda.",
                 {textCol("T18_Obs1", 60), textCol("T18_Obs2", 60), dateCol("T18_Data")},
                 std::nullopt,
                 {}});
    // Loans: isLoan adds T21_Devolucao to the items. The sequence column is named T21_Sequencial
    // because seq is given as a full name, not built from the prefix.
    k.push_back({20,
                 69,
                 79,
                 "T20_EMPRE1",
                 "T21_EMPRE2",
                 "T20_NumEmprest",
                 "T20",
                 "T21",
                 "T21_Sequencial",
                 false,
                 false,
                 true,
                 Movement::Loan,
                 "Empréstimo",
                 "Empréstimo não encontrado.",
                 "É necessário informar pelo menos um item para gravar a nota de empréstimo.",
                 "Este item já foi incluído neste empréstimo.",
                 {textCol("T20_Obs1", 60), textCol("T20_Obs2", 60), dateCol("T20_Data"),
                  intCol("T20_NumFunc")},
                 std::nullopt,
                 {funcionario("T20_NumFunc")}});
    return k;
}

} // namespace

const std::vector<Kind> &kinds()
{
    // A function-local static is built once, on the first call, and C++ makes that first call safe
    // across threads.
    static const std::vector<Kind> all = makeKinds();
    return all;
}

// A linear search over the six kinds. An unknown code gives nullptr, which callers must test.
const Kind *kindBySaveFlag(int flag)
{
    for (const Kind &k : kinds())
        if (k.flag == flag)
            return &k;
    return nullptr;
}

const Kind *kindByListFlag(int flag)
{
    for (const Kind &k : kinds())
        if (k.listFlag == flag)
            return &k;
    return nullptr;
}

const Kind *kindByItemsFlag(int flag)
{
    for (const Kind &k : kinds())
        if (k.itemsFlag == flag)
            return &k;
    return nullptr;
}

std::vector<TableDef> documentTables()
{
    std::vector<TableDef> tables;
    // Each kind adds its header table and then its item table, so the tables come in pairs.
    for (const Kind &k : kinds()) {
        TableDef h;
        h.name = k.header;
        h.columns.push_back(keyCol(k.key));
        for (const ColumnDef &c : k.headerColumns)
            h.columns.push_back(c);
        // The header columns come in this order: key, the client's columns, NumUsuario, the
        // conversion column, the conversion mark, and Exclusao.
        h.columns.push_back(intCol(k.headCol("NumUsuario")));
        if (k.conversion)
            h.columns.push_back(k.conversion->nullWhenNone ? intCol(k.conversion->column)
                                                           : zeroCol(k.conversion->column));
        // The number of the document this one was converted into (null while open).
        if (k.flag == 10)
            h.columns.push_back(intCol("T10_VirouEntrada"));
        if (k.flag == 14)
            h.columns.push_back(intCol("T14_VirouSaida"));
        // Exclusao stays null while the document is live; the lists test it with "is Null".
        h.columns.push_back(stampCol(k.headCol("Exclusao")));
        // For entries this gives index IX_T12_Data on T12_Data.
        h.indexes.push_back({"IX_" + k.headCol("Data"), k.headCol("Data")});
        // For entries this gives IX_T12_NumPedido, which finds the entry made from a given order.
        if (k.conversion)
            h.indexes.push_back({"IX_" + k.conversion->column, k.conversion->column});
        tables.push_back(std::move(h));

        TableDef i;
        i.name = k.items;
        // The item's document column comes from itemKey, e.g. "T13" plus "_NumEntrada" from
        // "T12_NumEntrada". No item column is built with keyCol; rows are found by document and
        // sequence through the _Doc index.
        i.columns.push_back({k.itemKey(), "INTEGER", "", true, false});
        i.columns.push_back({k.seq, "INTEGER", "", true, false});
        i.columns.push_back({k.itemCol("NumMaterial"), "INTEGER", "", true, false});
        i.columns.push_back(numCol(k.itemCol("Qtd")));
        // Requisitions and loans get neither Valor nor Total; loans get T21_Devolucao instead.
        if (k.hasValue)
            i.columns.push_back(numCol(k.itemCol("Valor")));
        if (k.hasTotal)
            i.columns.push_back(numCol(k.itemCol("Total")));
        if (k.isLoan)
            i.columns.push_back(dateCol("T21_Devolucao"));
        i.columns.push_back(stampCol(k.itemCol("Exclusao")));
        i.indexes.push_back({"IX_" + k.items + "_Doc", k.itemKey() + ", " + k.seq});
        // By material, covering what the balances, the average cost and the inventory read,
        // so those never touch the item rows themselves.
        std::string byMaterial = k.itemCol("NumMaterial") + ", " + k.itemCol("Exclusao") +
                                 (k.isLoan ? ", T21_Devolucao" : "") + ", " + k.itemKey() + ", " +
                                 k.itemCol("Qtd") + (k.hasTotal ? ", " + k.itemCol("Total") : "");
        // For entries: "T13_NumMaterial, T13_Exclusao, T13_NumEntrada, T13_Qtd, T13_Total". For
        // loans: "T21_NumMaterial, T21_Exclusao, T21_Devolucao, T21_NumEmprest, T21_Qtd".
        i.indexes.push_back({"IX_" + k.items + "_Material", byMaterial});
        tables.push_back(std::move(i));
    }
    return tables;
}

} // namespace srv::doc
