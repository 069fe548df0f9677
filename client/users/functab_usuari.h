#pragma once
// The users' event group: the login check and the password change.
#include "client/data/kelvadroerror.h"
#include "client/data/memtable.h"

#include <QString>

namespace FuncTAB_USUARI {

// "ValidaUsuario" with the texts as typed; the user's number as text. A refusal and a
// transport failure raise KelvadroError.
QString AutenticaUsuario(const QString &Usuario, const QString &Senha);
// "NovaSenha": anything but "OK" raises KelvadroError with the answer; a transport failure
// raises too, so a change that did not reach the server is never reported as done.
void TrocaSenha(const QString &NumUsuario, const QString &Senha1, const QString &Senha2);

// The step ValidaCadastroUsuario reached: 1 the name, 2 the password.
extern int vEtapa;
// Raises KelvadroError on a blank name or a blank password.
void ValidaCadastroUsuario(MemTable *DataSet);

} // namespace FuncTAB_USUARI
