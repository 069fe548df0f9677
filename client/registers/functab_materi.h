#pragma once
// Materials: the check of a record before it goes to the server, in numbered steps.
#include "client/data/memtable.h"

namespace FuncTAB_MATERI {

// The step ValidaMaterial reached: 1 the name, 2 the group, 3 minimum against ideal stock,
// 4 the last cost. The screens focus the matching field after a failure.
extern int vEtapa;

// Raises KelvadroError on a blank name, no group, a minimum stock above the ideal one or a
// negative last cost (empty numbers count as 0).
void ValidaMaterial(MemTable *DataSet);

} // namespace FuncTAB_MATERI
