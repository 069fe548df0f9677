#pragma once
// The screens' in-memory table: typed fields, rows of values (an invalid QVariant is null),
// a cursor with the usual end-of-table flags, editing states, a "column = value" filter,
// indexes by column, locate, copies, and the dataset text of the protocol.
// moc of this Qt cannot parse the C++20 standard headers behind the protocol library.
#ifndef Q_MOC_RUN
#include "protocol/dataset.h"
#endif

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <QVector>

class MemTable;

using FieldType = proto::FieldType;

struct MemFieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    QString displayFormat; // number mask (",0.00") or date format; empty = default text
};

// A light handle on one column of the current row, valid while the table's structure lasts.
class MemField {
public:
    MemField() = default;
    MemField(MemTable *table, int index) : m_table(table), m_index(index) {}

    bool isValid() const { return m_table && m_index >= 0; }
    int index() const { return m_index; }
    QString FieldName() const;
    FieldType DataType() const;
    int Size() const;
    QString DisplayFormat() const;
    void setDisplayFormat(const QString &format);

    bool IsNull() const;
    QVariant Value() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    // The text a grid shows: the display format applied (Brazilian numbers and dates).
    QString DisplayText() const;

    // Setters need the table in Insert or Edit state; conversions that fail raise KelvadroError.
    void setValue(const QVariant &v);
    void setAsString(const QString &v);
    void setAsInteger(qint64 v);
    void setAsFloat(double v);
    void setAsBoolean(bool v);
    void setAsDate(const QDate &v);
    void setAsDateTime(const QDateTime &v);
    void Clear();

private:
    MemTable *m_table = nullptr;
    int m_index = -1;
};

class MemTable : public QObject {
    Q_OBJECT
public:
    enum TDataSetState { dsInactive, dsBrowse, dsInsert, dsEdit };
    enum LocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
    using Row = QVector<QVariant>;

    explicit MemTable(const QString &name = QStringLiteral("MemTable"), QObject *parent = nullptr);

    // --- structure
    int FieldCount() const { return int(m_fields.size()); }
    const QVector<MemFieldDef> &fieldDefs() const { return m_fields; }
    // Case-insensitive; -1 when absent.
    int FindFieldIndex(const QString &name) const;
    // Raises KelvadroError ("<table>: campo '<name>' não encontrado.") when absent.
    MemField FieldByName(const QString &name);
    MemField FindField(const QString &name); // invalid handle when absent
    MemField Fields(int i);
    // Adds a column (null in every row); allowed open or closed.
    void AddField(const QString &name, FieldType type, int size = 0);
    void ClearFields(); // closes the table and removes every column
    // The structure (and no rows) of another table.
    void CopyStructure(const MemTable &src);

    // --- open / close
    void Open();
    void Close(); // keeps the structure, drops the rows
    bool Active() const { return m_state != dsInactive; }
    TDataSetState State() const { return m_state; }
    void EmptyDataSet(); // drops the rows, stays open

    // --- cursor (positions are in the filtered and sorted view)
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    int RecNo() const { return m_cur + 1; } // 1-based; 0 when empty or closed
    void setRecNo(int recNo);
    int RecordCount() const { return int(m_view.size()); }
    bool IsEmpty() const { return m_view.isEmpty(); }

    // --- editing
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();

    // --- filter "column = value" (a value in single quotes, a number, True/False or Null)
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter);
    bool Filtered() const { return m_filtered; }
    void setFiltered(bool on);

    // --- indexes: "Campo1;Campo2:D" (":D" descending, ":N" case-insensitive)
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void setIndexFieldNames(const QString &names);
    void AddIndex(const QString &name, const QString &fields, bool descending);
    void DeleteIndex(const QString &name);
    bool HasIndex(const QString &name) const;
    QString IndexName() const { return m_indexName; }
    void setIndexName(const QString &name);

    // --- locate: several fields as "A;B" with a QVariantList of values
    bool Locate(const QString &fields, const QVariant &values, int options = 0);

    // --- copies
    // The structure and the rows in view of `src` (filter and order as shown), open.
    void CopyDataSet(const MemTable &src);
    // Current row of `src` into this table's current row, columns matched by name
    // (this table must be in Insert or Edit state).
    void CopyRecord(const MemTable &src);

    // --- protocol
    proto::Dataset toDataset(const QString &tableName = QStringLiteral("MemTable")) const;
    // Rebuilds structure and rows from the answer; the table is open on its first row.
    void fromDataset(const proto::Dataset &ds);
    // The same, giving up the answer's rows one by one as they are taken over, so that a large
    // answer is not held twice.
    void fromDataset(proto::Dataset &&ds);

    // --- direct access for models (view row, column), no cursor move
    QVariant valueAt(int viewRow, int column) const;
    QString displayTextAt(int viewRow, int column) const;
    // Sets a value of any view row: Edit, set, Post on that row.
    void setValueAt(int viewRow, int column, const QVariant &v);

    // Conversions between the table's values and texts (shared with MemField).
    static QVariant coerce(const QVariant &v, FieldType type, const QString &fieldName);
    static QString textOf(const QVariant &v, FieldType type);
    static QString displayOf(const QVariant &v, const MemFieldDef &def);

signals:
    // The view is about to change / has changed as a whole (open, close, filter, order, rows).
    void aboutToReset();
    void reset();
    // One view row changed its values.
    void rowChanged(int viewRow);
    // The cursor moved (view row, -1 when none).
    void currentChanged(int viewRow);
    void stateChanged(MemTable::TDataSetState state);

private:
    friend class MemField;
    struct IndexDef {
        QString name;
        QString fields;
    };
    struct SortKey {
        int field;
        bool desc;
        bool nocase;
    };

    [[noreturn]] void fail(const QString &what) const;
    void load(const proto::Dataset &ds, std::vector<std::vector<proto::Value>> *release);
    void checkActive() const;
    void checkBrowseMode(); // posts a pending edit before the cursor moves
    void setState(TDataSetState s);
    QVariant current(int column) const;
    void setCurrent(int column, const QVariant &v);
    void rebuildView(int keepDataRow);
    bool rowLess(int a, int b, const QVector<SortKey> &keys) const;
    void finishChange(); // emits the end of a change whose view is already right
    void removeRow(int viewPos);
    void moveTo(int viewRow);
    bool rowPassesFilter(const Row &row) const;
    void parseFilter();
    QVector<SortKey> sortKeys() const;
    static int compareValues(const QVariant &a, const QVariant &b, FieldType type, bool nocase);
    void beginChange();
    void endChange(int keepDataRow);

    QVector<MemFieldDef> m_fields;
    QVector<Row> m_data;
    QVector<int> m_view; // indices into m_data, in view order
    int m_cur = -1;      // position in m_view
    bool m_eof = true;
    bool m_bof = true;
    TDataSetState m_state = dsInactive;
    Row m_backup; // the row as it was before Edit

    QString m_filter;
    bool m_filtered = false;
    int m_filterField = -1;
    QVariant m_filterValue;

    QString m_indexFieldNames;
    QString m_indexName;
    QVector<IndexDef> m_indexes;
};

// A non-empty, open source replaces the destination's structure and rows; anything else
// leaves the destination as it is.
void duplicateTable(MemTable *origem, MemTable *destino);
