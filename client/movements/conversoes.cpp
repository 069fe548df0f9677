/*
 * Describes the two document conversions as ConversionDef values that DocumentConvertForm reads.
 * Each names the source and target document types, the screen's labels and question, the header
 * and item columns carried over, and the grid columns. Each value is a function-local static built
 * on its first call and returned by reference, so the reference the form keeps stays valid for the
 * whole program.
 */
#include "client/movements/conversoes.h"

namespace kconversions {

namespace {

// Builds a grid column with width 0, decoding the title as UTF-8 because the titles carry accented
// letters.
TDBGrid::Column col(const char *c, const char *titulo)
{
    return {QLatin1String(c), QString::fromUtf8(titulo), 0};
}

} // namespace

const ConversionDef &orderToEntry()
{
    // The grid is bound to the new entry's items, so its columns are T13 ones. T13_Total is absent
    // because the screen builds that table without the target's total field. The supplier number
    // comes from the order header, and each unit value comes from the order item's T11_Valor.
    static const ConversionDef d{
        .source = &kdocuments::orders,
        .target = &kdocuments::entries,
        .screenName = QStringLiteral("FormT10_PEDI_Conver"),
        .title = QStringLiteral("Conversão do Pedido em Entrada"),
        .numberLabel = QStringLiteral("Pedido"),
        .nameLabel = QStringLiteral("Fornecedor"),
        .nameField = QStringLiteral("T08_Fornecedor"),
        .question = QStringLiteral("Confirma a conversão do pedido em entrada de materiais ? "),
        .sourceField = QStringLiteral("T12_NumPedido"),
        .costCentre = false,
        .fromSource = {{QStringLiteral("T12_NumFornec"), QStringLiteral("T10_NumFornec")}},
        .userFromSource = false,
        .sourceMaterial = QStringLiteral("T11_NumMaterial"),
        .sourceQuantity = QStringLiteral("T11_Qtd"),
        .sourceValue = QStringLiteral("T11_Valor"),
        .columns = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                    col("T13_Qtd", "Qtd."), col("T13_Valor", "Valor")},
    };
    return d;
}

const ConversionDef &requisitionToExit()
{
    // costCentre makes the screen offer the exit's cost-centre choice. userFromSource keeps the
    // user copied from the requisition, so the OK step does not replace it with the logged-in
    // user.
    static const ConversionDef d{
        .source = &kdocuments::requisitions,
        .target = &kdocuments::exits,
        .screenName = QStringLiteral("FormT14_REQU_Conver"),
        .title = QStringLiteral("Conversão da Requisição em Saída"),
        .numberLabel = QStringLiteral("Requis."),
        .nameLabel = QStringLiteral("Requisitante"),
        .nameField = QStringLiteral("T22_Funcionario"),
        .question = QStringLiteral("Confirma a conversão da requisição em saída de materiais ? "),
        .sourceField = QStringLiteral("T16_NumRequis"),
        .costCentre = true,
        // The exit belongs to the user who entered the requisition.
        .fromSource = {{QStringLiteral("T16_NumUsuario"), QStringLiteral("T14_NumUsuario")},
                       {QStringLiteral("T16_NumFunc"), QStringLiteral("T14_NumFunc")}},
        .userFromSource = true,
        .sourceMaterial = QStringLiteral("T15_NumMaterial"),
        .sourceQuantity = QStringLiteral("T15_Qtd"),
        // No unit value given: the material's cost (average or last, as configured).
        .sourceValue = QString(),
        .columns = {col("T04_NumMaterial", "Número"), col("T04_Material", "Material"),
                    col("T17_Qtd", "Qtd.")},
    };
    return d;
}

} // namespace kconversions
