/*
 * Describes the six movement document types (orders, entries, requisitions, exits, losses, loans)
 * as DocumentDef values. Each gives the protocol flags for saving, listing and loading items, the
 * header and item column names, the lookup parties, editing rules, screen labels and messages,
 * grid columns and validation routine. Each description is a function-local static built on its
 * first call and returned by reference, and byFlag finds one by its save flag. Small helpers build
 * field definitions, lookup parties and grid columns so that all descriptions are written the same
 * way.
 */
#include "client/movements/documentdef.h"

#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/movements/validatedocument.h"
#include "protocol/tablecodes.h"

namespace kdocuments {

namespace {

using F = FieldType;

// Builds one MemFieldDef from a name, a type and a size, with an empty fourth member. The size
// defaults to 0, as the integer, date and float fields use; strings pass 60 or 10.
MemFieldDef field(const char *nome, F tipo, int size = 0)
{
    return {QLatin1String(nome), tipo, size, {}};
}

// Builds the supplier party, parameterised only by the header column it writes. Orders use it with
// T10_NumFornec and entries with T12_NumFornec, sharing the combo name, label, lookup key and
// shown column, required-field message, reload button and hint, the TDM list tables for inserting
// and editing, and the TDM2 reload routine.
PartyDef fornecedor(const char *coluna)
{
    return {
        .field = QLatin1String(coluna),
        .combo = QStringLiteral("frLookupFornec"),
        .label = QStringLiteral("Fornecedor"),
        .key = QStringLiteral("T08_NumFornec"),
        .shown = QStringLiteral("T08_Fornecedor"),
        .message = QStringLiteral("O fornecedor precisa ser informado."),
        .reloadButton = QStringLiteral("BotaoRefreshFornec"),
        .reloadHint = QStringLiteral("Reler lista de fornecedores"),
        .insertList = &TDM::MemFornec_Inc,
        .editList = &TDM::MemFornec_Alt,
        .reload = &TDM2::RefreshFornecedor,
    };
}

// Builds the cost-centre party. When it is a target's first party, the convert screen reads its
// combo name, label, key, shown column, reload button and hint from here, and it fills the combo
// from the insert list, MemCenCusto_Inc.
PartyDef costCentre(const char *coluna)
{
    return {
        .field = QLatin1String(coluna),
        .combo = QStringLiteral("frLookupCenCusto"),
        .label = QStringLiteral("Centro de Custo"),
        .key = QStringLiteral("T07_NumCC"),
        .shown = QStringLiteral("T07_CentroCusto"),
        .message = QStringLiteral("O nome do centro de custo precisa ser informado."),
        .reloadButton = QStringLiteral("BotaoRefreshCenCusto"),
        .reloadHint = QStringLiteral("Reler lista de centros de custo"),
        .insertList = &TDM::MemCenCusto_Inc,
        .editList = &TDM::MemCenCusto_Alt,
        .reload = &TDM2::RefreshCenCusto,
    };
}

// Builds the employee party. Requisitions, exits and loans use it, each with its own header column
// (T14_NumFunc, T16_NumFunc, T20_NumFunc).
PartyDef funcionario(const char *coluna)
{
    return {
        .field = QLatin1String(coluna),
        .combo = QStringLiteral("frLookupFuncionario"),
        .label = QStringLiteral("Funcionário"),
        .key = QStringLiteral("T22_NumFunc"),
        .shown = QStringLiteral("T22_Funcionario"),
        .message = QStringLiteral("O nome do funcionário precisa ser informado."),
        .reloadButton = QStringLiteral("BotaoRefreshFuncionario"),
        .reloadHint = QStringLiteral("Reler lista de funcionários"),
        .insertList = &TDM::MemFuncio_Inc,
        .editList = &TDM::MemFuncio_Alt,
        .reload = &TDM2::RefreshFuncionario,
    };
}

// Builds a grid column whose width defaults to 0. The title is decoded as UTF-8 because several
// titles carry accented letters.
TDBGrid::Column col(const char *c, const char *title, int largura = 0)
{
    return {QLatin1String(c), QString::fromUtf8(title), largura};
}

} // namespace

// Purchase orders, the source of the order-to-entry conversion. The convert screen loads the
// order's items through itemsFlag and binds its notes to T10_Obs1 and T10_Obs2.
const DocumentDef &orders()
{
    // Values are typed and each item carries a total. The fourth action is Convert, with its own
    // action name, hint and caption. The supplier is the only party.
    static const DocumentDef d{
        .flag = proto::FlagPedidos,
        .listFlag = proto::FlagListaPedidos,
        .itemsFlag = proto::FlagItensPedido,
        .screenPrefix = QStringLiteral("FormT10_PEDI"),
        .title = QStringLiteral("Pedidos"),
        .key = QStringLiteral("T10_NumPedido"),
        .dateField = QStringLiteral("T10_Data"),
        .userField = QStringLiteral("T10_NumUsuario"),
        .notes1Field = QStringLiteral("T10_Obs1"),
        .notes2Field = QStringLiteral("T10_Obs2"),
        .materialField = QStringLiteral("T11_NumMaterial"),
        .quantityField = QStringLiteral("T11_Qtd"),
        .valueField = QStringLiteral("T11_Valor"),
        .totalField = QStringLiteral("T11_Total"),
        .headerFields = {field("T10_NumPedido", F::Integer), field("T10_NumFornec", F::Integer),
                         field("T10_Data", F::Date), field("T10_Obs1", F::String, 60),
                         field("T10_Obs2", F::String, 60), field("T10_NumUsuario", F::Integer)},
        .items = {field("T11_NumMaterial", F::Integer), field("T04_Material", F::String, 60),
                  field("T11_Qtd", F::Float), field("T11_Valor", F::Float),
                  field("T11_Total", F::Float)},
        .parties = {fornecedor("T10_NumFornec")},
        .value = DocumentDef::ValueMode::Typed,
        .fourth = DocumentDef::FourthAction::Convert,
        .actionPrefix = QStringLiteral("MOV_Pedidos_"),
        .printAction = QStringLiteral("Rel5_NotaPedido"),
        .convertAction = QStringLiteral("MOV_Pedidos_Conv"),
        .size = QSize(860, 600),
        .filterLabel =
            QStringLiteral("e as iniciais do fornecedor ou o número do pedido (opcional)"),
        .dateLabel = QStringLiteral("Data do Pedido"),
        .notesLabel = QStringLiteral("Observações do pedido de compra"),
        .numberLabel = QStringLiteral("Pedido"),
        .addHint = QStringLiteral("Inclui o item informado no pedido atual."),
        .printHint = QStringLiteral("Imprime a nota de pedido."),
        .convertHint = QStringLiteral("Converte Pedido em Entrada"),
        .convertText = QStringLiteral("Converte"),
        .noItemsMsg =
            QStringLiteral("É necessário informar pelo menos um item para gravar o pedido."),
        .duplicateMsg = QStringLiteral("Este item já foi incluído neste pedido."),
        .deleteItemMsg = QStringLiteral("Confirma a exclusão do item desse pedido ?"),
        .deleteBeforeMsg = QStringLiteral("Confirma a exclusão da nota de pedido número "),
        .deleteAfterMsg = QStringLiteral(" ?"),
        .ownerEditMsg = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou este pedido poderá alterá-lo."),
        .ownerDeleteMsg = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou este pedido poderá excluí-lo."),
        .listColumns = {col("T10_NumPedido", "Número"), col("T10_Data", "Data"),
                        col("T08_Fornecedor", "Nome do Fornecedor")},
        .itemColumns = {col("T11_NumMaterial", "Número"), col("T04_Material", "Material"),
                        col("T11_Qtd", "Qtd."), col("T11_Valor", "Valor"),
                        col("T11_Total", "Total")},
        .validate = &FuncTAB_PEDIDO::ValidaPedido,
    };
    // The static lives until the program ends, so references kept by screens and ConversionDef
    // stay valid.
    return d;
}

// Material entries, the target of the order conversion. The header includes T12_NumPedido, which
// the conversion fills with the order number. The document number T12_NF is required and sized 10,
// matching the 10-character limit of the convert screen's document field.
const DocumentDef &entries()
{
    // The item material column is T04_NumMaterial, whereas orders use T11_NumMaterial; this is why
    // ConversionDef names source and target columns separately. T13_Total exists here but is left
    // out of the items built by the convert screen. Entries define no fourth action or conversion
    // names.
    static const DocumentDef d{
        .flag = proto::FlagEntradas,
        .listFlag = proto::FlagListaEntradas,
        .itemsFlag = proto::FlagItensEntrada,
        .screenPrefix = QStringLiteral("FormT12_ENTR"),
        .title = QStringLiteral("Entradas"),
        .key = QStringLiteral("T12_NumEntrada"),
        .dateField = QStringLiteral("T12_Data"),
        .userField = QStringLiteral("T12_NumUsuario"),
        .notes1Field = QStringLiteral("T12_Obs1"),
        .notes2Field = QStringLiteral("T12_Obs2"),
        .documentField = QStringLiteral("T12_NF"),
        .documentRequired = true,
        .materialField = QStringLiteral("T04_NumMaterial"),
        .quantityField = QStringLiteral("T13_Qtd"),
        .valueField = QStringLiteral("T13_Valor"),
        .totalField = QStringLiteral("T13_Total"),
        .headerFields = {field("T12_NumEntrada", F::Integer), field("T12_NumFornec", F::Integer),
                         field("T12_Data", F::Date), field("T12_NF", F::String, 10),
                         field("T12_Obs1", F::String, 60), field("T12_Obs2", F::String, 60),
                         field("T12_NumPedido", F::Integer), field("T12_NumUsuario", F::Integer)},
        .items = {field("T04_NumMaterial", F::Integer), field("T04_Material", F::String, 60),
                  field("T13_Qtd", F::Float), field("T13_Valor", F::Float),
                  field("T13_Total", F::Float)},
        .parties = {fornecedor("T12_NumFornec")},
        .value = DocumentDef::ValueMode::Typed,
        .actionPrefix = QStringLiteral("MOV_Entradas_"),
        .printAction = QStringLiteral("Rel5_NotaEntrada"),
        .size = QSize(860, 600),
        .filterLabel =
            QStringLiteral("e as iniciais do fornecedor ou o número da entrada (opcional)"),
        .dateLabel = QStringLiteral("Data"),
        .documentLabel = QStringLiteral("Documento"),
        .notesLabel = QStringLiteral("Observações da nota de entrada"),
        .numberLabel = QStringLiteral("Entrada"),
        .addHint = QStringLiteral("Inclui o item informado na entrada atual."),
        .printHint = QStringLiteral("Imprime a nota de entrada."),
        .noItemsMsg = QStringLiteral(
            "É necessário informar pelo menos um item para gravar a entrada de materiais."),
        .duplicateMsg = QStringLiteral("Este item já foi incluído nesta nota de entrada."),
        .deleteItemMsg = QStringLiteral("Confirma a exclusão do item dessa entrada ?"),
        .deleteBeforeMsg = QStringLiteral("Confirma a exclusão da nota de entrada número "),
        .deleteAfterMsg = QStringLiteral("\rcom todos os seus itens ?"),
        .ownerEditMsg = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta entrada poderá alterá-la."),
        .ownerDeleteMsg = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta entrada poderá excluí-la."),
        .listColumns = {col("T12_NumEntrada", "Número"), col("T12_Data", "Data"),
                        col("T12_NF", "Documento"), col("T08_Fornecedor", "Nome do Fornecedor")},
        .itemColumns = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                        col("T13_Qtd", "Qtd."), col("T13_Valor", "Valor"),
                        col("T13_Total", "Total")},
        .validate = &FuncTAB_ENTRAD::ValidaEntrada,
    };
    return d;
}

