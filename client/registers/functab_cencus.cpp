/*
 * Checks a cost centre record before it is sent: a name that is blank once trimmed raises
 * KelvadroError.
 */
#include "client/registers/functab_cencus.h"

#include "client/data/kelvadroerror.h"

namespace FuncTAB_CENCUS {

void ValidaCentroCusto(MemTable *DataSet)
{
    if (DataSet->FieldByName(QStringLiteral("T07_CentroCusto")).AsString().trimmed().isEmpty())
        throw KelvadroError(QStringLiteral("É necessário informar o nome do centro de custo."));
}

} // namespace FuncTAB_CENCUS
