#pragma once
// What the screens need from the main window, reached by the names of its parts so that the
// screens do not depend on the application layer above them.
#include <QString>

class QAction;
class QTabWidget;
class QWidget;

namespace kwindow {

// The main window (the top-level widget named "Form000"), or null.
QWidget *mainWindow();
// Its action of that name, or null.
QAction *action(const QString &name);
// The operations of a family of screens (a register, a kind of movement), each a main-window
// action named after the family's prefix: <prefix>Inc, Alt, Exc, Con.
enum class Operation { Insert, Edit, Delete, Query };
inline constexpr Operation Operations[] = {Operation::Insert, Operation::Edit, Operation::Delete,
                                           Operation::Query};
QString actionName(const QString &prefix, Operation op);
// Whether the user may use that action: its action stands enabled. An action the main window
// does not have is denied. Without a main window (a screen driven on its own) there are no
// rights to apply, and every operation is allowed.
bool actionEnabled(const QString &name);
// Its page control, or null.
QTabWidget *pages();
// Closes the tab that holds `screen`, which frees the screen with it; a screen outside the
// page control is freed alone.
void closeTab(QWidget *screen);

} // namespace kwindow
