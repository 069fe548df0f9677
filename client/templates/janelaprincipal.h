#pragma once
// What the screens need from the main window, reached by the names of its parts so that the
// screens do not depend on the application layer above them.
#include <QString>

class QAction;
class QTabWidget;
class QWidget;

namespace kjanela {

// The main window (the top-level widget named "Form000"), or null.
QWidget *principal();
// Its action of that name, or null.
QAction *acao(const QString &name);
// Whether the user may use that action; without a main window (or such an action) every
// operation is allowed.
bool acaoHabilitada(const QString &name);
// Its page control, or null.
QTabWidget *paginas();
// Closes the tab that holds `screen`, which frees the screen with it; a screen outside the
// page control is freed alone.
void fechaAba(QWidget *screen);

} // namespace kjanela
