/*
 * Finds the main window among the application's top-level widgets by its object name, then reaches
 * its actions and page control by name with findChild. Each call repeats the lookup, and each
 * returns null when there is no main window. An operation's action name is the family prefix plus
 * a three-letter suffix.
 */
#include "client/templates/janelaprincipal.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QWidget>

namespace kwindow {

QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Form000"))
            return w;
    }
    return nullptr;
}

QAction *action(const QString &name)
{
    QWidget *w = mainWindow();
    return w ? w->findChild<QAction *>(name) : nullptr;
}

QString actionName(const QString &prefix, Operation op)
{
    switch (op) {
    case Operation::Insert:
        return prefix + QLatin1String("Inc");
    case Operation::Edit:
        return prefix + QLatin1String("Alt");
    case Operation::Delete:
        return prefix + QLatin1String("Exc");
    case Operation::Query:
        return prefix + QLatin1String("Con");
    }
    // Reached only for a value outside the four enumerators; the bare prefix is then used as the
    // action name.
    return prefix;
}

bool actionEnabled(const QString &name)
{
    QWidget *w = mainWindow();
    if (!w)
        return true;
    // A name the window does not know is denied: a misspelt one must not grant a right.
    QAction *a = w->findChild<QAction *>(name);
    return a && a->isEnabled();
}

QTabWidget *pages()
{
    QWidget *w = mainWindow();
    return w ? w->findChild<QTabWidget *>(QStringLiteral("AdvPageControl1")) : nullptr;
}

void closeTab(QWidget *screen)
{
    QTabWidget *tabs = pages();
    if (tabs) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *sheet = tabs->widget(i);
            if (sheet && sheet->isAncestorOf(screen)) {
                tabs->removeTab(i);
                // The page is freed after the current event, so a screen that closes itself from
                // its own button handler is not deleted while that handler runs.
                sheet->deleteLater();
                return;
            }
        }
    }
    screen->hide();
    screen->deleteLater();
}

} // namespace kwindow
