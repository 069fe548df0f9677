#pragma once
// Export of a result table to a spreadsheet file (xlsx).
#include "client/data/memtable.h"

#include <QString>

namespace report {

// Writes every column of `table` in its order: the column names as the first row, a blank
// row, then one row per record in view order. Numbers go as numbers; texts (codes and bar
// codes among them) as text; dates as date cells shown dd/mm/yyyy (with hh:mm:ss when they
// hold a moment of the day); booleans as "True"/"False"; nulls as empty cells. The file is
// written under `fileName` exactly; KelvadroError on failure.
void exportXlsx(const MemTable &table, const QString &fileName);

} // namespace report
