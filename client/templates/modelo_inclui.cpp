/*
 * Builds the insert template with its own in-memory table, already wired to the data source its
 * controls use.
 */
#include "client/templates/modelo_inclui.h"

TModelo_Inclui::TModelo_Inclui(const QString &name, QWidget *parent)
    : FormScreen(name, QSize(370, 130), parent)
{
    MemTable1 = new MemTable(QStringLiteral("MemTable1"), this);
    DSinclui = new TDataSource(QStringLiteral("DSinclui"), this);
    DSinclui->setDataSet(MemTable1);
}
