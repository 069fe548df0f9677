/*
 * Builds six movement document kinds (fazPedidos through fazEmprestimos) as DocumentoDef values
 * and serves them by accessor or by table flag. Each faz* builder first calls comuns for the names
 * that follow the table prefix. It then fills the kind's protocol flags, column names, field
 * layouts, parties, behaviour switches, texts and grid columns, and finally takes pointers to the
 * kind's validation functions. Any field a builder does not assign keeps the default declared in
 * DocumentoDef. Each accessor builds its kind once, and porFlag searches those built kinds.
 */
#include "client/movements/documentodef.h"

#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/movements/validadocumento.h"
#include "protocol/tablecodes.h"

namespace kdocumentos {

namespace {

using F = FieldType;
using D = DocumentoDef;

// The strings here get a size (60 for notes and names, 10 for the NF columns), while Integer,
// Float and Date fields are left at 0. The last member is always value-initialized, so no builder
// sets it.
MemFieldDef campo(const char *nome, F tipo, int tamanho = 0)
{
    return {QLatin1String(nome), tipo, tamanho, {}};
}

// Supplier party of a header. Only the header column varies by kind (T10_NumFornec,
// T12_NumFornec). The look-up frame name, label, T08 key and name columns, required message,
// refresh button and hint, and the TDM/TDM2 member pointers are the same wherever it is used.
ParteDef fornecedor(const char *coluna)
{
    return {QLatin1String(coluna),
            QStringLiteral("frLookupFornec"),
            QStringLiteral("Fornecedor"),
            QStringLiteral("T08_NumFornec"),
            QStringLiteral("T08_Fornecedor"),
            QStringLiteral("O fornecedor precisa ser informado."),
            QStringLiteral("BotaoRefreshFornec"),
            QStringLiteral("Reler lista de fornecedores"),
            &TDM::MemFornec_Inc,
            &TDM::MemFornec_Alt,
            &TDM2::RefreshFornecedor};
}

// Same shape as fornecedor, over the T07 cost-center columns; only fazSaidas uses it, on
// T16_NumCC.
ParteDef centroCusto(const char *coluna)
{
    return {QLatin1String(coluna),
            QStringLiteral("frLookupCenCusto"),
            QStringLiteral("Centro de Custo"),
            QStringLiteral("T07_NumCC"),
            QStringLiteral("T07_CentroCusto"),
            QStringLiteral("O nome do centro de custo precisa ser informado."),
            QStringLiteral("BotaoRefreshCenCusto"),
            QStringLiteral("Reler lista de centros de custo"),
            &TDM::MemCenCusto_Inc,
            &TDM::MemCenCusto_Alt,
            &TDM2::RefreshCenCusto};
}

// Same shape again, over the T22 employee columns; requisitions, exits and loans each pass their
// own header column (T14_NumFunc, T16_NumFunc, T20_NumFunc).
ParteDef funcionario(const char *coluna)
{
    return {QLatin1String(coluna),
            QStringLiteral("frLookupFuncionario"),
            QStringLiteral("Funcionário"),
            QStringLiteral("T22_NumFunc"),
            QStringLiteral("T22_Funcionario"),
            QStringLiteral("O nome do funcionário precisa ser informado."),
            QStringLiteral("BotaoRefreshFuncionario"),
            QStringLiteral("Reler lista de funcionários"),
            &TDM::MemFuncio_Inc,
            &TDM::MemFuncio_Alt,
            &TDM2::RefreshFuncionario};
}

// The column name goes through QLatin1String, but the title goes through fromUtf8 because titles
// carry accented text such as "Número". No call here passes a width, so every column gets largura
// 0.
TDBGrid::Coluna col(const char *c, const char *titulo, int largura = 0)
{
    return {QLatin1String(c), QString::fromUtf8(titulo), largura};
}

// The header fields every kind shares the names of: key, date, notes, user.
void comuns(D &d, const char *prefixo, const char *chave)
{
    // p is the table prefix, e.g. "T12" gives T12_Data, T12_NumUsuario, T12_Obs1 and T12_Obs2.
    const QString p = QLatin1String(prefixo);
    // The key is passed whole because its name does not follow the prefix pattern (T14_NumRequis,
    // T20_NumEmprest).
    d.chave = QLatin1String(chave);
    d.campoData = p + QStringLiteral("_Data");
    d.campoUsuario = p + QStringLiteral("_NumUsuario");
    d.campoObs1 = p + QStringLiteral("_Obs1");
    d.campoObs2 = p + QStringLiteral("_Obs2");
    // Every kind gets the same 860x600 size; a kind needing another would have to assign tamanho
    // after comuns.
    d.tamanho = QSize(860, 600);
}

// Orders: one supplier party, typed values with a total column, and a convert action.
D fazPedidos()
{
    D d;
    // comuns comes first in every builder, so any later assignment overrides what it set.
    comuns(d, "T10", "T10_NumPedido");
    // Three protocol codes, for the document, its list and its items; porFlag matches on flag
    // alone.
    d.flag = proto::FlagPedidos;
    d.flagLista = proto::FlagListaPedidos;
    d.flagItens = proto::FlagItensPedido;
    d.prefixoTela = QStringLiteral("FormT10_PEDI");
    d.titulo = QStringLiteral("Pedidos");
    // The material column is named differently per kind (T11_NumMaterial here, T04_NumMaterial in
    // entries, T15_NumMaterial in requisitions). It and the quantity, value and total columns name
    // entries of itens below.
    d.campoMaterial = QStringLiteral("T11_NumMaterial");
    d.campoQtd = QStringLiteral("T11_Qtd");
    d.campoValor = QStringLiteral("T11_Valor");
    d.campoTotal = QStringLiteral("T11_Total");
    // Every column that chave, the campo* names and partes point at appears in cabecalho or itens;
    // a new or renamed column must be kept in both places.
    d.cabecalho = {campo("T10_NumPedido", F::Integer), campo("T10_NumFornec", F::Integer),
                   campo("T10_Data", F::Date),         campo("T10_Obs1", F::String, 60),
                   campo("T10_Obs2", F::String, 60),   campo("T10_NumUsuario", F::Integer)};
    d.itens = {campo("T11_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
               campo("T11_Qtd", F::Float), campo("T11_Valor", F::Float),
               campo("T11_Total", F::Float)};
    // A single party, the supplier, bound to this kind's own header column.
    d.partes = {fornecedor("T10_NumFornec")};
    // Orders and entries use Digitado, exits and losses use Custo, and requisitions and loans
    // leave valor at its default.
    d.valor = D::Valor::Digitado;
    // Converte goes with acaoConverte, dicaConverte and textoConverte below; requisitions set the
    // same group.
    d.quarto = D::Quarto::Converte;
    d.prefixoAcao = QStringLiteral("MOV_Pedidos_");
    d.acaoImprime = QStringLiteral("Rel5_NotaPedido");
    d.acaoConverte = QStringLiteral("MOV_Pedidos_Conv");
    d.rotuloFiltro = QStringLiteral("e as iniciais do fornecedor ou o número do pedido (opcional)");
    d.rotuloData = QStringLiteral("Data do Pedido");
    d.rotuloObs = QStringLiteral("Observações do pedido de compra");
    d.rotuloNumero = QStringLiteral("Pedido");
    d.dicaAdiciona = QStringLiteral("Inclui o item informado no pedido atual.");
    d.dicaImprime = QStringLiteral("Imprime a nota de pedido.");
    d.dicaConverte = QStringLiteral("Converte Pedido em Entrada");
    d.textoConverte = QStringLiteral("Converte");
    d.msgSemItens =
        QStringLiteral("É necessário informar pelo menos um item para gravar o pedido.");
    d.msgDuplicado = QStringLiteral("Este item já foi incluído neste pedido.");
    d.msgExcluiItem = QStringLiteral("Confirma a exclusão do item desse pedido ?");
    // msgExcluiAntes ends in "número " and msgExcluiDepois holds the rest of the question, so a
    // document number fits between them.
    d.msgExcluiAntes = QStringLiteral("Confirma a exclusão da nota de pedido número ");
    d.msgExcluiDepois = QStringLiteral(" ?");
    // Owner-only messages; loans turn regraDono off and set neither of them.
    d.msgDonoAltera = QStringLiteral(
        "Somente o Administrador ou o usuário que cadastrou este pedido poderá alterá-lo.");
    d.msgDonoExclui = QStringLiteral(
        "Somente o Administrador ou o usuário que cadastrou este pedido poderá excluí-lo.");
    // List columns may name fields outside cabecalho, such as T08_Fornecedor, the supplier's name
    // rather than its number.
    d.colunasLista = {col("T10_NumPedido", "Número"), col("T10_Data", "Data"),
                      col("T08_Fornecedor", "Nome do Fornecedor")};
    d.colunasItens = {col("T11_NumMaterial", "Número"), col("T04_Material", "Material"),
                      col("T11_Qtd", "Qtd."), col("T11_Valor", "Valor"), col("T11_Total", "Total")};
    // The kind's own validation and step functions from its FuncTAB_ class, stored as pointers.
    d.valida = &FuncTAB_PEDIDO::ValidaPedido;
    d.etapa = &FuncTAB_PEDIDO::vEtapa;
    return d;
}

// Entries: supplier party, a required document number, typed values with totals, no convert
// action.
D fazEntradas()
{
    D d;
    comuns(d, "T12", "T12_NumEntrada");
    d.flag = proto::FlagEntradas;
    d.flagLista = proto::FlagListaEntradas;
    d.flagItens = proto::FlagItensEntrada;
    d.prefixoTela = QStringLiteral("FormT12_ENTR");
    d.titulo = QStringLiteral("Entradas");
    // Only entries set documentoObrigatorio; exits also carry an NF column but leave it at its
    // default.
    d.campoDocumento = QStringLiteral("T12_NF");
    d.documentoObrigatorio = true;
    d.campoMaterial = QStringLiteral("T04_NumMaterial");
    d.campoQtd = QStringLiteral("T13_Qtd");
    d.campoValor = QStringLiteral("T13_Valor");
    d.campoTotal = QStringLiteral("T13_Total");
    // T12_NumPedido is in the header layout, though no field of this definition points at it.
    d.cabecalho = {campo("T12_NumEntrada", F::Integer), campo("T12_NumFornec", F::Integer),
                   campo("T12_Data", F::Date),          campo("T12_NF", F::String, 10),
                   campo("T12_Obs1", F::String, 60),    campo("T12_Obs2", F::String, 60),
                   campo("T12_NumPedido", F::Integer),  campo("T12_NumUsuario", F::Integer)};
    d.itens = {campo("T04_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
               campo("T13_Qtd", F::Float), campo("T13_Valor", F::Float),
               campo("T13_Total", F::Float)};
    d.partes = {fornecedor("T12_NumFornec")};
    d.valor = D::Valor::Digitado;
    d.prefixoAcao = QStringLiteral("MOV_Entradas_");
    d.acaoImprime = QStringLiteral("Rel5_NotaEntrada");
    d.rotuloFiltro =
        QStringLiteral("e as iniciais do fornecedor ou o número da entrada (opcional)");
    d.rotuloData = QStringLiteral("Data");
    d.rotuloDocumento = QStringLiteral("Documento");
    d.rotuloObs = QStringLiteral("Observações da nota de entrada");
    d.rotuloNumero = QStringLiteral("Entrada");
    d.dicaAdiciona = QStringLiteral("Inclui o item informado na entrada atual.");
    d.dicaImprime = QStringLiteral("Imprime a nota de entrada.");
    d.msgSemItens = QStringLiteral(
        "É necessário informar pelo menos um item para gravar a entrada de materiais.");
    d.msgDuplicado = QStringLiteral("Este item já foi incluído nesta nota de entrada.");
    d.msgExcluiItem = QStringLiteral("Confirma a exclusão do item dessa entrada ?");
    d.msgExcluiAntes = QStringLiteral("Confirma a exclusão da nota de entrada número ");
    // The \r splits the confirmation so its second part starts on a new line.
    d.msgExcluiDepois = QStringLiteral("\rcom todos os seus itens ?");
    d.msgDonoAltera = QStringLiteral(
        "Somente o Administrador ou o usuário que cadastrou esta entrada poderá alterá-la.");
    d.msgDonoExclui = QStringLiteral(
        "Somente o Administrador ou o usuário que cadastrou esta entrada poderá excluí-la.");
    d.colunasLista = {col("T12_NumEntrada", "Número"), col("T12_Data", "Data"),
                      col("T12_NF", "Documento"), col("T08_Fornecedor", "Nome do Fornecedor")};
    d.colunasItens = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                      col("T13_Qtd", "Qtd."), col("T13_Valor", "Valor"), col("T13_Total", "Total")};
    d.valida = &FuncTAB_ENTRAD::ValidaEntrada;
    d.etapa = &FuncTAB_ENTRAD::vEtapa;
    return d;
}

// Requisitions: employee party, quantities only, with a convert action like orders.
D fazRequisicoes()
{
    D d;
    comuns(d, "T14", "T14_NumRequis");
    d.flag = proto::FlagRequisicoes;
    d.flagLista = proto::FlagListaRequisicoes;
    d.flagItens = proto::FlagItensRequisicao;
    d.prefixoTela = QStringLiteral("FormT14_REQU");
    d.titulo = QStringLiteral("Requisições");
    // Only material and quantity are set (no campoValor or campoTotal), matching itens and
    // colunasItens.
    d.campoMaterial = QStringLiteral("T15_NumMaterial");
    d.campoQtd = QStringLiteral("T15_Qtd");
    d.cabecalho = {campo("T14_NumRequis", F::Integer), campo("T14_NumUsuario", F::Integer),
                   campo("T14_Data", F::Date),         campo("T14_Obs1", F::String, 60),
                   campo("T14_Obs2", F::String, 60),   campo("T14_NumFunc", F::Integer)};
    d.itens = {campo("T15_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
               campo("T15_Qtd", F::Float)};
    d.partes = {funcionario("T14_NumFunc")};
    d.quarto = D::Quarto::Converte;
    // Editing puts focus on the party here. Exits use Documento and losses and loans use Material;
    // orders and entries keep the default.
    d.focoAltera = D::FocoAltera::Parte;
    // Also false for losses and loans; orders, entries and exits keep the default.
    d.releParteVazia = false;
    d.prefixoAcao = QStringLiteral("MOV_Requisicoes_");
    d.acaoImprime = QStringLiteral("Rel5_NotaRequis");
    d.acaoConverte = QStringLiteral("MOV_Requisicoes_Conv");
    d.rotuloFiltro =
        QStringLiteral("e as iniciais do usuário ou o número da requisição (opcional)");
    d.rotuloData = QStringLiteral("Data da Requisição");
    d.rotuloObs = QStringLiteral("Observações da requisição");
    d.rotuloNumero = QStringLiteral("Requisição");
    d.dicaAdiciona = QStringLiteral("Inclui o item informado na requisição atual.");
    d.dicaImprime = QStringLiteral("Imprime a nota de requisição.");
    d.dicaConverte = QStringLiteral("Converte Requisição em Saída");
    d.textoConverte = QStringLiteral("Converte");
    d.msgSemItens =
        QStringLiteral("É necessário informar pelo menos um item para gravar a requisição.");
    d.msgDuplicado = QStringLiteral("Este item já foi incluído nesta requisição.");
    d.msgExcluiItem = QStringLiteral("Confirma a exclusão do item dessa requisição ?");
    d.msgExcluiAntes = QStringLiteral("Confirma a exclusão da nota de requisição número ");
    d.msgExcluiDepois = QStringLiteral(" ?");
    d.msgDonoAltera = QStringLiteral(
        "Somente o Administrador ou o usuário que cadastrou esta requisição poderá alterá-la.");
    d.msgDonoExclui = QStringLiteral(
        "Somente o Administrador ou o usuário que cadastrou esta requisição poderá excluí-la.");
    d.colunasLista = {col("T14_NumRequis", "Número"), col("T14_Data", "Data"),
                      col("T22_Funcionario", "Nome do Funcionário Requisitante")};
    d.colunasItens = {col("T15_NumMaterial", "Número"), col("T04_Material", "Material"),
                      col("T15_Qtd", "Qtd.")};
    d.valida = &FuncTAB_REQUIS::ValidaRequisicao;
    d.etapa = &FuncTAB_REQUIS::vEtapa;
    return d;
}

// Exits: the only kind with two parties, cost-valued items, a required cost center and a balance
// check.
D fazSaidas()
{
    D d;
    comuns(d, "T16", "T16_NumSaida");
    d.flag = proto::FlagSaidas;
    d.flagLista = proto::FlagListaSaidas;
    d.flagItens = proto::FlagItensSaida;
    d.prefixoTela = QStringLiteral("FormT16_SAID");
    d.titulo = QStringLiteral("Saídas");
    d.campoDocumento = QStringLiteral("T16_NF");
    // Only exits set campoOrigem, pointing at their T16_NumRequis header field.
    d.campoOrigem = QStringLiteral("T16_NumRequis");
    d.campoMaterial = QStringLiteral("T04_NumMaterial");
    d.campoQtd = QStringLiteral("T17_Qtd");
    d.campoValor = QStringLiteral("T17_Valor");
    d.cabecalho = {campo("T16_NumSaida", F::Integer),   campo("T16_NumCC", F::Integer),
                   campo("T16_NumUsuario", F::Integer), campo("T16_NumRequis", F::Integer),
                   campo("T16_Data", F::Date),          campo("T16_NF", F::String, 10),
                   campo("T16_Obs1", F::String, 60),    campo("T16_Obs2", F::String, 60),
                   campo("T16_NumFunc", F::Integer)};
    d.itens = {campo("T04_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
               campo("T17_Qtd", F::Float), campo("T17_Valor", F::Float)};
    // Cost center first, then employee; both columns are declared in cabecalho.
    d.partes = {centroCusto("T16_NumCC"), funcionario("T16_NumFunc")};
    // TravaNoItem is set only here; losses and loans use Hoje, and the other kinds keep the
    // default.
    d.data = D::Data::TravaNoItem;
    d.valor = D::Valor::Custo;
    // custoObrigatorio is set only here. checaSaldo is also set for losses and loans, the same
    // kinds that set msgEstoqueMinimo.
    d.custoObrigatorio = true;
    d.checaSaldo = true;
    d.focoAltera = D::FocoAltera::Documento;
    // Duplicate focus differs between inclusion (Fica) and editing (Quantidade); losses and loans
    // use Quantidade for both.
    d.focoDuplicadoInclui = D::FocoDuplicado::Fica;
    d.focoDuplicadoAltera = D::FocoDuplicado::Quantidade;
    d.prefixoAcao = QStringLiteral("MOV_Saidas_");
    d.acaoImprime = QStringLiteral("Rel5_NotaSaida");
    d.rotuloFiltro =
        QStringLiteral("e as iniciais do centro de custo ou o número da saída (opcional)");
    d.rotuloData = QStringLiteral("Data");
    // A short label, "Doc.", plus rotuloDocumentoAltera, which only this kind sets.
    d.rotuloDocumento = QStringLiteral("Doc.");
    d.rotuloDocumentoAltera = QStringLiteral("Documento");
    d.rotuloObs = QStringLiteral("Observações da nota de saída");
    d.rotuloNumero = QStringLiteral("Saída");
    d.dicaAdiciona = QStringLiteral("Inclui o item informado na saída atual.");
    d.dicaImprime = QStringLiteral("Imprime a nota de saída.");
    d.msgSemItens =
        QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída.");
    d.msgDuplicado = QStringLiteral("Este item já foi incluído nesta nota de saída.");
    d.msgExcluiItem = QStringLiteral("Confirma a exclusão do item dessa saída ?");
    d.msgExcluiAntes = QStringLiteral("Confirma a exclusão da nota de saída número ");
    d.msgExcluiDepois = QStringLiteral("\rcom todos os seus itens ?");
    d.msgDonoAltera = QStringLiteral(
        "Somente o Administrador ou o usuário que cadastrou esta saída poderá alterá-la.");
    d.msgDonoExclui = QStringLiteral(
        "Somente o Administrador ou o usuário que cadastrou esta saída poderá excluí-la.");
    // Set only by the kinds with checaSaldo: exits, losses and loans.
    d.msgEstoqueMinimo = QStringLiteral("Apenas para a sua informação. Com esta saída de "
                                        "material este item atingiu o estoque mínimo.");
    d.colunasLista = {col("T16_NumSaida", "Número"), col("T16_Data", "Data"),
                      col("T07_CentroCusto", "Centro de Custo")};
    d.colunasItens = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                      col("T17_Qtd", "Qtd."), col("T17_Valor", "Valor")};
    d.valida = &FuncTAB_SAIDAS::ValidaSaida;
    d.etapa = &FuncTAB_SAIDAS::vEtapa;
    return d;
}

// Losses: no party, a required reason, today's date, cost-valued items with a three-decimal edit
// mask, and a balance check.
D fazPerdas()
{
    D d;
    comuns(d, "T18", "T18_NumPerda");
    d.flag = proto::FlagPerdas;
    d.flagLista = proto::FlagListaPerdas;
    d.flagItens = proto::FlagItensPerda;
    d.prefixoTela = QStringLiteral("FormT18_PERD");
    d.titulo = QStringLiteral("Perdas");
    d.campoMaterial = QStringLiteral("T04_NumMaterial");
    d.campoQtd = QStringLiteral("T19_Qtd");
    d.campoValor = QStringLiteral("T19_Valor");
    // No partes assignment, so losses keep the default party list and require a reason instead
    // (motivoObrigatorio).
    d.cabecalho = {campo("T18_NumPerda", F::Integer), campo("T18_Obs1", F::String, 60),
                   campo("T18_Obs2", F::String, 60), campo("T18_Data", F::Date),
                   campo("T18_NumUsuario", F::Integer)};
    d.itens = {campo("T04_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
               campo("T19_Qtd", F::Float), campo("T19_Valor", F::Float)};
    d.motivoObrigatorio = true;
    d.data = D::Data::Hoje;
    d.valor = D::Valor::Custo;
    // The three # after the point agree with decimaisValorEdit = 3, so change the two together;
    // only losses set them.
    d.mascaraValorEdit = QStringLiteral(",0.###");
    d.decimaisValorEdit = 3;
    d.checaSaldo = true;
    // linhaPorItem, focoAltera Material, releParteVazia false and excluiReleSempre are the same
    // for losses and loans.
    d.linhaPorItem = true;
    d.focoAltera = D::FocoAltera::Material;
    d.releParteVazia = false;
    d.excluiReleSempre = true;
    d.focoDuplicadoInclui = D::FocoDuplicado::Quantidade;
    d.focoDuplicadoAltera = D::FocoDuplicado::Quantidade;
    d.prefixoAcao = QStringLiteral("MOV_Perdas_");
    d.acaoImprime = QStringLiteral("Rel5_NotaPerda");
    d.rotuloFiltro = QStringLiteral("e as iniciais do material ou o número da perda (opcional)");
    d.rotuloData = QStringLiteral("Data");
    d.rotuloObs = QStringLiteral("Motivos e observações da perda");
    d.rotuloNumero = QStringLiteral("Perda");
    d.dicaAdiciona = QStringLiteral("Inclui o item informado na perda atual.");
    d.dicaImprime = QStringLiteral("Imprime a nota de perda.");
    // Only losses and loans set a delete hint.
    d.dicaExclui = QStringLiteral("Exclui a nota de perda selecionada.");
    d.msgSemItens = QStringLiteral("É necessário informar pelo menos um item para gravar a perda.");
    d.msgDuplicado = QStringLiteral("Este item já foi incluído nesta perda.");
    d.msgExcluiItem = QStringLiteral("Confirma a exclusão do item dessa perda ?");
    d.msgExcluiAntes = QStringLiteral("Confirma a exclusão da perda número ");
    d.msgExcluiDepois = QStringLiteral(" ?\rAtenção: Todos os itens dessa perda serão excluídos.");
    d.msgDonoAltera = QStringLiteral(
        "Somente o Administrador ou o usuário que cadastrou esta perda poderá alterá-la.");
    d.msgDonoExclui = QStringLiteral(
        "Somente o Administrador ou o usuário que cadastrou esta perda poderá excluí-la.");
    d.msgEstoqueMinimo = QStringLiteral("Apenas para a sua informação. Com esta saída de "
                                        "material este item atingiu o estoque mínimo.");
    // The list shows a material name in its third column rather than a party name, in line with
    // rotuloFiltro.
    d.colunasLista = {col("T18_NumPerda", "Número"), col("T18_Data", "Data"),
                      col("T04_Material", "Material")};
    d.colunasItens = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                      col("T19_Qtd", "Qtd."), col("T19_Valor", "Valor")};
    d.valida = &FuncTAB_PERDAS::ValidaPerda;
    d.etapa = &FuncTAB_PERDAS::vEtapa;
    return d;
}

// Loans: employee party, today's date, a balance check, a return date per item, and no owner rule.
D fazEmprestimos()
{
    D d;
    comuns(d, "T20", "T20_NumEmprest");
    d.flag = proto::FlagEmprestimos;
    d.flagLista = proto::FlagListaEmprestimos;
    d.flagItens = proto::FlagItensEmprestimo;
    d.prefixoTela = QStringLiteral("FormT20_EMPR");
    d.titulo = QStringLiteral("Empréstimos");
    d.campoMaterial = QStringLiteral("T04_NumMaterial");
    d.campoQtd = QStringLiteral("T21_Qtd");
    // The return-date column, a Date in itens; only loans set campoDevolucao.
    d.campoDevolucao = QStringLiteral("T21_Devolucao");
    d.cabecalho = {campo("T20_NumEmprest", F::Integer), campo("T20_Obs1", F::String, 60),
                   campo("T20_Obs2", F::String, 60),    campo("T20_Data", F::Date),
                   campo("T20_NumUsuario", F::Integer), campo("T20_NumFunc", F::Integer)};
    d.itens = {campo("T04_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
               campo("T21_Qtd", F::Float), campo("T21_Devolucao", F::Date)};
    d.partes = {funcionario("T20_NumFunc")};
    d.data = D::Data::Hoje;
    d.checaSaldo = true;
    // No owner rule here, and no msgDonoAltera or msgDonoExclui is set.
    d.regraDono = false;
    d.linhaPorItem = true;
    d.focoAltera = D::FocoAltera::Material;
    d.releParteVazia = false;
    d.excluiReleSempre = true;
    // Devolucao is set with dicaConverte, but without acaoConverte or textoConverte.
    d.quarto = D::Quarto::Devolucao;
    d.focoDuplicadoInclui = D::FocoDuplicado::Quantidade;
    d.focoDuplicadoAltera = D::FocoDuplicado::Quantidade;
    d.prefixoAcao = QStringLiteral("MOV_Empres_");
    d.acaoImprime = QStringLiteral("Rel5_NotaEmprest");
    d.rotuloFiltro =
        QStringLiteral("e as iniciais do material ou o número do empréstimo (opcional)");
    d.rotuloData = QStringLiteral("Data");
    d.rotuloObs = QStringLiteral("Observações");
    d.rotuloNumero = QStringLiteral("Emprést.");
    d.dicaAdiciona = QStringLiteral("Inclui o item informado no empréstimo atual.");
    d.dicaImprime = QStringLiteral("Imprime a nota de empréstimo.");
    d.dicaExclui = QStringLiteral("Exclui a nota de empréstimo selecionada.");
    d.dicaConverte = QStringLiteral("Realiza a devolução do item.");
    d.msgSemItens = QStringLiteral(
        "É necessário informar pelo menos um item para gravar a nota de empréstimo.");
    d.msgDuplicado = QStringLiteral("Este item já foi incluído neste empréstimo.");
    d.msgExcluiItem = QStringLiteral("Confirma a exclusão do item ?");
    d.msgExcluiAntes = QStringLiteral("Confirma a exclusão do empréstimo número ");
    d.msgExcluiDepois =
        QStringLiteral(" ?\rAtenção: Todos os itens desse empréstimo serão excluídos.");
    d.msgEstoqueMinimo = QStringLiteral("Apenas para a sua informação. Com este empréstimo, "
                                        "este item atingiu o estoque mínimo.");
    // The list shows a per-item quantity, T21_Qtd, which is also named in quantidadesLista; only
    // loans set quantidadesLista.
    d.colunasLista = {col("T20_NumEmprest", "Número"), col("T20_Data", "Data"),
                      col("T21_Qtd", "Qtd."), col("T04_Material", "Material"),
                      col("T22_Funcionario", "Funcionário")};
    d.quantidadesLista = {QStringLiteral("T21_Qtd")};
    d.colunasItens = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                      col("T21_Qtd", "Qtd.")};
    // colunasItensAltera is copied from colunasItens, so it must be filled after it. Only this
    // copy then gets the Devolução column.
    d.colunasItensAltera = d.colunasItens;
    d.colunasItensAltera << col("T21_Devolucao", "Devolução");
    d.valida = &FuncTAB_EMPRES::ValidaEmprestimo;
    d.etapa = &FuncTAB_EMPRES::vEtapa;
    return d;
}

} // namespace

// Each accessor builds its definition in a function-local static, once, on first call (thread-safe
// under C++11). It returns a reference that stays valid for the rest of the program.
const DocumentoDef &pedidos()
{
    static const D d = fazPedidos();
    return d;
}
const DocumentoDef &entradas()
{
    static const D d = fazEntradas();
    return d;
}
const DocumentoDef &requisicoes()
{
    static const D d = fazRequisicoes();
    return d;
}
const DocumentoDef &saidas()
{
    static const D d = fazSaidas();
    return d;
}
const DocumentoDef &perdas()
{
    static const D d = fazPerdas();
    return d;
}
const DocumentoDef &emprestimos()
{
    static const D d = fazEmprestimos();
    return d;
}

// The braced list calls all six accessors before the loop starts, so the first call builds every
// kind. The search is linear, the first matching flag wins, and an unknown flag gives nullptr.
const DocumentoDef *porFlag(int flag)
{
    for (const DocumentoDef *d :
         {&pedidos(), &entradas(), &requisicoes(), &saidas(), &perdas(), &emprestimos()})
        if (d->flag == flag)
            return d;
    return nullptr;
}

} // namespace kdocumentos
