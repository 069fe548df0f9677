#pragma once
// The read-only data grid of the browse screens: whole-row selection, striped rows (in the
// style's stripe colour), titles that act as buttons, columns as wide as their screen gives
// them, and the table's cursor kept in step with the selected row.
#include "client/data/memtablemodel.h"
#include "client/templates/datasource.h"

#include <QPointer>
#include <QTableView>

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width = 0;                // pixels; 0: as wide as its contents
        int maxWidth = 0;             // never wider, also when the user drags it (0: no limit)
        bool fill = false;            // takes the width the other columns leave, within its limits
        Qt::Alignment alignment = {}; // none: numbers right, the rest left
    };

    explicit TDBGrid(const QString &name, QWidget *parent = nullptr);

    void setColumns(const QList<Column> &colunas);
    // Binds the grid to the data source's table (a new model when the table changed).
    void setDataSource(TDataSource *source);
    MemTableModel *memModel() const { return m_model; }
    // The field shown in a column ("" when out of range).
    QString columnField(int column) const;

signals:
    void titleClick(int column);

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void bindTable(MemTable *table);
    void adjustColumns();
    void fillWidth();
    int fillingColumn() const;
    void limitWidth(int column, int oldSize, int newSize);
    void followCursor(int row);

    QPointer<TDataSource> m_source;
    MemTableModel *m_model = nullptr;
    QList<Column> m_columns;
    int m_minWidth = 0; // of the column that fills the grid
};
