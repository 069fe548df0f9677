#pragma once
// Shared layout of the two small access dialogs: labelled edits over a bottom bar.
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kaccess {

// A label and an upper-case edit of at most 20 characters, added to `layout`.
QLineEdit *addEdit(QDialog *dlg, QVBoxLayout *layout, const QString &label, const char *name,
                   bool password);
// The bottom bar with BotaoOK (hint `okHint`) and BotaoFechar.
void addButtons(QDialog *dlg, QVBoxLayout *layout, const QString &okHint, QPushButton **ok,
                QPushButton **fechar);

} // namespace kaccess
