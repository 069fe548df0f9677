#pragma once
// The balance of each inventory row from its gathered movements.
#include "client/data/memtable.h"

namespace FuncTAB_MATERI {

// For a table with MEM_Entradas, MEM_Saidas, MEM_Saldo, MEM_CustoMed and MEM_Total: without
// pIncluiTodos first drops the rows whose entries plus exits are zero or less; then
// MEM_Saldo := MEM_Entradas + MEM_Saidas and MEM_Total := MEM_Saldo x MEM_CustoMed in every
// row. A null counts as 0. The cursor ends on the first row.
void CalculaSaldos(MemTable *pMemTable, bool pIncluiTodos);
// The same on rows already taken out of their table as one block.
void CalculaSaldos(proto::Dataset &ds, bool pIncluiTodos);
// The index of a column the query must have brought (an error naming it when it did not).
std::size_t queryColumn(const proto::Dataset &ds, const char *name);

} // namespace FuncTAB_MATERI
