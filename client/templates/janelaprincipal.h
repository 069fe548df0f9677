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
// Whether the user may use that action; without a main window (or such an action) every
// operation is allowed.
bool actionEnabled(const QString &name);
// Its page control, or null.
QTabWidget *pages();
// Closes the tab that holds `screen`, which frees the screen with it; a screen outside the
// page control is freed alone.
void closeTab(QWidget *screen);

} // namespace kwindow
