#pragma once
// A data source: the link between bound controls and the in-memory table they show. Plugging
// another table into it moves every bound control over to that table.
#include "client/data/memtable.h"

#include <QObject>
#include <QPointer>

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(const QString &name, QObject *parent = nullptr) : QObject(parent)
    {
        setObjectName(name);
    }

    MemTable *DataSet() const { return m_dataSet; }
    void setDataSet(MemTable *table)
    {
        if (m_dataSet == table)
            return;
        m_dataSet = table;
        emit dataSetChanged(table);
    }

signals:
    void dataSetChanged(MemTable *table);

private:
    QPointer<MemTable> m_dataSet;
};
