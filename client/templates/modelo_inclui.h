#pragma once
// The insert-screen template: it edits a row of a table of its own.
#include "client/data/memtable.h"
#include "client/templates/formscreen.h"

class TModelo_Inclui : public FormScreen {
    Q_OBJECT
public:
    explicit TModelo_Inclui(const QString &name = QStringLiteral("Modelo_Inclui"),
                            QWidget *parent = nullptr);

    MemTable *MemTable1;
    TDataSource *DSinclui;
};
