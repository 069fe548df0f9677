#include "client/movements/conversoes.h"

namespace kconversoes {

namespace {

TDBGrid::Coluna col(const char *c, const char *titulo)
{
    return {QLatin1String(c), QString::fromUtf8(titulo), 0};
}

ConversaoDef fazPedidoEmEntrada()
{
    ConversaoDef d;
    d.origem = &kdocumentos::pedidos;
    d.destino = &kdocumentos::entradas;
    d.nomeTela = QStringLiteral("FormT10_PEDI_Conver");
    d.titulo = QStringLiteral("Conversão do Pedido em Entrada");
    d.rotuloNumero = QStringLiteral("Pedido");
    d.rotuloNome = QStringLiteral("Fornecedor");
    d.campoNome = QStringLiteral("T08_Fornecedor");
    d.pergunta = QStringLiteral("Confirma a conversão do pedido em entrada de materiais ? ");
    d.campoOrigem = QStringLiteral("T12_NumPedido");
    d.deOrigem = {{QStringLiteral("T12_NumFornec"), QStringLiteral("T10_NumFornec")}};
    d.origemMaterial = QStringLiteral("T11_NumMaterial");
    d.origemQtd = QStringLiteral("T11_Qtd");
    d.origemValor = QStringLiteral("T11_Valor");
    d.colunas = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                 col("T13_Qtd", "Qtd."), col("T13_Valor", "Valor")};
    return d;
}

ConversaoDef fazRequisicaoEmSaida()
{
    ConversaoDef d;
    d.origem = &kdocumentos::requisicoes;
    d.destino = &kdocumentos::saidas;
    d.nomeTela = QStringLiteral("FormT14_REQU_Conver");
    d.titulo = QStringLiteral("Conversão da Requisição em Saída");
    d.rotuloNumero = QStringLiteral("Requis.");
    d.rotuloNome = QStringLiteral("Requisitante");
    d.campoNome = QStringLiteral("T22_Funcionario");
    d.pergunta = QStringLiteral("Confirma a conversão da requisição em saída de materiais ? ");
    d.campoOrigem = QStringLiteral("T16_NumRequis");
    d.centroCusto = true;
    // The exit belongs to the user who entered the requisition.
    d.deOrigem = {{QStringLiteral("T16_NumUsuario"), QStringLiteral("T14_NumUsuario")},
                  {QStringLiteral("T16_NumFunc"), QStringLiteral("T14_NumFunc")}};
    d.usuarioDaOrigem = true;
    d.origemMaterial = QStringLiteral("T15_NumMaterial");
    d.origemQtd = QStringLiteral("T15_Qtd");
    d.colunas = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                 col("T17_Qtd", "Qtd.")};
    return d;
}

} // namespace

const ConversaoDef &pedidoEmEntrada()
{
    static const ConversaoDef d = fazPedidoEmEntrada();
    return d;
}

const ConversaoDef &requisicaoEmSaida()
{
    static const ConversaoDef d = fazRequisicaoEmSaida();
    return d;
}

} // namespace kconversoes
