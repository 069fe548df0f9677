/*
 * A read-only table view over a MemTableModel that is rebuilt whenever the data source's table
 * changes. setDataSource() follows the source, and bindTable() swaps the model and its selection
 * model, reapplies the column list, and ties the grid's selected row to the table's cursor in both
 * directions. adjustColumns() sets widths: each column gets its fixed or fitted width, then the
 * filling column takes whatever the viewport leaves. That fill is recomputed on each viewport
 * resize, while limitWidth() clamps any column to its maxWidth whenever its size changes.
 */
#include "client/templates/dbgrid.h"

#include <QEvent>
#include <QHeaderView>

#include <algorithm>

TDBGrid::TDBGrid(const QString &name, QWidget *parent) : QTableView(parent)
{
    setObjectName(name);
    // No editor ever opens; a click only selects a row and so moves the table's cursor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true); // the style's stripe, readable under its text
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::titleClick);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TDBGrid::limitWidth);
}

void TDBGrid::setColumns(const QList<Column> &colunas)
{
    m_columns = colunas;
    // Before a model exists the list is only stored; bindTable() applies it to the new model.
    if (m_model) {
        QList<MemTableModel::Column> cols;
        for (const Column &c : colunas)
            cols.append({c.field, c.title, false, c.alignment});
        m_model->setColumns(cols);
        // A column that fills the grid leaves no spare width for the last one.
        horizontalHeader()->setStretchLastSection(fillingColumn() < 0);
        adjustColumns();
    }
}

void TDBGrid::setDataSource(TDataSource *source)
{
    if (m_source != source) {
        if (m_source)
            disconnect(m_source, nullptr, this, nullptr);
        m_source = source;
        if (source)
            connect(source, &TDataSource::dataSetChanged, this, &TDBGrid::bindTable);
    }
    MemTable *table = source ? source->DataSet() : nullptr;
    // Calling again with the same table keeps the current model; a different table builds a new
    // one.
    if (!m_model || m_model->table() != table)
        bindTable(table);
}

QString TDBGrid::columnField(int column) const
{
    if (!m_model || column < 0 || column >= m_model->columns().size())
        return {};
    return m_model->columns().at(column).field;
}

void TDBGrid::bindTable(MemTable *table)
{
    // setModel does not delete the previous selection model, so it and the old model are deleted
    // here, only after the view has switched to the new ones.
    MemTableModel *old = m_model;
    QItemSelectionModel *oldSelection = selectionModel();
    m_model = table ? new MemTableModel(table, this) : nullptr;
    setModel(m_model);
    delete oldSelection;
    delete old;
    // With no table the grid is left without a model and shows nothing.
    if (!m_model)
        return;
    setColumns(m_columns);
    // After a reload the widths are refitted to the new contents and the selection moves to the
    // table's cursor.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        adjustColumns();
        followCursor(m_model->currentRow());
    });
    connect(m_model, &MemTableModel::currentRowChanged, this, &TDBGrid::followCursor);
    // followCursor() only changes the current index when the row differs, so the two directions do
    // not echo each other endlessly.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_model->setCurrentRow(current.row());
            });
    followCursor(m_model->currentRow());
}

void TDBGrid::adjustColumns()
{
    if (!m_model)
        return;
    for (int i = 0; i < m_columns.size() && i < m_model->columnCount(); ++i) {
        const Column &c = m_columns[i];
        if (c.width > 0)
            setColumnWidth(i, c.width);
        else
            resizeColumnToContents(i); // kept within its limit by limitWidth
    }
    const int f = fillingColumn();
    // The filling column's designed or fitted width becomes its floor in fillWidth().
    m_minWidth = f < 0 ? 0 : columnWidth(f);
    fillWidth();
}

int TDBGrid::fillingColumn() const
{
    if (!m_model)
        return -1;
    for (int i = 0; i < m_columns.size() && i < m_model->columnCount(); ++i) {
        if (m_columns[i].fill)
            return i;
    }
    return -1;
}

void TDBGrid::fillWidth()
{
    const int f = fillingColumn();
    if (f < 0)
        return;
    // Sum of the visible other columns: a viewport of 800 with others totalling 500 gives the
    // filling column 300, unless its floor is larger.
    int outras = 0;
    for (int i = 0; i < m_model->columnCount(); ++i) {
        if (i != f && !isColumnHidden(i))
            outras += columnWidth(i);
    }
    // Never narrower than designed (or than its contents), never past its limit.
    setColumnWidth(f, std::max(m_minWidth, viewport()->width() - outras));
}

void TDBGrid::limitWidth(int column, int, int newSize)
{
    // Columns beyond the configured list have no limit.
    if (column < 0 || column >= m_columns.size())
        return;
    const int maxima = m_columns[column].maxWidth;
    // A stretched last column is left alone; the header sizes it to the remaining space, and
    // clamping it would fight that.
    const bool estica =
        horizontalHeader()->stretchLastSection() && column == horizontalHeader()->count() - 1;
    // With maxWidth 200, a drag to 260 snaps back to 200.
    if (maxima > 0 && newSize > maxima && !estica)
        setColumnWidth(column, maxima);
}

bool TDBGrid::viewportEvent(QEvent *event)
{
    // The base class handles the resize first, so the viewport already has its new width when
    // fillWidth() reads it.
    const bool handled = QTableView::viewportEvent(event);
    // The grid, or its room beside a scroll bar that came or went, changed width.
    if (event->type() == QEvent::Resize)
        fillWidth();
    return handled;
}

void TDBGrid::followCursor(int row)
{
    if (!m_model || !selectionModel())
        return;
    // A cursor outside the rows, as on an empty table, clears the selection.
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex idx = m_model->index(row, 0);
    // When the current row already matches, only the selection is redrawn, so no currentRowChanged
    // goes back to the model.
    if (selectionModel()->currentIndex().row() != row)
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    else
        selectionModel()->select(idx,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
