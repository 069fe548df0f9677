#pragma once
// Suppliers: the check of a record before it goes to the server, in numbered steps.
#include "client/data/memtable.h"

namespace FuncTAB_FORNEC {

// The step ValidaFornecedor reached: 1 the name, 2 the CNPJ, 3 the e-mail. The screens focus
// the matching field after a failure.
extern int vEtapa;

// Raises KelvadroError on a blank name, or a CNPJ (or CPF) or an e-mail that is given but not
// valid.
void ValidaFornecedor(MemTable *DataSet);

} // namespace FuncTAB_FORNEC
