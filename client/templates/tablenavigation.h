#pragma once
// What the browse screens and the look-up dialogs do alike with the rows of their grid.
#include "client/data/memtable.h"
#include "client/templates/dbgrid.h"

#include <QString>

namespace knavigation {

// Sorts the rows by the field of the clicked grid column. The direction alternates on every
// click, whichever column: `direcao` holds the last one ("" or "DESC").
void sortByTitle(MemTable *tabela, const TDBGrid *grade, int coluna, QString &direcao);
// A cursor past the last row stands on the last row, so that row counts as the current one;
// a closed table is left as it is.
void stopOnLastRow(MemTable *tabela);

} // namespace knavigation
