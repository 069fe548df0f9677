/*
 * Checks a group record before it is sent: a blank trimmed name raises KelvadroError.
 */
#include "client/registers/functab_grupos.h"

#include "client/data/kelvadroerror.h"

namespace FuncTAB_GRUPOS {

void ValidaGrupo(MemTable *DataSet)
{
    if (DataSet->FieldByName(QStringLiteral("T06_Grupo")).AsString().trimmed().isEmpty())
        throw KelvadroError(QStringLiteral("É necessário informar o nome do grupo."));
}

} // namespace FuncTAB_GRUPOS
