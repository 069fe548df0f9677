/*
 * DataLink sits between a control and a data source. bind() listens for the source swapping its
 * table, and attach() then connects to that table's reset, cursor, row and state signals, each of
 * which ends in changed(); each control answers changed() by re-reading field(). User edits go the
 * other way through write(), which raises the writing flag so that the control's own refresh,
 * fired by the table's signals during the write, does not overwrite what is being typed. DBEdit,
 * DBCheckBox and DBComboBox each own a DataLink and differ only in how they show and set the
 * value.
 */
#include "client/templates/dbcontrols.h"

#include "client/data/kelvadroerror.h"

#include <QValidator>

void DataLink::bind(TDataSource *source, const QString &field)
{
    // Drops every connection from the previous source, so its later table swaps no longer reach
    // this link.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_field = field;
    if (source)
        connect(source, &TDataSource::dataSetChanged, this, &DataLink::attach);
    // Attaching at once fills the control from the current table, or empties it when there is no
    // source or table.
    attach(source ? source->DataSet() : nullptr);
}

void DataLink::attach(MemTable *table)
{
    // Only the connections recorded in m_conns are removed, so rebinding never leaves two tables
    // driving one control.
    for (const auto &c : std::as_const(m_conns))
        disconnect(c);
    m_conns.clear();
    m_table = table;
    if (table) {
        m_conns << connect(table, &MemTable::reset, this, &DataLink::changed)
                << connect(table, &MemTable::currentChanged, this, &DataLink::changed)
                << connect(table, &MemTable::rowChanged, this, &DataLink::changed)
                << connect(table, &MemTable::stateChanged, this, &DataLink::changed);
    }
    // Emitted even for a null table, so the control clears itself.
    emit changed();
}

MemField DataLink::field() const
{
    if (!m_table || !m_table->Active() || m_table->IsEmpty())
        return {};
    return m_table->FindField(m_field);
}

bool DataLink::beginWrite(MemField &out)
{
    out = field();
    if (!out.isValid())
        return false;
    // Only a browsing table is put in edit; a table already inserting or editing keeps its state.
    if (m_table->State() == MemTable::dsBrowse)
        m_table->Edit();
    return true;
}

void DataLink::write(const std::function<void(MemField &)> &set)
{
    MemField f;
    m_writing = true;
    // A KelvadroError raised while setting the column is swallowed, and the flag is then lowered,
    // so later table changes refresh the control again.
    try {
        if (beginWrite(f))
            set(f);
    } catch (const KelvadroError &) {
    }
    m_writing = false;
}

namespace {
class CaseValidator : public QValidator {
public:
    CaseValidator(CharCase c, QObject *parent) : QValidator(parent), m_case(c) {}
    State validate(QString &input, int &) const override
    {
        // Rewrites the input in place to upper or lower case as it is typed, and never rejects it.
        input = m_case == CharCase::Upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    CharCase m_case;
};
} // namespace

DBEdit::DBEdit(const QString &name, QWidget *parent) : QLineEdit(parent), m_link(new DataLink(this))
{
    setObjectName(name);
    connect(m_link, &DataLink::changed, this, &DBEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::write);
}

void DBEdit::bind(TDataSource *source, const QString &field, int maxLength)
{
    m_maxLength = maxLength;
    if (maxLength > 0)
        setMaxLength(maxLength);
    m_link->bind(source, field);
}

void DBEdit::setCharCase(CharCase c)
{
    // Any earlier validator is deleted; with Normal the edit is left with no validator at all.
    delete validator();
    setValidator(c == CharCase::Normal ? nullptr : new CaseValidator(c, this));
}

void DBEdit::refresh()
{
    if (m_link->writing())
        return;
    const MemField f = m_link->field();
    // With no explicit length, a string column's size caps the text (a column of size 40 allows 40
    // characters). This is applied on refresh once the table is open.
    if (m_maxLength <= 0 && f.isValid() && f.DataType() == FieldType::String && f.Size() > 0)
        setMaxLength(f.Size());
    // A null value or a missing column shows an empty text.
    const QString text = f.isValid() && !f.IsNull() ? f.AsString() : QString();
    // Setting the text only when it differs keeps the cursor position while the value is
    // unchanged.
    if (text != this->text())
        setText(text);
}

void DBEdit::write(const QString &text)
{
    m_link->write([&text](MemField &f) {
        // An emptied edit writes null to any column that is not a string; a string column stores
        // the empty string.
        if (text.isEmpty() && f.DataType() != FieldType::String)
            f.Clear();
        else
            f.setAsString(text);
    });
}

DBCheckBox::DBCheckBox(const QString &name, const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), m_link(new DataLink(this))
{
    setObjectName(name);
    connect(m_link, &DataLink::changed, this, &DBCheckBox::refresh);
    // clicked fires only on user clicks, not on setChecked, so refresh() never writes back into
    // the column.
    connect(this, &QCheckBox::clicked, this,
            [this](bool on) { m_link->write([on](MemField &f) { f.setAsBoolean(on); }); });
}

void DBCheckBox::bind(TDataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DBCheckBox::refresh()
{
    if (m_link->writing())
        return;
    const MemField f = m_link->field();
    // A null value or a missing column shows unchecked.
    setChecked(f.isValid() && !f.IsNull() && f.AsBoolean());
}

DBComboBox::DBComboBox(const QString &name, const QStringList &items, QWidget *parent)
    : QComboBox(parent), m_link(new DataLink(this))
{
    setObjectName(name);
    setEditable(false);
    addItems(items);
    connect(m_link, &DataLink::changed, this, &DBComboBox::refresh);
    // activated fires only on a user choice, so setCurrentIndex in refresh() writes nothing back.
    connect(this, &QComboBox::activated, this, [this](int index) {
        m_link->write([this, index](MemField &f) { f.setAsString(itemText(index)); });
    });
}

void DBComboBox::bind(TDataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DBComboBox::refresh()
{
    if (m_link->writing())
        return;
    const MemField f = m_link->field();
    const QString value = f.isValid() ? f.AsString() : QString();
    setCurrentIndex(findText(value)); // a value outside the list shows nothing selected
}
