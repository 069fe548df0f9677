#pragma once
// Qt model over a MemTable for the grids: chosen columns with titles, display texts with the
// columns' masks, check boxes for booleans, and the current row kept in step both ways.
#include "client/data/memtable.h"

#include <QAbstractTableModel>
#include <QPointer>

class MemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        bool editable = false;
        Qt::Alignment alignment = {}; // horizontal; none: numbers right, the rest left
    };

    explicit MemTableModel(MemTable *table, QObject *parent = nullptr);

    MemTable *table() const { return m_table; }
    // No columns set: every field of the table, titled by its name.
    void setColumns(const QList<Column> &columns);
    QList<Column> columns() const { return m_columns; }
    int fieldIndexOf(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int currentRow() const;

public slots:
    // A view's current row moved: the table's cursor follows.
    void setCurrentRow(int row);

signals:
    // The table's cursor moved: a view's selection follows.
    void currentRowChanged(int row);

private:
    QPointer<MemTable> m_table;
    // Recomputes m_fieldOf; run whenever the columns or the table's fields change.
    void resolveFields();

    QList<Column> m_columns;
    QVector<int> m_fieldOf; // the table's field index of each column (-1: no such field)
    bool m_explicitColumns = false;
    bool m_resetting = false;
};
