#pragma once
// The login and password events of the users' group (the table codes are in families.h).
#include "server/codehandlers.h"
#include <string>

namespace srv {

// The number of the active user with that name and password; throws Refusal otherwise.
long long validaUsuario(Connection &db, const std::string &usuario, const std::string &senha);
// Stores `senha2` once `senha1` matched the user's password; throws Refusal otherwise.
void novaSenha(Session &s, long long numUsuario, const std::string &senha1,
               const std::string &senha2);

} // namespace srv
