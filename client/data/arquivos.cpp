/*
 * Copies a file the user picked into a folder and creates folders, reporting problems in two ways.
 * copyFile asks before overwriting and shows its own failures through kmessages, returning ""
 * afterwards. createFolder throws KelvadroError for the caller to show.
 */
#include "client/data/arquivos.h"

#include "client/data/kelvadroerror.h"
#include "client/data/messagesink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kfiles {

QString copyFile(const QString &pasta, const QString &arquivoOrig, const QString &arquivoDest,
                 const QString &pastaDestino, const QString &msgJaExiste)
{
    // A blank source returns "" without any dialog.
    if (arquivoOrig.trimmed().isEmpty())
        return {};
    const QString nome =
        arquivoDest.trimmed().isEmpty() ? QFileInfo(arquivoOrig).fileName() : arquivoDest;
    // The two parts are joined as they stand, so pasta must end with a separator.
    const QString alvo = pasta + pastaDestino;
    const QString destino = QDir(alvo).filePath(nome);
    if (QFileInfo::exists(destino)) {
        const int r =
            kmessages::message(msgJaExiste + QStringLiteral("\rDesejar sobrepor ao existente ?"),
                               true, TMsgDlgType::mtConfirmation);
        // Only an answer of 6 goes on to replace the file; any other answer keeps it and returns
        // "".
        if (r != 6)
            return {};
        // QFile::copy does not overwrite an existing target, so the old file is removed first.
        QFile::remove(destino);
    }
    if (!QFile::copy(arquivoOrig, destino)) {
        kmessages::message(QStringLiteral("Não foi possível copiar para a pasta ") + alvo, false,
                           TMsgDlgType::mtError);
        return {};
    }
    return nome;
}

void createFolder(const QString &pasta)
{
    if (QDir(pasta).exists())
        return;
    // mkpath also creates every missing parent folder.
    if (!QDir().mkpath(pasta))
        throw KelvadroError(QStringLiteral("Não foi possível criar a pasta ") + pasta +
                            QStringLiteral("\rVerifique se você possui permissões para isso e "
                                           "tente novamente. "));
}

} // namespace kfiles
