/*
 * A non-editable combo whose items fill() rebuilds from a list table each time that table is
 * reset; each item holds the shown text, with the key as its data. refresh() selects the item
 * whose key equals the bound column, and picking an item writes its key through the DataLink.
 */
#include "client/templates/dblookupcombo.h"

#include <QSignalBlocker>

DBLookupComboBox::DBLookupComboBox(const QString &name, QWidget *parent)
    : QComboBox(parent), m_link(new DataLink(this))
{
    setObjectName(name);
    setEditable(false);
    setMaxVisibleItems(10);
    connect(m_link, &DataLink::changed, this, &DBLookupComboBox::refresh);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant chave = itemData(index);
        m_link->write([&chave](MemField &f) { f.setValue(chave); });
    });
}

void DBLookupComboBox::bind(TDataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DBLookupComboBox::setList(MemTable *list, const QString &chave, const QString &display)
{
    // Drops the previous list's reset connection, so a replaced list no longer refills the combo.
    disconnect(m_conn);
    m_list = list;
    m_keyField = chave;
    m_shownField = display;
    if (list)
        m_conn = connect(list, &MemTable::reset, this, &DBLookupComboBox::fill);
    fill();
}

void DBLookupComboBox::fill()
{
    {
        // Signals are blocked while clearing and adding, so the passing index changes reach no
        // listener; the blocker ends at the inner brace, before refresh().
        const QSignalBlocker bloqueio(this);
        clear();
        if (m_list && m_list->Active()) {
            const int chave = m_list->FindFieldIndex(m_keyField);
            const int display = m_list->FindFieldIndex(m_shownField);
            // A missing key or shown column leaves the combo empty.
            if (chave >= 0 && display >= 0) {
                for (int r = 0; r < m_list->RecordCount(); ++r)
                    addItem(m_list->valueAt(r, display).toString(), m_list->valueAt(r, chave));
            }
        }
    }
    refresh();
}

void DBLookupComboBox::refresh()
{
    if (m_link->writing())
        return;
    const MemField f = m_link->field();
    const QSignalBlocker bloqueio(this);
    if (!f.isValid() || f.IsNull()) {
        setCurrentIndex(-1);
        return;
    }
    int achado = -1;
    for (int i = 0; i < count() && achado < 0; ++i) {
        // Keys are compared as 64-bit integers, and the first matching item wins; no match leaves
        // index -1, which shows no text.
        if (itemData(i).toLongLong() == f.AsLargeInt())
            achado = i;
    }
    setCurrentIndex(achado);
}
