#pragma once
// Files and folders under the program folder: copying a chosen file in, creating a folder.
#include <QString>

namespace kfiles {

// Copies a file into pasta + pastaDestino; returns the target's file name ("" when not
// copied). Asks before overwriting; a failed copy is reported.
QString copyFile(const QString &pasta, const QString &arquivoOrig, const QString &arquivoDest,
                 const QString &pastaDestino, const QString &msgJaExiste);
// Raises KelvadroError when the folder cannot be created.
void createFolder(const QString &pasta);

} // namespace kfiles