// Requisitions, the source of the requisition-to-exit conversion. They define no value, document
// or total columns, so their items grid shows only number, material and quantity.
const DocumentDef &requisitions()
{
    // The header keeps the user and the employee, and the exit conversion copies both into the new
    // exit. The only party is the employee. Editing focuses the party, and reloadEmptyParty is
    // off.
    static const DocumentDef d{
        .flag = proto::FlagRequisicoes,
        .listFlag = proto::FlagListaRequisicoes,
        .itemsFlag = proto::FlagItensRequisicao,
        .screenPrefix = QStringLiteral("FormT14_REQU"),
        .title = QStringLiteral("Requisições"),
        .key = QStringLiteral("T14_NumRequis"),
        .dateField = QStringLiteral("T14_Data"),
        .userField = QStringLiteral("T14_NumUsuario"),
        .notes1Field = QStringLiteral("T14_Obs1"),
        .notes2Field = QStringLiteral("T14_Obs2"),
        .materialField = QStringLiteral("T15_NumMaterial"),
        .quantityField = QStringLiteral("T15_Qtd"),
        .headerFields = {field("T14_NumRequis", F::Integer), field("T14_NumUsuario", F::Integer),
                         field("T14_Data", F::Date), field("T14_Obs1", F::String, 60),
                         field("T14_Obs2", F::String, 60), field("T14_NumFunc", F::Integer)},
        .items = {field("T15_NumMaterial", F::Integer), field("T04_Material", F::String, 60),
                  field("T15_Qtd", F::Float)},
        .parties = {funcionario("T14_NumFunc")},
        .editFocus = DocumentDef::EditFocus::Party,
        .reloadEmptyParty = false,
        .fourth = DocumentDef::FourthAction::Convert,
        .actionPrefix = QStringLiteral("MOV_Requisicoes_"),
        .printAction = QStringLiteral("Rel5_NotaRequis"),
        .convertAction = QStringLiteral("MOV_Requisicoes_Conv"),
        .size = QSize(860, 600),
        .filterLabel =
            QStringLiteral("e as iniciais do usuário ou o número da requisição (opcional)"),
        .dateLabel = QStringLiteral("Data da Requisição"),
        .notesLabel = QStringLiteral("Observações da requisição"),
        .numberLabel = QStringLiteral("Requisição"),
        .addHint = QStringLiteral("Inclui o item informado na requisição atual."),
        .printHint = QStringLiteral("Imprime a nota de requisição."),
        .convertHint = QStringLiteral("Converte Requisição em Saída"),
        .convertText = QStringLiteral("Converte"),
        .noItemsMsg =
            QStringLiteral("É necessário informar pelo menos um item para gravar a requisição."),
        .duplicateMsg = QStringLiteral("Este item já foi incluído nesta requisição."),
        .deleteItemMsg = QStringLiteral("Confirma a exclusão do item dessa requisição ?"),
        .deleteBeforeMsg = QStringLiteral("Confirma a exclusão da nota de requisição número "),
        .deleteAfterMsg = QStringLiteral(" ?"),
        .ownerEditMsg = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta requisição poderá alterá-la."),
        .ownerDeleteMsg = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta requisição poderá excluí-la."),
        .listColumns = {col("T14_NumRequis", "Número"), col("T14_Data", "Data"),
                        col("T22_Funcionario", "Nome do Funcionário Requisitante")},
        .itemColumns = {col("T15_NumMaterial", "Número"), col("T04_Material", "Material"),
                        col("T15_Qtd", "Qtd.")},
        .validate = &FuncTAB_REQUIS::ValidaRequisicao,
    };
    return d;
}

