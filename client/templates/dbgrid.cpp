#include "client/templates/dbgrid.h"

#include <QHeaderView>

TDBGrid::TDBGrid(const QString &name, QWidget *parent) : QTableView(parent)
{
    setObjectName(name);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true); // the style's stripe, readable under its text
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::titleClick);
}

void TDBGrid::setColunas(const QList<Coluna> &colunas)
{
    m_colunas = colunas;
    if (m_model) {
        QList<MemTableModel::Column> cols;
        for (const Coluna &c : colunas)
            cols.append({c.campo, c.titulo, false});
        m_model->setColumns(cols);
        ajustaColunas();
    }
}

void TDBGrid::setDataSource(TDataSource *source)
{
    if (m_source != source) {
        if (m_source)
            disconnect(m_source, nullptr, this, nullptr);
        m_source = source;
        if (source)
            connect(source, &TDataSource::dataSetChanged, this, &TDBGrid::ligaTabela);
    }
    MemTable *table = source ? source->DataSet() : nullptr;
    if (!m_model || m_model->table() != table)
        ligaTabela(table);
}

QString TDBGrid::campoDaColuna(int column) const
{
    if (!m_model || column < 0 || column >= m_model->columns().size())
        return {};
    return m_model->columns().at(column).field;
}

void TDBGrid::ligaTabela(MemTable *table)
{
    MemTableModel *old = m_model;
    QItemSelectionModel *oldSelection = selectionModel();
    m_model = table ? new MemTableModel(table, this) : nullptr;
    setModel(m_model);
    delete oldSelection;
    delete old;
    if (!m_model)
        return;
    setColunas(m_colunas);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        ajustaColunas();
        seguirCursor(m_model->currentRow());
    });
    connect(m_model, &MemTableModel::currentRowChanged, this, &TDBGrid::seguirCursor);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_model->setCurrentRow(current.row());
            });
    seguirCursor(m_model->currentRow());
}

void TDBGrid::ajustaColunas()
{
    if (!m_model)
        return;
    for (int i = 0; i < m_colunas.size() && i < m_model->columnCount(); ++i) {
        resizeColumnToContents(i);
        if (m_colunas[i].larguraMaxima > 0 && columnWidth(i) > m_colunas[i].larguraMaxima)
            setColumnWidth(i, m_colunas[i].larguraMaxima);
    }
}

void TDBGrid::seguirCursor(int row)
{
    if (!m_model || !selectionModel())
        return;
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex idx = m_model->index(row, 0);
    if (selectionModel()->currentIndex().row() != row)
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
    else
        selectionModel()->select(idx,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
