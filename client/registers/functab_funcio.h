#pragma once
// Employees: the check of a record before it goes to the server.
#include "client/data/memtable.h"

namespace FuncTAB_FUNCIO {

// Raises KelvadroError when the name, trimmed, is empty.
void ValidaFuncionario(MemTable *DataSet);

} // namespace FuncTAB_FUNCIO