// Material exits, the target of the requisition conversion. The parties are listed as cost centre
// then employee, and the convert screen takes the first one as its cost-centre combo. The header
// carries T16_NumRequis as its sourceField.
const DocumentDef &exits()
{
    // The value comes from cost rather than being typed, and a cost is required. The date locks
    // after the first item, and balance checking is on. The list shows "Doc." while editing shows
    // "Documento". On a duplicate item, focus stays when inserting and moves to the quantity when
    // editing.
    static const DocumentDef d{
        .flag = proto::FlagSaidas,
        .listFlag = proto::FlagListaSaidas,
        .itemsFlag = proto::FlagItensSaida,
        .screenPrefix = QStringLiteral("FormT16_SAID"),
        .title = QStringLiteral("Saídas"),
        .key = QStringLiteral("T16_NumSaida"),
        .dateField = QStringLiteral("T16_Data"),
        .userField = QStringLiteral("T16_NumUsuario"),
        .notes1Field = QStringLiteral("T16_Obs1"),
        .notes2Field = QStringLiteral("T16_Obs2"),
        .documentField = QStringLiteral("T16_NF"),
        .sourceField = QStringLiteral("T16_NumRequis"),
        .materialField = QStringLiteral("T04_NumMaterial"),
        .quantityField = QStringLiteral("T17_Qtd"),
        .valueField = QStringLiteral("T17_Valor"),
        .headerFields = {field("T16_NumSaida", F::Integer), field("T16_NumCC", F::Integer),
                         field("T16_NumUsuario", F::Integer), field("T16_NumRequis", F::Integer),
                         field("T16_Data", F::Date), field("T16_NF", F::String, 10),
                         field("T16_Obs1", F::String, 60), field("T16_Obs2", F::String, 60),
                         field("T16_NumFunc", F::Integer)},
        .items = {field("T04_NumMaterial", F::Integer), field("T04_Material", F::String, 60),
                  field("T17_Qtd", F::Float), field("T17_Valor", F::Float)},
        .parties = {costCentre("T16_NumCC"), funcionario("T16_NumFunc")},
        .data = DocumentDef::DateMode::LockedAfterFirstItem,
        .value = DocumentDef::ValueMode::Cost,
        .costRequired = true,
        .checkBalance = true,
        .editFocus = DocumentDef::EditFocus::Document,
        .duplicateFocusInsert = DocumentDef::DuplicateFocus::Stay,
        .duplicateFocusEdit = DocumentDef::DuplicateFocus::Quantity,
        .actionPrefix = QStringLiteral("MOV_Saidas_"),
        .printAction = QStringLiteral("Rel5_NotaSaida"),
        .size = QSize(860, 600),
        .filterLabel =
            QStringLiteral("e as iniciais do centro de custo ou o número da saída (opcional)"),
        .dateLabel = QStringLiteral("Data"),
        .documentLabel = QStringLiteral("Doc."),
        .editDocumentLabel = QStringLiteral("Documento"),
        .notesLabel = QStringLiteral("Observações da nota de saída"),
        .numberLabel = QStringLiteral("Saída"),
        .addHint = QStringLiteral("Inclui o item informado na saída atual."),
        .printHint = QStringLiteral("Imprime a nota de saída."),
        .noItemsMsg =
            QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída."),
        .duplicateMsg = QStringLiteral("Este item já foi incluído nesta nota de saída."),
        .deleteItemMsg = QStringLiteral("Confirma a exclusão do item dessa saída ?"),
        .deleteBeforeMsg = QStringLiteral("Confirma a exclusão da nota de saída número "),
        .deleteAfterMsg = QStringLiteral("\rcom todos os seus itens ?"),
        .ownerEditMsg = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta saída poderá alterá-la."),
        .ownerDeleteMsg = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta saída poderá excluí-la."),
        .minimumStockMsg = QStringLiteral("Apenas para a sua informação. Com esta saída de "
                                          "material este item atingiu o estoque mínimo."),
        .listColumns = {col("T16_NumSaida", "Número"), col("T16_Data", "Data"),
                        col("T07_CentroCusto", "Centro de Custo")},
        .itemColumns = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                        col("T17_Qtd", "Qtd."), col("T17_Valor", "Valor")},
        .validate = &FuncTAB_SAIDAS::ValidaSaida,
    };
    return d;
}

