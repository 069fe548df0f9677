/*
 * Helpers that browse screens and look-up dialogs call on their MemTable and grid. sortByTitle
 * rebuilds an index named after the clicked column's field. stopOnLastRow pulls a cursor back from
 * past the end onto a row.
 */
#include "client/templates/tablenavigation.h"

#include "client/data/kelvadroerror.h"

namespace knavigation {

void sortByTitle(MemTable *tabela, const TDBGrid *grade, int coluna, QString &direcao)
{
    if (!tabela->Active())
        return;
    const QString campo = grade->columnField(coluna);
    if (campo.isEmpty())
        return;
    // Dropping an existing index of that name lets AddIndex rebuild it in the new direction.
    if (tabela->HasIndex(campo))
        tabela->DeleteIndex(campo);
    // An empty `direcao` gives a descending index. With "" the first click sorts descending and
    // leaves "DESC"; the next click then sorts ascending and leaves "".
    const bool descendente = direcao.isEmpty();
    tabela->AddIndex(campo, campo, descendente);
    tabela->setIndexName(campo);
    direcao = descendente ? QStringLiteral("DESC") : QString();
    tabela->First();
}

void stopOnLastRow(MemTable *tabela)
{
    if (!tabela->Eof())
        return;
    try {
        // Stepping back and then forward again clears the end-of-table flag. When the step back
        // reports the beginning, the forward step is skipped.
        tabela->Prior();
        if (!tabela->Bof())
            tabela->Next();
    } catch (const KelvadroError &) {
        // a closed table has no row to stand on
    }
}

} // namespace knavigation
