#include "client/movements/conversoes.h"

namespace kconversions {

namespace {

TDBGrid::Column col(const char *c, const char *titulo)
{
    return {QLatin1String(c), QString::fromUtf8(titulo), 0};
}

} // namespace

const ConversionDef &orderToEntry()
{
    static const ConversionDef d{
        .origem = &kdocuments::orders,
        .destino = &kdocuments::entries,
        .screenName = QStringLiteral("FormT10_PEDI_Conver"),
        .titulo = QStringLiteral("Conversão do Pedido em Entrada"),
        .rotuloNumero = QStringLiteral("Pedido"),
        .rotuloNome = QStringLiteral("Fornecedor"),
        .campoNome = QStringLiteral("T08_Fornecedor"),
        .pergunta = QStringLiteral("Confirma a conversão do pedido em entrada de materiais ? "),
        .campoOrigem = QStringLiteral("T12_NumPedido"),
        .costCentre = false,
        .deOrigem = {{QStringLiteral("T12_NumFornec"), QStringLiteral("T10_NumFornec")}},
        .usuarioDaOrigem = false,
        .origemMaterial = QStringLiteral("T11_NumMaterial"),
        .origemQtd = QStringLiteral("T11_Qtd"),
        .origemValor = QStringLiteral("T11_Valor"),
        .colunas = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                    col("T13_Qtd", "Qtd."), col("T13_Valor", "Valor")},
    };
    return d;
}

const ConversionDef &requisitionToExit()
{
    static const ConversionDef d{
        .origem = &kdocuments::requisitions,
        .destino = &kdocuments::exits,
        .screenName = QStringLiteral("FormT14_REQU_Conver"),
        .titulo = QStringLiteral("Conversão da Requisição em Saída"),
        .rotuloNumero = QStringLiteral("Requis."),
        .rotuloNome = QStringLiteral("Requisitante"),
        .campoNome = QStringLiteral("T22_Funcionario"),
        .pergunta = QStringLiteral("Confirma a conversão da requisição em saída de materiais ? "),
        .campoOrigem = QStringLiteral("T16_NumRequis"),
        .costCentre = true,
        // The exit belongs to the user who entered the requisition.
        .deOrigem = {{QStringLiteral("T16_NumUsuario"), QStringLiteral("T14_NumUsuario")},
                     {QStringLiteral("T16_NumFunc"), QStringLiteral("T14_NumFunc")}},
        .usuarioDaOrigem = true,
        .origemMaterial = QStringLiteral("T15_NumMaterial"),
        .origemQtd = QStringLiteral("T15_Qtd"),
        // No unit value given: the material's cost (average or last, as configured).
        .origemValor = QString(),
        .colunas = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                    col("T17_Qtd", "Qtd.")},
    };
    return d;
}

} // namespace kconversions
