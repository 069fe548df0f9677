#pragma once
// Controls bound to one column of a data source: they show the current row's value and write
// what the user changes into it, putting the table in edit when it was only browsing.
#include "client/templates/datasource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>

#include <functional>

// Follows the data source's table: structure, cursor and row changes refresh the control.
class DataLink : public QObject {
    Q_OBJECT
public:
    explicit DataLink(QObject *parent) : QObject(parent) {}
    void bind(TDataSource *source, const QString &field);
    TDataSource *dataSource() const { return m_source; }
    QString fieldName() const { return m_field; }
    // The bound column of the current row; invalid when the table is closed, lacks the column
    // or has no current row.
    MemField field() const;
    // Puts the table in edit (when browsing) and hands over the column; false when it cannot.
    bool beginWrite(MemField &out);
    // Writes the user's change through `set` with the control's own refresh held back; a value
    // the column cannot take (letters in a number) stays on screen only, for the screen's
    // validation to report.
    void write(const std::function<void(MemField &)> &set);
    bool writing() const { return m_writing; }
    void setWriting(bool on) { m_writing = on; }

signals:
    void changed();

private:
    void attach(MemTable *table);
    QPointer<TDataSource> m_source;
    QPointer<MemTable> m_table;
    QString m_field;
    QList<QMetaObject::Connection> m_conns;
    bool m_writing = false;
};

enum class CharCase { Normal, Upper, Lower };

class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(const QString &name, QWidget *parent = nullptr);
    // maxLength 0: the column's size (once the table has it).
    void bind(TDataSource *source, const QString &field, int maxLength = 0);
    void setCharCase(CharCase c);
    DataLink *link() const { return m_link; }

private:
    void refresh();
    void write(const QString &text);
    DataLink *m_link;
    int m_maxLength = 0;
};

class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    DBCheckBox(const QString &name, const QString &caption, QWidget *parent = nullptr);
    void bind(TDataSource *source, const QString &field);

private:
    void refresh();
    DataLink *m_link;
};

// A pick list (no free text) bound to a text column.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    DBComboBox(const QString &name, const QStringList &items, QWidget *parent = nullptr);
    void bind(TDataSource *source, const QString &field);

private:
    void refresh();
    DataLink *m_link;
};
