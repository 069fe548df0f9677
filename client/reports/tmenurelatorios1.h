#pragma once
// The reports menu: nine captioned panels whose buttons mirror the main window's report
// actions (caption and enabled state) and open their report screens modally.
#include "client/reportengine/reportdefinition.h"

#include <QWidget>

class QToolButton;

namespace report {

// One button: its name, the action it mirrors, and what it opens. A button opens the first
// of these it has: a list run by the shared report screen, a document printout (table code),
// or the screen registered under `className`; with none of them it stays disabled.
struct MenuButtonDef {
    const char *buttonName;
    const char *action;
    const char *className;
    ReportDefinition (*definition)() = nullptr;
    int printFlag = 0;
};

struct MenuPanelDef {
    const char *caption;
    int left, top, width, height;
    QVector<MenuButtonDef> buttons;
};

// The nine panels, top to bottom within each of the three columns.
const QVector<MenuPanelDef> &menuPanels();
// Whether the button has a screen to open.
bool buttonAvailable(const MenuButtonDef &b);

} // namespace report

class TMenuRelatorios1 : public QWidget {
    Q_OBJECT
public:
    explicit TMenuRelatorios1(QWidget *parent = nullptr);

    QToolButton *buttonNamed(const QString &nome) const;

    // Captions and enabled states from the main window's actions.
    void FormShow();
    // Opens the report of that button modally (the click of a button).
    void openScreen(const report::MenuButtonDef &b);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

// The instance created at start-up; the one the user sees lives in the "Relatórios" tab.
extern TMenuRelatorios1 *MenuRelatorios1;
