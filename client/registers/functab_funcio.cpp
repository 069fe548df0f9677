/*
 * Checks an employee record before it is sent: a name that is blank once trimmed raises
 * KelvadroError.
 */
#include "client/registers/functab_funcio.h"

#include "client/data/kelvadroerror.h"

namespace FuncTAB_FUNCIO {

void ValidaFuncionario(MemTable *DataSet)
{
    if (DataSet->FieldByName(QStringLiteral("T22_Funcionario")).AsString().trimmed().isEmpty())
        throw KelvadroError(QStringLiteral("É necessário informar o nome do funcionário."));
}

} // namespace FuncTAB_FUNCIO
