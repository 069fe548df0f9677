#pragma once
// Edits of the access dialogs: upper case, at most 20 characters, a password shown as "#".
#include <QLineEdit>

namespace kedits {

// Forces upper case while typing and limits the length.
void makeUpperCase(QLineEdit *edit, int maxLength = 20);
// Every character shown as "#".
void makePassword(QLineEdit *edit);

} // namespace kedits
