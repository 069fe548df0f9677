#pragma once
// A look-up combo: it offers the rows of a list table (showing one column, keyed by another)
// and writes the chosen key into a column of the bound table. A key missing from the list
// shows no text. The items follow the list whenever it is reloaded.
#include "client/templates/dbcontrols.h"

#include <QComboBox>
#include <QPointer>

class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(const QString &name, QWidget *parent = nullptr);
    void bind(TDataSource *source, const QString &field);
    void setList(MemTable *list, const QString &chave, const QString &display);
    MemTable *list() const { return m_list; }

private:
    void fill();
    void refresh();

    DataLink *m_link;
    QPointer<MemTable> m_list;
    QString m_keyField;
    QString m_shownField;
    QMetaObject::Connection m_conn;
};
