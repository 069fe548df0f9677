#include "client/movements/documentdef.h"

#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/movements/validatedocument.h"
#include "protocol/tablecodes.h"

namespace kdocuments {

namespace {

using F = FieldType;

MemFieldDef campo(const char *nome, F tipo, int tamanho = 0)
{
    return {QLatin1String(nome), tipo, tamanho, {}};
}

PartyDef fornecedor(const char *coluna)
{
    return {
        .campo = QLatin1String(coluna),
        .combo = QStringLiteral("frLookupFornec"),
        .rotulo = QStringLiteral("Fornecedor"),
        .chave = QStringLiteral("T08_NumFornec"),
        .exibido = QStringLiteral("T08_Fornecedor"),
        .message = QStringLiteral("O fornecedor precisa ser informado."),
        .botaoReler = QStringLiteral("BotaoRefreshFornec"),
        .dicaReler = QStringLiteral("Reler lista de fornecedores"),
        .listaInc = &TDM::MemFornec_Inc,
        .listaAlt = &TDM::MemFornec_Alt,
        .reler = &TDM2::RefreshFornecedor,
    };
}

PartyDef costCentre(const char *coluna)
{
    return {
        .campo = QLatin1String(coluna),
        .combo = QStringLiteral("frLookupCenCusto"),
        .rotulo = QStringLiteral("Centro de Custo"),
        .chave = QStringLiteral("T07_NumCC"),
        .exibido = QStringLiteral("T07_CentroCusto"),
        .message = QStringLiteral("O nome do centro de custo precisa ser informado."),
        .botaoReler = QStringLiteral("BotaoRefreshCenCusto"),
        .dicaReler = QStringLiteral("Reler lista de centros de custo"),
        .listaInc = &TDM::MemCenCusto_Inc,
        .listaAlt = &TDM::MemCenCusto_Alt,
        .reler = &TDM2::RefreshCenCusto,
    };
}

PartyDef funcionario(const char *coluna)
{
    return {
        .campo = QLatin1String(coluna),
        .combo = QStringLiteral("frLookupFuncionario"),
        .rotulo = QStringLiteral("Funcionário"),
        .chave = QStringLiteral("T22_NumFunc"),
        .exibido = QStringLiteral("T22_Funcionario"),
        .message = QStringLiteral("O nome do funcionário precisa ser informado."),
        .botaoReler = QStringLiteral("BotaoRefreshFuncionario"),
        .dicaReler = QStringLiteral("Reler lista de funcionários"),
        .listaInc = &TDM::MemFuncio_Inc,
        .listaAlt = &TDM::MemFuncio_Alt,
        .reler = &TDM2::RefreshFuncionario,
    };
}

TDBGrid::Column col(const char *c, const char *titulo, int largura = 0)
{
    return {QLatin1String(c), QString::fromUtf8(titulo), largura};
}

} // namespace

const DocumentDef &orders()
{
    static const DocumentDef d{
        .flag = proto::FlagPedidos,
        .flagLista = proto::FlagListaPedidos,
        .flagItens = proto::FlagItensPedido,
        .prefixoTela = QStringLiteral("FormT10_PEDI"),
        .titulo = QStringLiteral("Pedidos"),
        .chave = QStringLiteral("T10_NumPedido"),
        .campoData = QStringLiteral("T10_Data"),
        .campoUsuario = QStringLiteral("T10_NumUsuario"),
        .campoObs1 = QStringLiteral("T10_Obs1"),
        .campoObs2 = QStringLiteral("T10_Obs2"),
        .campoMaterial = QStringLiteral("T11_NumMaterial"),
        .campoQtd = QStringLiteral("T11_Qtd"),
        .campoValor = QStringLiteral("T11_Valor"),
        .campoTotal = QStringLiteral("T11_Total"),
        .headerTable = {campo("T10_NumPedido", F::Integer), campo("T10_NumFornec", F::Integer),
                        campo("T10_Data", F::Date), campo("T10_Obs1", F::String, 60),
                        campo("T10_Obs2", F::String, 60), campo("T10_NumUsuario", F::Integer)},
        .itens = {campo("T11_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
                  campo("T11_Qtd", F::Float), campo("T11_Valor", F::Float),
                  campo("T11_Total", F::Float)},
        .partes = {fornecedor("T10_NumFornec")},
        .valor = DocumentDef::ValueMode::Typed,
        .quarto = DocumentDef::FourthAction::Convert,
        .prefixoAcao = QStringLiteral("MOV_Pedidos_"),
        .acaoImprime = QStringLiteral("Rel5_NotaPedido"),
        .acaoConverte = QStringLiteral("MOV_Pedidos_Conv"),
        .tamanho = QSize(860, 600),
        .rotuloFiltro =
            QStringLiteral("e as iniciais do fornecedor ou o número do pedido (opcional)"),
        .rotuloData = QStringLiteral("Data do Pedido"),
        .rotuloObs = QStringLiteral("Observações do pedido de compra"),
        .rotuloNumero = QStringLiteral("Pedido"),
        .dicaAdiciona = QStringLiteral("Inclui o item informado no pedido atual."),
        .dicaImprime = QStringLiteral("Imprime a nota de pedido."),
        .dicaConverte = QStringLiteral("Converte Pedido em Entrada"),
        .textoConverte = QStringLiteral("Converte"),
        .msgSemItens =
            QStringLiteral("É necessário informar pelo menos um item para gravar o pedido."),
        .msgDuplicado = QStringLiteral("Este item já foi incluído neste pedido."),
        .msgExcluiItem = QStringLiteral("Confirma a exclusão do item desse pedido ?"),
        .msgExcluiAntes = QStringLiteral("Confirma a exclusão da nota de pedido número "),
        .msgExcluiDepois = QStringLiteral(" ?"),
        .msgDonoAltera = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou este pedido poderá alterá-lo."),
        .msgDonoExclui = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou este pedido poderá excluí-lo."),
        .colunasLista = {col("T10_NumPedido", "Número"), col("T10_Data", "Data"),
                         col("T08_Fornecedor", "Nome do Fornecedor")},
        .colunasItens = {col("T11_NumMaterial", "Número"), col("T04_Material", "Material"),
                         col("T11_Qtd", "Qtd."), col("T11_Valor", "Valor"),
                         col("T11_Total", "Total")},
        .valida = &FuncTAB_PEDIDO::ValidaPedido,
    };
    return d;
}

const DocumentDef &entries()
{
    static const DocumentDef d{
        .flag = proto::FlagEntradas,
        .flagLista = proto::FlagListaEntradas,
        .flagItens = proto::FlagItensEntrada,
        .prefixoTela = QStringLiteral("FormT12_ENTR"),
        .titulo = QStringLiteral("Entradas"),
        .chave = QStringLiteral("T12_NumEntrada"),
        .campoData = QStringLiteral("T12_Data"),
        .campoUsuario = QStringLiteral("T12_NumUsuario"),
        .campoObs1 = QStringLiteral("T12_Obs1"),
        .campoObs2 = QStringLiteral("T12_Obs2"),
        .campoDocumento = QStringLiteral("T12_NF"),
        .documentoObrigatorio = true,
        .campoMaterial = QStringLiteral("T04_NumMaterial"),
        .campoQtd = QStringLiteral("T13_Qtd"),
        .campoValor = QStringLiteral("T13_Valor"),
        .campoTotal = QStringLiteral("T13_Total"),
        .headerTable = {campo("T12_NumEntrada", F::Integer), campo("T12_NumFornec", F::Integer),
                        campo("T12_Data", F::Date), campo("T12_NF", F::String, 10),
                        campo("T12_Obs1", F::String, 60), campo("T12_Obs2", F::String, 60),
                        campo("T12_NumPedido", F::Integer), campo("T12_NumUsuario", F::Integer)},
        .itens = {campo("T04_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
                  campo("T13_Qtd", F::Float), campo("T13_Valor", F::Float),
                  campo("T13_Total", F::Float)},
        .partes = {fornecedor("T12_NumFornec")},
        .valor = DocumentDef::ValueMode::Typed,
        .prefixoAcao = QStringLiteral("MOV_Entradas_"),
        .acaoImprime = QStringLiteral("Rel5_NotaEntrada"),
        .tamanho = QSize(860, 600),
        .rotuloFiltro =
            QStringLiteral("e as iniciais do fornecedor ou o número da entrada (opcional)"),
        .rotuloData = QStringLiteral("Data"),
        .rotuloDocumento = QStringLiteral("Documento"),
        .rotuloObs = QStringLiteral("Observações da nota de entrada"),
        .rotuloNumero = QStringLiteral("Entrada"),
        .dicaAdiciona = QStringLiteral("Inclui o item informado na entrada atual."),
        .dicaImprime = QStringLiteral("Imprime a nota de entrada."),
        .msgSemItens = QStringLiteral(
            "É necessário informar pelo menos um item para gravar a entrada de materiais."),
        .msgDuplicado = QStringLiteral("Este item já foi incluído nesta nota de entrada."),
        .msgExcluiItem = QStringLiteral("Confirma a exclusão do item dessa entrada ?"),
        .msgExcluiAntes = QStringLiteral("Confirma a exclusão da nota de entrada número "),
        .msgExcluiDepois = QStringLiteral("\rcom todos os seus itens ?"),
        .msgDonoAltera = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta entrada poderá alterá-la."),
        .msgDonoExclui = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta entrada poderá excluí-la."),
        .colunasLista = {col("T12_NumEntrada", "Número"), col("T12_Data", "Data"),
                         col("T12_NF", "Documento"), col("T08_Fornecedor", "Nome do Fornecedor")},
        .colunasItens = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                         col("T13_Qtd", "Qtd."), col("T13_Valor", "Valor"),
                         col("T13_Total", "Total")},
        .valida = &FuncTAB_ENTRAD::ValidaEntrada,
    };
    return d;
}

const DocumentDef &requisitions()
{
    static const DocumentDef d{
        .flag = proto::FlagRequisicoes,
        .flagLista = proto::FlagListaRequisicoes,
        .flagItens = proto::FlagItensRequisicao,
        .prefixoTela = QStringLiteral("FormT14_REQU"),
        .titulo = QStringLiteral("Requisições"),
        .chave = QStringLiteral("T14_NumRequis"),
        .campoData = QStringLiteral("T14_Data"),
        .campoUsuario = QStringLiteral("T14_NumUsuario"),
        .campoObs1 = QStringLiteral("T14_Obs1"),
        .campoObs2 = QStringLiteral("T14_Obs2"),
        .campoMaterial = QStringLiteral("T15_NumMaterial"),
        .campoQtd = QStringLiteral("T15_Qtd"),
        .headerTable = {campo("T14_NumRequis", F::Integer), campo("T14_NumUsuario", F::Integer),
                        campo("T14_Data", F::Date), campo("T14_Obs1", F::String, 60),
                        campo("T14_Obs2", F::String, 60), campo("T14_NumFunc", F::Integer)},
        .itens = {campo("T15_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
                  campo("T15_Qtd", F::Float)},
        .partes = {funcionario("T14_NumFunc")},
        .focoAltera = DocumentDef::EditFocus::Party,
        .releParteVazia = false,
        .quarto = DocumentDef::FourthAction::Convert,
        .prefixoAcao = QStringLiteral("MOV_Requisicoes_"),
        .acaoImprime = QStringLiteral("Rel5_NotaRequis"),
        .acaoConverte = QStringLiteral("MOV_Requisicoes_Conv"),
        .tamanho = QSize(860, 600),
        .rotuloFiltro =
            QStringLiteral("e as iniciais do usuário ou o número da requisição (opcional)"),
        .rotuloData = QStringLiteral("Data da Requisição"),
        .rotuloObs = QStringLiteral("Observações da requisição"),
        .rotuloNumero = QStringLiteral("Requisição"),
        .dicaAdiciona = QStringLiteral("Inclui o item informado na requisição atual."),
        .dicaImprime = QStringLiteral("Imprime a nota de requisição."),
        .dicaConverte = QStringLiteral("Converte Requisição em Saída"),
        .textoConverte = QStringLiteral("Converte"),
        .msgSemItens =
            QStringLiteral("É necessário informar pelo menos um item para gravar a requisição."),
        .msgDuplicado = QStringLiteral("Este item já foi incluído nesta requisição."),
        .msgExcluiItem = QStringLiteral("Confirma a exclusão do item dessa requisição ?"),
        .msgExcluiAntes = QStringLiteral("Confirma a exclusão da nota de requisição número "),
        .msgExcluiDepois = QStringLiteral(" ?"),
        .msgDonoAltera = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta requisição poderá alterá-la."),
        .msgDonoExclui = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta requisição poderá excluí-la."),
        .colunasLista = {col("T14_NumRequis", "Número"), col("T14_Data", "Data"),
                         col("T22_Funcionario", "Nome do Funcionário Requisitante")},
        .colunasItens = {col("T15_NumMaterial", "Número"), col("T04_Material", "Material"),
                         col("T15_Qtd", "Qtd.")},
        .valida = &FuncTAB_REQUIS::ValidaRequisicao,
    };
    return d;
}

const DocumentDef &exits()
{
    static const DocumentDef d{
        .flag = proto::FlagSaidas,
        .flagLista = proto::FlagListaSaidas,
        .flagItens = proto::FlagItensSaida,
        .prefixoTela = QStringLiteral("FormT16_SAID"),
        .titulo = QStringLiteral("Saídas"),
        .chave = QStringLiteral("T16_NumSaida"),
        .campoData = QStringLiteral("T16_Data"),
        .campoUsuario = QStringLiteral("T16_NumUsuario"),
        .campoObs1 = QStringLiteral("T16_Obs1"),
        .campoObs2 = QStringLiteral("T16_Obs2"),
        .campoDocumento = QStringLiteral("T16_NF"),
        .campoOrigem = QStringLiteral("T16_NumRequis"),
        .campoMaterial = QStringLiteral("T04_NumMaterial"),
        .campoQtd = QStringLiteral("T17_Qtd"),
        .campoValor = QStringLiteral("T17_Valor"),
        .headerTable = {campo("T16_NumSaida", F::Integer), campo("T16_NumCC", F::Integer),
                        campo("T16_NumUsuario", F::Integer), campo("T16_NumRequis", F::Integer),
                        campo("T16_Data", F::Date), campo("T16_NF", F::String, 10),
                        campo("T16_Obs1", F::String, 60), campo("T16_Obs2", F::String, 60),
                        campo("T16_NumFunc", F::Integer)},
        .itens = {campo("T04_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
                  campo("T17_Qtd", F::Float), campo("T17_Valor", F::Float)},
        .partes = {costCentre("T16_NumCC"), funcionario("T16_NumFunc")},
        .data = DocumentDef::DateMode::LockedAfterFirstItem,
        .valor = DocumentDef::ValueMode::Cost,
        .custoObrigatorio = true,
        .checaSaldo = true,
        .focoAltera = DocumentDef::EditFocus::Document,
        .focoDuplicadoInclui = DocumentDef::DuplicateFocus::Stay,
        .focoDuplicadoAltera = DocumentDef::DuplicateFocus::Quantity,
        .prefixoAcao = QStringLiteral("MOV_Saidas_"),
        .acaoImprime = QStringLiteral("Rel5_NotaSaida"),
        .tamanho = QSize(860, 600),
        .rotuloFiltro =
            QStringLiteral("e as iniciais do centro de custo ou o número da saída (opcional)"),
        .rotuloData = QStringLiteral("Data"),
        .rotuloDocumento = QStringLiteral("Doc."),
        .rotuloDocumentoAltera = QStringLiteral("Documento"),
        .rotuloObs = QStringLiteral("Observações da nota de saída"),
        .rotuloNumero = QStringLiteral("Saída"),
        .dicaAdiciona = QStringLiteral("Inclui o item informado na saída atual."),
        .dicaImprime = QStringLiteral("Imprime a nota de saída."),
        .msgSemItens =
            QStringLiteral("É necessário informar pelo menos um item para gravar a nota de saída."),
        .msgDuplicado = QStringLiteral("Este item já foi incluído nesta nota de saída."),
        .msgExcluiItem = QStringLiteral("Confirma a exclusão do item dessa saída ?"),
        .msgExcluiAntes = QStringLiteral("Confirma a exclusão da nota de saída número "),
        .msgExcluiDepois = QStringLiteral("\rcom todos os seus itens ?"),
        .msgDonoAltera = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta saída poderá alterá-la."),
        .msgDonoExclui = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta saída poderá excluí-la."),
        .msgEstoqueMinimo = QStringLiteral("Apenas para a sua informação. Com esta saída de "
                                           "material este item atingiu o estoque mínimo."),
        .colunasLista = {col("T16_NumSaida", "Número"), col("T16_Data", "Data"),
                         col("T07_CentroCusto", "Centro de Custo")},
        .colunasItens = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                         col("T17_Qtd", "Qtd."), col("T17_Valor", "Valor")},
        .valida = &FuncTAB_SAIDAS::ValidaSaida,
    };
    return d;
}

const DocumentDef &losses()
{
    static const DocumentDef d{
        .flag = proto::FlagPerdas,
        .flagLista = proto::FlagListaPerdas,
        .flagItens = proto::FlagItensPerda,
        .prefixoTela = QStringLiteral("FormT18_PERD"),
        .titulo = QStringLiteral("Perdas"),
        .chave = QStringLiteral("T18_NumPerda"),
        .campoData = QStringLiteral("T18_Data"),
        .campoUsuario = QStringLiteral("T18_NumUsuario"),
        .campoObs1 = QStringLiteral("T18_Obs1"),
        .campoObs2 = QStringLiteral("T18_Obs2"),
        .campoMaterial = QStringLiteral("T04_NumMaterial"),
        .campoQtd = QStringLiteral("T19_Qtd"),
        .campoValor = QStringLiteral("T19_Valor"),
        .headerTable = {campo("T18_NumPerda", F::Integer), campo("T18_Obs1", F::String, 60),
                        campo("T18_Obs2", F::String, 60), campo("T18_Data", F::Date),
                        campo("T18_NumUsuario", F::Integer)},
        .itens = {campo("T04_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
                  campo("T19_Qtd", F::Float), campo("T19_Valor", F::Float)},
        .motivoObrigatorio = true,
        .data = DocumentDef::DateMode::Today,
        .valor = DocumentDef::ValueMode::Cost,
        .mascaraValorEdit = QStringLiteral(",0.###"),
        .decimaisValorEdit = 3,
        .checaSaldo = true,
        .linhaPorItem = true,
        .focoAltera = DocumentDef::EditFocus::Material,
        .releParteVazia = false,
        .focoDuplicadoInclui = DocumentDef::DuplicateFocus::Quantity,
        .focoDuplicadoAltera = DocumentDef::DuplicateFocus::Quantity,
        .prefixoAcao = QStringLiteral("MOV_Perdas_"),
        .acaoImprime = QStringLiteral("Rel5_NotaPerda"),
        .tamanho = QSize(860, 600),
        .rotuloFiltro = QStringLiteral("e as iniciais do material ou o número da perda (opcional)"),
        .rotuloData = QStringLiteral("Data"),
        .rotuloObs = QStringLiteral("Motivos e observações da perda"),
        .rotuloNumero = QStringLiteral("Perda"),
        .dicaAdiciona = QStringLiteral("Inclui o item informado na perda atual."),
        .dicaImprime = QStringLiteral("Imprime a nota de perda."),
        .dicaExclui = QStringLiteral("Exclui a nota de perda selecionada."),
        .msgSemItens =
            QStringLiteral("É necessário informar pelo menos um item para gravar a perda."),
        .msgDuplicado = QStringLiteral("Este item já foi incluído nesta perda."),
        .msgExcluiItem = QStringLiteral("Confirma a exclusão do item dessa perda ?"),
        .msgExcluiAntes = QStringLiteral("Confirma a exclusão da perda número "),
        .msgExcluiDepois =
            QStringLiteral(" ?\rAtenção: Todos os itens dessa perda serão excluídos."),
        .excluiReleSempre = true,
        .msgDonoAltera = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta perda poderá alterá-la."),
        .msgDonoExclui = QStringLiteral(
            "Somente o Administrador ou o usuário que cadastrou esta perda poderá excluí-la."),
        .msgEstoqueMinimo = QStringLiteral("Apenas para a sua informação. Com esta saída de "
                                           "material este item atingiu o estoque mínimo."),
        .colunasLista = {col("T18_NumPerda", "Número"), col("T18_Data", "Data"),
                         col("T04_Material", "Material")},
        .colunasItens = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                         col("T19_Qtd", "Qtd."), col("T19_Valor", "Valor")},
        .valida = &FuncTAB_PERDAS::ValidaPerda,
    };
    return d;
}

const DocumentDef &loans()
{
    static const DocumentDef d{
        .flag = proto::FlagEmprestimos,
        .flagLista = proto::FlagListaEmprestimos,
        .flagItens = proto::FlagItensEmprestimo,
        .prefixoTela = QStringLiteral("FormT20_EMPR"),
        .titulo = QStringLiteral("Empréstimos"),
        .chave = QStringLiteral("T20_NumEmprest"),
        .campoData = QStringLiteral("T20_Data"),
        .campoUsuario = QStringLiteral("T20_NumUsuario"),
        .campoObs1 = QStringLiteral("T20_Obs1"),
        .campoObs2 = QStringLiteral("T20_Obs2"),
        .campoMaterial = QStringLiteral("T04_NumMaterial"),
        .campoQtd = QStringLiteral("T21_Qtd"),
        .campoDevolucao = QStringLiteral("T21_Devolucao"),
        .headerTable = {campo("T20_NumEmprest", F::Integer), campo("T20_Obs1", F::String, 60),
                        campo("T20_Obs2", F::String, 60), campo("T20_Data", F::Date),
                        campo("T20_NumUsuario", F::Integer), campo("T20_NumFunc", F::Integer)},
        .itens = {campo("T04_NumMaterial", F::Integer), campo("T04_Material", F::String, 60),
                  campo("T21_Qtd", F::Float), campo("T21_Devolucao", F::Date)},
        .partes = {funcionario("T20_NumFunc")},
        .data = DocumentDef::DateMode::Today,
        .checaSaldo = true,
        .ownerRule = false,
        .linhaPorItem = true,
        .focoAltera = DocumentDef::EditFocus::Material,
        .releParteVazia = false,
        .quarto = DocumentDef::FourthAction::Return,
        .focoDuplicadoInclui = DocumentDef::DuplicateFocus::Quantity,
        .focoDuplicadoAltera = DocumentDef::DuplicateFocus::Quantity,
        .prefixoAcao = QStringLiteral("MOV_Empres_"),
        .acaoImprime = QStringLiteral("Rel5_NotaEmprest"),
        .tamanho = QSize(860, 600),
        .rotuloFiltro =
            QStringLiteral("e as iniciais do material ou o número do empréstimo (opcional)"),
        .rotuloData = QStringLiteral("Data"),
        .rotuloObs = QStringLiteral("Observações"),
        .rotuloNumero = QStringLiteral("Emprést."),
        .dicaAdiciona = QStringLiteral("Inclui o item informado no empréstimo atual."),
        .dicaImprime = QStringLiteral("Imprime a nota de empréstimo."),
        .dicaExclui = QStringLiteral("Exclui a nota de empréstimo selecionada."),
        .dicaConverte = QStringLiteral("Realiza a devolução do item."),
        .msgSemItens = QStringLiteral(
            "É necessário informar pelo menos um item para gravar a nota de empréstimo."),
        .msgDuplicado = QStringLiteral("Este item já foi incluído neste empréstimo."),
        .msgExcluiItem = QStringLiteral("Confirma a exclusão do item ?"),
        .msgExcluiAntes = QStringLiteral("Confirma a exclusão do empréstimo número "),
        .msgExcluiDepois =
            QStringLiteral(" ?\rAtenção: Todos os itens desse empréstimo serão excluídos."),
        .excluiReleSempre = true,
        .msgEstoqueMinimo = QStringLiteral("Apenas para a sua informação. Com este empréstimo, "
                                           "este item atingiu o estoque mínimo."),
        .colunasLista = {col("T20_NumEmprest", "Número"), col("T20_Data", "Data"),
                         col("T21_Qtd", "Qtd."), col("T04_Material", "Material"),
                         col("T22_Funcionario", "Funcionário")},
        .colunasItens = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                         col("T21_Qtd", "Qtd.")},
        .colunasItensAltera = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                               col("T21_Qtd", "Qtd."), col("T21_Devolucao", "Devolução")},
        .quantidadesLista = {QStringLiteral("T21_Qtd")},
        .valida = &FuncTAB_EMPRES::ValidaEmprestimo,
    };
    return d;
}

const DocumentDef *byFlag(int flag)
{
    for (const DocumentDef *d :
         {&orders(), &entries(), &requisitions(), &exits(), &losses(), &loans()})
        if (d->flag == flag)
            return d;
    return nullptr;
}

} // namespace kdocuments
