#pragma once
// Groups: the check of a record before it goes to the server.
#include "client/data/memtable.h"

namespace FuncTAB_GRUPOS {

// Raises KelvadroError when the name, trimmed, is empty.
void ValidaGrupo(MemTable *DataSet);

} // namespace FuncTAB_GRUPOS