// Losses have no lookup party, require a reason and use today's date. Their cost-based value is
// edited with three decimals through the ",0.###" mask.
const DocumentDef &losses()
{
    // Balance checking and linePerItem are on, and editing focuses the material. Unlike orders,
    // entries, requisitions and exits, losses give a delete hint and set deleteAlwaysReloads.
    // Their list shows the material instead of a party name.
    static const DocumentDef d{
        .flag = proto::FlagPerdas,
        .listFlag = proto::FlagListaPerdas,
        .itemsFlag = proto::FlagItensPerda,
        .screenPrefix = QStringLiteral("FormT18_PERD"),
        .title = QStringLiteral("Perdas"),
        .key = QStringLiteral("T18_NumPerda"),
        .dateField = QStringLiteral("T18_Data"),
        .userField = QStringLiteral("T18_NumUsuario"),
        .notes1Field = QStringLiteral("T18_Obs1"),
        .notes2Field = QStringLiteral("T18_Obs2"),
        .materialField = QStringLiteral("T04_NumMaterial"),
        .quantityField = QStringLiteral("T19_Qtd"),
        .valueField = QStringLiteral("T19_Valor"),
        .headerFields = {field("T18_NumPerda", F::Integer), field("T18_Obs1", F::String, 60),
                         field("T18_Obs2", F::String, 60), field("T18_Data", F::Date),
                         field("T18_NumUsuario", F::Integer)},
        .items = {field("T04_NumMaterial", F::Integer), field("T04_Material", F::String, 60),
                  field("T19_Qtd", F::Float), field("T19_Valor", F::Float)},
        .reasonRequired = true,
        .data = DocumentDef::DateMode::Today,
        .value = DocumentDef::ValueMode::Cost,
        .valueEditMask = QStringLiteral(",0.###"),
        .valueEditDecimals = 3,
        .checkBalance = true,
        .linePerItem = true,
        .editFocus = DocumentDef::EditFocus::Material,
        .reloadEmptyParty = false,
        .duplicateFocusInsert = DocumentDef::DuplicateFocus::Quantity,
        .duplicateFocusEdit = DocumentDef::DuplicateFocus::Quantity,
        .actionPrefix = QStringLiteral("MOV_Perdas_"),
        .printAction = QStringLiteral("Rel5_NotaPerda"),
        .size = QSize(860, 600),
        .filterLabel = QStringLiteral("e as iniciais do material ou o número da perda (opcional)"),
        .dateLabel = QStringLiteral("Data"),
        .notesLabel = QStringLiteral("Motivos e observações da perda"),
        .numberLabel = QStringLiteral("Perda"),
        .addHint = QStringLiteral("Inclui o item informado na perda atual."),
        .printHint = QStringLiteral("Imprime a nota de perda."),
        .deleteHint = QStringLiteral("Exclui a nota de perda selecionada."),
        .noItemsMsg =
            QStringLiteral("É necessário informar pelo menos um item para gravar a perda."),
        .duplicateMsg = QStringLiteral("Este item já foi incluído nesta perda."),
        .deleteItemMsg = QStringLiteral("Confirma a exclusão do item dessa perda ?"),
        .deleteBeforeMsg = QStringLiteral("Confirma a exclusão da perda número "),
        .deleteAfterMsg =
            QStringLiteral(" ?\rAtenção: Todos os itens dessa perda serão excluídos."),
        .deleteAlwaysReloads = true,
        .ownerEditMsg = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta perda poderá alterá-la."),
        .ownerDeleteMsg = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta perda poderá excluí-la."),
        .minimumStockMsg = QStringLiteral("Apenas para a sua informação. Com esta saída de "
                                          "material este item atingiu o estoque mínimo."),
        .listColumns = {col("T18_NumPerda", "Número"), col("T18_Data", "Data"),
                        col("T04_Material", "Material")},
        .itemColumns = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                        col("T19_Qtd", "Qtd."), col("T19_Valor", "Valor")},
        .validate = &FuncTAB_PERDAS::ValidaPerda,
    };
    return d;
}

