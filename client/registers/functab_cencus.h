#pragma once
// Cost centres: the check of a record before it goes to the server.
#include "client/data/memtable.h"

namespace FuncTAB_CENCUS {

// Raises KelvadroError when the name, trimmed, is empty.
void ValidaCentroCusto(MemTable *DataSet);

} // namespace FuncTAB_CENCUS
