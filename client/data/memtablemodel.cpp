/*
 * Presents a MemTable to Qt item views as a flat table model. Its columns are either every field
 * of the table or a caller-given list of Column entries, each naming a field, a title, editability
 * and alignment. Each column's field name is resolved to a field index once, at construction, on
 * setColumns and on each table reset, and cells are read through that cached index without moving
 * the table's cursor. The table's aboutToReset and reset signals bracket model resets, and
 * rowChanged becomes dataChanged for the whole row. Edits go through setValueAt, and table errors
 * become a false return.
 */
#include "client/data/memtablemodel.h"

#include "client/data/kelvadroerror.h"

MemTableModel::MemTableModel(MemTable *table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
    // The flag keeps a second aboutToReset before its reset from nesting beginResetModel with only
    // one matching endResetModel.
    connect(table, &MemTable::aboutToReset, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    // Without an explicit column list, columns are rebuilt from the fields as they now are, so a
    // table reloaded with another structure shows its own fields.
    connect(table, &MemTable::reset, this, [this] {
        if (!m_explicitColumns) {
            m_columns.clear();
            for (const MemFieldDef &f : m_table->fieldDefs())
                m_columns.append(Column{f.name, f.name, false});
        }
        resolveFields();
        // A reset with no preceding aboutToReset still refreshes the columns but issues no
        // endResetModel without its begin.
        if (m_resetting) {
            m_resetting = false;
            endResetModel();
        }
    });
    connect(table, &MemTable::rowChanged, this, [this](int row) {
        // While a model reset is open, row changes are skipped; the reset's end repaints every
        // row.
        if (!m_resetting && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
    connect(table, &MemTable::currentChanged, this, &MemTableModel::currentRowChanged);
    for (const MemFieldDef &f : table->fieldDefs())
        m_columns.append(Column{f.name, f.name, false});
    resolveFields();
}

void MemTableModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    // An empty list returns to showing every field, and later table resets keep following the
    // table's fields.
    m_explicitColumns = !columns.isEmpty();
    if (!m_explicitColumns && m_table)
        for (const MemFieldDef &f : m_table->fieldDefs())
            m_columns.append(Column{f.name, f.name, false});
    resolveFields();
    endResetModel();
}

// Every change of the table's fields goes through its reset: the names are looked up then,
// not for each cell a view paints.
void MemTableModel::resolveFields()
{
    m_fieldOf.clear();
    // A column naming an absent field maps to -1, so every role for it returns an empty value and
    // it gets no edit flags.
    for (const Column &c : m_columns)
        m_fieldOf.append(m_table ? m_table->FindFieldIndex(c.field) : -1);
}

int MemTableModel::fieldIndexOf(int column) const
{
    if (!m_table || column < 0 || column >= m_fieldOf.size())
        return -1;
    return m_fieldOf[column];
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_table || !m_table->Active())
        return 0;
    return m_table->RecordCount();
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    const int f = fieldIndexOf(index.column());
    if (f < 0 || !index.isValid())
        return {};
    const FieldType type = m_table->fieldDefs()[f].type;
    switch (role) {
    case Qt::DisplayRole:
        // A Boolean field shows no text; the checkbox from CheckStateRole stands for it.
        if (type == FieldType::Boolean)
            return {};
        return m_table->displayTextAt(index.row(), f);
    case Qt::EditRole:
        return m_table->valueAt(index.row(), f);
    case Qt::CheckStateRole:
        if (type == FieldType::Boolean)
            return m_table->valueAt(index.row(), f).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        // A column's own alignment wins, always vertically centred; otherwise an Integer or Float
        // field gives AlignRight|AlignVCenter.
        if (const Qt::Alignment a = m_columns.value(index.column()).alignment; a != Qt::Alignment())
            return int(a | Qt::AlignVCenter);
        if (type == FieldType::Integer || type == FieldType::Float)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool MemTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int f = fieldIndexOf(index.column());
    if (f < 0 || !m_columns[index.column()].editable)
        return false;
    QVariant v = value;
    // A checkbox toggle arrives as a Qt::CheckState int and becomes a bool, e.g. Qt::Checked gives
    // true and Qt::Unchecked gives false.
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    // setValueAt raises KelvadroError when the value cannot be converted; returning false tells
    // the view the edit was rejected.
    try {
        m_table->setValueAt(index.row(), f, v);
    } catch (const KelvadroError &) {
        return false;
    }
    return true;
}

QVariant MemTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].title;
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const int f = fieldIndexOf(index.column());
    if (f >= 0 && m_columns[index.column()].editable) {
        if (m_table->fieldDefs()[f].type == FieldType::Boolean)
            fl |= Qt::ItemIsUserCheckable;
        else
            fl |= Qt::ItemIsEditable;
    }
    return fl;
}

int MemTableModel::currentRow() const
{
    // RecNo is 1-based and 0 when the table is empty, so an empty open table gives -1, the same as
    // a closed one.
    return m_table && m_table->Active() ? m_table->RecNo() - 1 : -1;
}

void MemTableModel::setCurrentRow(int row)
{
    // row + 1 turns the view row into the table's 1-based RecNo; an error from setRecNo is
    // swallowed, leaving the cursor where it was.
    if (!m_table || !m_table->Active() || row < 0 || row == currentRow())
        return;
    try {
        m_table->setRecNo(row + 1);
    } catch (const KelvadroError &) {
    }
}
