#pragma once
// What the users' insert and edit screens add below the name.
#include "client/templates/dbcontrols.h"

class QVBoxLayout;

namespace kusers {

// The label "Senha" and the password edit on T01_Senha: upper case, at most 20 characters,
// shown as "#".
DBEdit *addPassword(QWidget *panel, QVBoxLayout *campos, TDataSource *source);
// Gives the deactivation check box its caption; it is no tab stop.
void adjustDisabled(DBCheckBox *box);

} // namespace kusers
