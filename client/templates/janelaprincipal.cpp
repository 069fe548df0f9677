#include "client/templates/janelaprincipal.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QWidget>

namespace kjanela {

QWidget *principal()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Form000"))
            return w;
    }
    return nullptr;
}

QAction *acao(const QString &name)
{
    QWidget *w = principal();
    return w ? w->findChild<QAction *>(name) : nullptr;
}

bool acaoHabilitada(const QString &name)
{
    QAction *a = acao(name);
    return !a || a->isEnabled();
}

QTabWidget *paginas()
{
    QWidget *w = principal();
    return w ? w->findChild<QTabWidget *>(QStringLiteral("AdvPageControl1")) : nullptr;
}

void fechaAba(QWidget *screen)
{
    QTabWidget *tabs = paginas();
    if (tabs) {
        for (int i = 0; i < tabs->count(); ++i) {
            QWidget *sheet = tabs->widget(i);
            if (sheet && sheet->isAncestorOf(screen)) {
                tabs->removeTab(i);
                sheet->deleteLater();
                return;
            }
        }
    }
    screen->hide();
    screen->deleteLater();
}

} // namespace kjanela
