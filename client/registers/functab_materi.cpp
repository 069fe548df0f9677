/*
 * Checks a material record in four steps, setting vEtapa before each one so that a failure leaves
 * the number of the check that raised.
 */
#include "client/registers/functab_materi.h"

#include "client/data/kelvadroerror.h"

namespace FuncTAB_MATERI {

int vEtapa = 0;

namespace {
double numero(MemTable *t, const char *campo)
{
    // FindField allows a column the table lacks; a missing or null number reads as 0.
    const MemField f = t->FindField(QLatin1String(campo));
    return f.isValid() && !f.IsNull() ? f.AsFloat() : 0.0;
}
} // namespace

void ValidaMaterial(MemTable *DataSet)
{
    vEtapa = 1;
    if (DataSet->FieldByName(QStringLiteral("T04_Material")).AsString().trimmed().isEmpty())
        throw KelvadroError(QStringLiteral("É necessário informar o nome do material."));
    vEtapa = 2;
    if (DataSet->FieldByName(QStringLiteral("T04_NumGrupo")).AsString().trimmed().isEmpty())
        throw KelvadroError(QStringLiteral("O grupo precisa ser informado."));
    vEtapa = 3;
    // Equal stocks pass. Example: a minimum of 5 with an empty ideal compares 5 > 0 and fails.
    if (numero(DataSet, "T04_EstqMinimo") > numero(DataSet, "T04_EstqIdeal"))
        throw KelvadroError(
            QStringLiteral("O estoque ideal não pode ser inferior ao estoque mínimo."));
    vEtapa = 4;
    if (numero(DataSet, "T04_UltCusto") < 0)
        throw KelvadroError(QStringLiteral("O último custo do item não pode ser inferior a zero."));
}

} // namespace FuncTAB_MATERI