// Loans record a return date per item in T21_Devolucao and carry no value column. Their only party
// is the employee, and the fourth action is Return, whose hint is held in convertHint.
const DocumentDef &loans()
{
    // ownerRule is off, and no owner edit or delete messages are given. The editing grid adds the
    // return-date column to the item columns. listQuantities names T21_Qtd, which also appears
    // among the list columns.
    static const DocumentDef d{
        .flag = proto::FlagEmprestimos,
        .listFlag = proto::FlagListaEmprestimos,
        .itemsFlag = proto::FlagItensEmprestimo,
        .screenPrefix = QStringLiteral("FormT20_EMPR"),
        .title = QStringLiteral("Empréstimos"),
        .key = QStringLiteral("T20_NumEmprest"),
        .dateField = QStringLiteral("T20_Data"),
        .userField = QStringLiteral("T20_NumUsuario"),
        .notes1Field = QStringLiteral("T20_Obs1"),
        .notes2Field = QStringLiteral("T20_Obs2"),
        .materialField = QStringLiteral("T04_NumMaterial"),
        .quantityField = QStringLiteral("T21_Qtd"),
        .returnField = QStringLiteral("T21_Devolucao"),
        .headerFields = {field("T20_NumEmprest", F::Integer), field("T20_Obs1", F::String, 60),
                         field("T20_Obs2", F::String, 60), field("T20_Data", F::Date),
                         field("T20_NumUsuario", F::Integer), field("T20_NumFunc", F::Integer)},
        .items = {field("T04_NumMaterial", F::Integer), field("T04_Material", F::String, 60),
                  field("T21_Qtd", F::Float), field("T21_Devolucao", F::Date)},
        .parties = {funcionario("T20_NumFunc")},
        .data = DocumentDef::DateMode::Today,
        .checkBalance = true,
        .ownerRule = false,
        .linePerItem = true,
        .editFocus = DocumentDef::EditFocus::Material,
        .reloadEmptyParty = false,
        .fourth = DocumentDef::FourthAction::Return,
        .duplicateFocusInsert = DocumentDef::DuplicateFocus::Quantity,
        .duplicateFocusEdit = DocumentDef::DuplicateFocus::Quantity,
        .actionPrefix = QStringLiteral("MOV_Empres_"),
        .printAction = QStringLiteral("Rel5_NotaEmprest"),
        .size = QSize(860, 600),
        .filterLabel =
            QStringLiteral("e as iniciais do material ou o número do empréstimo (opcional)"),
        .dateLabel = QStringLiteral("Data"),
        .notesLabel = QStringLiteral("Observações"),
        .numberLabel = QStringLiteral("Emprést."),
        .addHint = QStringLiteral("Inclui o item informado no empréstimo atual."),
        .printHint = QStringLiteral("Imprime a nota de empréstimo."),
        .deleteHint = QStringLiteral("Exclui a nota de empréstimo selecionada."),
        .convertHint = QStringLiteral("Realiza a devolução do item."),
        .noItemsMsg = QStringLiteral(
            "É necessário informar pelo menos um item para gravar a nota de empréstimo."),
        .duplicateMsg = QStringLiteral("Este item já foi incluído neste empréstimo."),
        .deleteItemMsg = QStringLiteral("Confirma a exclusão do item ?"),
        .deleteBeforeMsg = QStringLiteral("Confirma a exclusão do empréstimo número "),
        .deleteAfterMsg =
            QStringLiteral(" ?\rAtenção: Todos os itens desse empréstimo serão excluídos."),
        .deleteAlwaysReloads = true,
        .minimumStockMsg = QStringLiteral("Apenas para a sua informação. Com este empréstimo, "
                                          "este item atingiu o estoque mínimo."),
        .listColumns = {col("T20_NumEmprest", "Número"), col("T20_Data", "Data"),
                        col("T21_Qtd", "Qtd."), col("T04_Material", "Material"),
                        col("T22_Funcionario", "Funcionário")},
        .itemColumns = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                        col("T21_Qtd", "Qtd.")},
        .editItemColumns = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                            col("T21_Qtd", "Qtd."), col("T21_Devolucao", "Devolução")},
        .listQuantities = {QStringLiteral("T21_Qtd")},
        .validate = &FuncTAB_EMPRES::ValidaEmprestimo,
    };
    return d;
}

// Builds the initializer list by calling all six accessors, so the first call constructs every
// description. It then searches in list order and returns the first match, or nullptr for an
// unknown flag; callers must handle the null case.
const DocumentDef *byFlag(int flag)
{
    for (const DocumentDef *d :
         {&orders(), &entries(), &requisitions(), &exits(), &losses(), &loans()})
        if (d->flag == flag)
            return d;
    return nullptr;
}

} // namespace kdocuments
