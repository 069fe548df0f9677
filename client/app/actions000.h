#pragma once
// The main window's actions: every operation a user can be denied, keyed by its caption.
#include <QList>
#include <QString>

struct ActionDef {
    const char *name;
    const char *category;
    QString caption;
    QString hint;
};

// The 104 actions in their categories' order.
const QList<ActionDef> &actions000();
