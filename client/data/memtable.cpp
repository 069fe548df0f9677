/*
 * Holds a table of rows in memory for the screens. Cells are QVariant rows in m_data, column
 * definitions are in m_fields, and m_view lists the data indices that are shown, filtered and
 * sorted, with m_cur as a position in that view. MemField is a handle of table and column that
 * reads and writes the current row, and each write is coerced to the column's type. Structural
 * changes are wrapped in beginChange/endChange, which emit aboutToReset, reset and currentChanged.
 * State moves between inactive, browse, edit and insert, and any move or filter change first posts
 * a pending edit; toDataset and load convert to and from proto::Dataset.
 */
#include "client/data/memtable.h"

#include "client/data/formats.h"
#include "client/data/kelvadroerror.h"

#include <QCollator>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Bool is deliberately not listed, so callers that treat booleans apart test for QMetaType::Bool
// before calling this.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

QString floatText(double d)
{
    QString s = QString::number(d, 'g', 15);
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// One collator per thread: QCollator is not safe to share, and sorting stays in Portuguese.
QCollator &collator(bool nocase)
{
    // Each thread builds both collators lazily on its first call; the folded one ignores case for
    // "N" sort keys and case-insensitive compares.
    thread_local QCollator exact(QLocale(QLocale::Portuguese, QLocale::Brazil));
    thread_local QCollator folded = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return nocase ? folded : exact;
}

// A null cell or a value that fails to convert to the column's type (ProtocolError) becomes an
// invalid QVariant, so one bad cell does not abort a whole load.
QVariant fromProto(const proto::Value &v, FieldType type)
{
    if (v.isNull())
        return {};
    try {
        switch (type) {
        case FieldType::Integer:
            // Integers are always stored as qlonglong, whatever width the wire value had.
            return QVariant(qlonglong(v.toInt()));
        case FieldType::Float:
            return QVariant(v.toDouble());
        case FieldType::Boolean:
            return QVariant(v.toBool());
        case FieldType::String:
            return QVariant(QString::fromStdString(v.toString()));
        case FieldType::Date: {
            const auto d = v.toDate();
            // An empty optional from toDate means no usable date and yields null.
            return d ? QVariant(QDate(d->year, d->month, d->day)) : QVariant();
        }
        case FieldType::DateTime: {
            const auto dt = v.toDateTime();
            if (!dt)
                return {};
            return QVariant(QDateTime(QDate(dt->date.year, dt->date.month, dt->date.day),
                                      QTime(dt->hour, dt->minute, dt->second, dt->msec)));
        }
        case FieldType::Blob:
            // A blob column takes either a real blob or a string value, keeping the bytes as they
            // are.
            if (v.is<proto::Blob>())
                return QVariant(QByteArray::fromStdString(v.get<proto::Blob>().bytes));
            return QVariant(QByteArray::fromStdString(v.toString()));
        }
    } catch (const proto::ProtocolError &) {
    }
    return {};
}

// Inverse of fromProto for sending: invalid or null values, and invalid dates, go out as
// proto::Null.
proto::Value toProto(const QVariant &v, FieldType type)
{
    if (!v.isValid() || v.isNull())
        return proto::Null{};
    switch (type) {
    case FieldType::Integer:
        return proto::Value(std::int64_t(v.toLongLong()));
    case FieldType::Float:
        return proto::Value(v.toDouble());
    case FieldType::Boolean:
        return proto::Value(v.toBool());
    case FieldType::String:
        return proto::Value(v.toString().toStdString());
    case FieldType::Date: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return proto::Null{};
        return proto::Value(proto::Date{d.year(), d.month(), d.day()});
    }
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return proto::Null{};
        const QDate d = dt.date();
        const QTime t = dt.time();
        return proto::Value(proto::DateTime{proto::Date{d.year(), d.month(), d.day()}, t.hour(),
                                            t.minute(), t.second(), t.msec()});
    }
    case FieldType::Blob:
        return proto::Value(proto::Blob{v.toByteArray().toStdString()});
    }
    // Only reached for a FieldType outside the listed cases.
    return proto::Null{};
}

} // namespace

// ---------------------------------------------------------------- MemField

QString MemField::FieldName() const
{
    return m_table->m_fields[m_index].name;
}
FieldType MemField::DataType() const
{
    return m_table->m_fields[m_index].type;
}
int MemField::Size() const
{
    return m_table->m_fields[m_index].size;
}
QString MemField::DisplayFormat() const
{
    return m_table->m_fields[m_index].displayFormat;
}
void MemField::setDisplayFormat(const QString &format)
{
    m_table->m_fields[m_index].displayFormat = format;
    if (m_table->Active()) {
        emit m_table->aboutToReset();
        emit m_table->reset();
    }
}
QVariant MemField::Value() const
{
    return m_table->current(m_index);
}
bool MemField::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}
QString MemField::AsString() const
{
    return MemTable::textOf(Value(), DataType());
}
int MemField::AsInteger() const
{
    return int(AsLargeInt());
}
qint64 MemField::AsLargeInt() const
{
    return MemTable::coerce(Value(), FieldType::Integer, FieldName()).toLongLong();
}
double MemField::AsFloat() const
{
    return MemTable::coerce(Value(), FieldType::Float, FieldName()).toDouble();
}
bool MemField::AsBoolean() const
{
    return MemTable::coerce(Value(), FieldType::Boolean, FieldName()).toBool();
}
QDate MemField::AsDate() const
{
    return MemTable::coerce(Value(), FieldType::Date, FieldName()).toDate();
}
QDateTime MemField::AsDateTime() const
{
    return MemTable::coerce(Value(), FieldType::DateTime, FieldName()).toDateTime();
}
QByteArray MemField::AsBytes() const
{
    return MemTable::coerce(Value(), FieldType::Blob, FieldName()).toByteArray();
}
QString MemField::DisplayText() const
{
    return MemTable::displayOf(Value(), m_table->m_fields[m_index]);
}
void MemField::setValue(const QVariant &v)
{
    m_table->setCurrent(m_index, v);
}
void MemField::setAsString(const QString &v)
{
    setValue(v);
}
void MemField::setAsInteger(qint64 v)
{
    setValue(QVariant(qlonglong(v)));
}
void MemField::setAsFloat(double v)
{
    setValue(QVariant(v));
}
void MemField::setAsBoolean(bool v)
{
    setValue(QVariant(v));
}
void MemField::setAsDate(const QDate &v)
{
    setValue(v.isValid() ? QVariant(v) : QVariant());
}
void MemField::setAsDateTime(const QDateTime &v)
{
    setValue(v.isValid() ? QVariant(v) : QVariant());
}
void MemField::Clear()
{
    setValue(QVariant());
}

// ---------------------------------------------------------------- conversions

QVariant MemTable::coerce(const QVariant &v, FieldType type, const QString &fieldName)
{
    // Null stays null. Text is trimmed first, so blank text clears any non-string column; for
    // example "  " into an Integer column gives null, while a String column keeps "  " untrimmed.
    if (!v.isValid() || v.isNull())
        return {};
    const bool isText = v.typeId() == QMetaType::QString;
    const QString text = isText ? v.toString().trimmed() : QString();
    if (isText && text.isEmpty() && type != FieldType::String)
        return {};
    // The thrown message quotes the raw value and the column, for example "'abc' não é um valor
    // inteiro válido (campo Codigo).".
    auto bad = [&](const QString &kind) -> KelvadroError {
        return KelvadroError(
            QStringLiteral("'%1' não é %2 (campo %3).").arg(v.toString(), kind, fieldName));
    };
    switch (type) {
    case FieldType::Integer: {
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return QVariant(qlonglong(std::llround(v.toDouble())));
        if (v.typeId() == QMetaType::Bool)
            return QVariant(qlonglong(v.toBool() ? 1 : 0));
        if (isNumber(v))
            return QVariant(v.toLongLong());
        bool ok = false;
        // Text such as "12,5" fails toLongLong and throws; numeric types other than Double and
        // Float convert directly.
        const qlonglong n = (isText ? text : v.toString()).toLongLong(&ok);
        if (!ok)
            throw bad(QStringLiteral("um valor inteiro válido"));
        return QVariant(n);
    }
    case FieldType::Float: {
        if (v.typeId() == QMetaType::Bool)
            return QVariant(v.toBool() ? 1.0 : 0.0);
        if (isNumber(v))
            return QVariant(v.toDouble());
        bool ok = false;
        // Text is read by formats::parseNumber, and anything it rejects throws.
        const double d = formats::parseNumber(isText ? text : v.toString(), &ok);
        if (!ok)
            throw bad(QStringLiteral("um valor numérico válido"));
        return QVariant(d);
    }
    case FieldType::Boolean: {
        if (v.typeId() == QMetaType::Bool)
            return v;
        if (isNumber(v))
            return QVariant(v.toDouble() != 0);
        // Matching is done on the lowercased text, so "Sim" and "NÃO" are accepted; any other
        // word, such as "talvez", throws.
        const QString t = (isText ? text : v.toString()).toLower();
        static const QStringList yes{"true", "t", "1", "s", "sim", "yes", "y"};
        static const QStringList no{"false", "f", "0", "n", "não", "nao", "no"};
        if (yes.contains(t))
            return QVariant(true);
        if (no.contains(t))
            return QVariant(false);
        throw bad(QStringLiteral("um valor lógico válido"));
    }
    case FieldType::String:
        // Dates, doubles and bools become the same text that textOf gives them, so 1.5 is stored
        // as "1,5" and true as "True"; other types go through toString.
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ||
            v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Bool)
            return QVariant(textOf(v, v.typeId() == QMetaType::QDate       ? FieldType::Date
                                      : v.typeId() == QMetaType::QDateTime ? FieldType::DateTime
                                      : v.typeId() == QMetaType::Bool      ? FieldType::Boolean
                                                                           : FieldType::Float));
        return QVariant(v.toString());
    case FieldType::Date: {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(v.toDateTime().date());
        // formats::parseDate is tried first, then ISO on the first ten characters, so an ISO text
        // with a time after the day still yields its day. The text is only filled for strings, so
        // an integer given to a Date column throws.
        QDate d = formats::parseDate(text);
        if (!d.isValid())
            d = QDate::fromString(text.left(10), Qt::ISODate);
        if (!d.isValid())
            throw bad(QStringLiteral("uma data válida"));
        return QVariant(d);
    }
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDate)
            return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
        // Formats are tried in order: "dd/MM/yyyy HH:mm:ss", ISO, "yyyy-MM-dd HH:mm:ss", and
        // finally a bare date taken at midnight.
        QDateTime dt = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime::fromString(text, Qt::ISODate);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) {
            const QDate d = formats::parseDate(text);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (!dt.isValid())
            throw bad(QStringLiteral("uma data válida"));
        return QVariant(dt);
    }
    case FieldType::Blob:
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        // Non-byte values are stored as their UTF-8 text.
        return QVariant(v.toString().toUtf8());
    }
    return {};
}

// Gives the canonical text of a value of the given type, used by AsString and by coerce for String
// columns. Null gives an empty string.
QString MemTable::textOf(const QVariant &v, FieldType type)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (type) {
    case FieldType::Integer:
        return QString::number(v.toLongLong());
    case FieldType::Float:
        return floatText(v.toDouble());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return formats::formatDate(v.toDate());
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // A value at exactly midnight prints as a date only, so a date stored into a DateTime
        // column reads back without a time.
        if (dt.time() == QTime(0, 0))
            return formats::formatDate(dt.date());
        return formats::formatDateTime(dt);
    }
    case FieldType::Blob:
        return QString::fromUtf8(v.toByteArray());
    case FieldType::String:
        return v.toString();
    }
    return v.toString();
}

// DisplayFormat applies only to numeric and date columns, and integers go through formatFloat as
// doubles. Strings and booleans always fall back to textOf.
QString MemTable::displayOf(const QVariant &v, const MemFieldDef &def)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (!def.displayFormat.isEmpty()) {
        if (def.type == FieldType::Float || def.type == FieldType::Integer)
            return formats::formatFloat(def.displayFormat, v.toDouble());
        if (def.type == FieldType::Date)
            return v.toDate().toString(def.displayFormat);
        if (def.type == FieldType::DateTime)
            return v.toDateTime().toString(def.displayFormat);
    }
    return textOf(v, def.type);
}

// Returns -1, 0 or 1. Nulls sort before any value, and two nulls are equal; Locate, filtering and
// sorting all compare through here.
int MemTable::compareValues(const QVariant &a, const QVariant &b, FieldType type, bool nocase)
{
    const bool na = !a.isValid() || a.isNull();
    const bool nb = !b.isValid() || b.isNull();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    // Uses only operator<, so each type needs nothing beyond ordering.
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    switch (type) {
    case FieldType::Integer:
        return cmp(a.toLongLong(), b.toLongLong());
    case FieldType::Float:
        return cmp(a.toDouble(), b.toDouble());
    case FieldType::Boolean:
        return cmp(int(a.toBool()), int(b.toBool()));
    case FieldType::Date:
        return cmp(a.toDate(), b.toDate());
    case FieldType::DateTime:
        return cmp(a.toDateTime(), b.toDateTime());
    case FieldType::Blob:
        return cmp(a.toByteArray(), b.toByteArray());
    case FieldType::String: {
        // The collator compares in pt_BR order, so accented letters sort next to their base
        // letters rather than by code point.
        const int c = collator(nocase).compare(a.toString(), b.toString());
        if (c != 0 || nocase)
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        // Equal for the collator but different code points: keep a total order.
        return cmp(a.toString(), b.toString());
    }
    }
    // Only reached for a FieldType outside the switch.
    return 0;
}

// ---------------------------------------------------------------- MemTable

MemTable::MemTable(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
}

// Every error raised by the table carries its objectName as a prefix, as in "tab: campo 'X' não
// encontrado.".
void MemTable::fail(const QString &what) const
{
    throw KelvadroError(objectName() + QStringLiteral(": ") + what);
}

void MemTable::checkActive() const
{
    // Inactive is the only state rejected; browse, edit and insert all pass.
    if (m_state == dsInactive)
        fail(QStringLiteral("operação não permitida com a tabela fechada."));
}

int MemTable::FindFieldIndex(const QString &name) const
{
    // The search is case-insensitive and the first match wins, so "codigo" finds "Codigo".
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MemField MemTable::FieldByName(const QString &name)
{
    const int i = FindFieldIndex(name);
    if (i < 0)
        fail(QStringLiteral("campo '%1' não encontrado.").arg(name));
    return MemField(this, i);
}

// Unlike FieldByName, this returns a default MemField instead of throwing when the name is
// missing.
MemField MemTable::FindField(const QString &name)
{
    const int i = FindFieldIndex(name);
    return i < 0 ? MemField() : MemField(this, i);
}

MemField MemTable::Fields(int i)
{
    if (i < 0 || i >= m_fields.size())
        fail(QStringLiteral("campo de número %1 não existe.").arg(i));
    return MemField(this, i);
}

void MemTable::AddField(const QString &name, FieldType type, int size)
{
    // Names are unique without regard to case, so "Nome" and "NOME" cannot coexist.
    if (FindFieldIndex(name) >= 0)
        fail(QStringLiteral("campo '%1' duplicado.").arg(name));
    beginChange();
    m_fields.append(MemFieldDef{name, type, size, {}});
    // Every row and the edit snapshot get a null cell, which keeps each row exactly as wide as
    // m_fields.
    for (Row &r : m_data)
        r.append(QVariant());
    if (!m_backup.isEmpty())
        m_backup.append(QVariant());
    // The cursor stays on the same data row after the view is rebuilt.
    endChange(m_cur >= 0 ? m_view[m_cur] : -1);
}

void MemTable::ClearFields()
{
    // Closing first drops all rows, since their cells would no longer match the columns.
    Close();
    beginChange();
    m_fields.clear();
    // The filter's column index would point at a column that no longer exists.
    m_filterField = -1;
    endChange(-1);
}

void MemTable::CopyStructure(const MemTable &src)
{
    Close();
    beginChange();
    // Copies only the column definitions; this table comes back closed and empty.
    m_fields = src.m_fields;
    endChange(-1);
}

void MemTable::setState(TDataSetState s)
{
    // stateChanged is emitted only on a real change.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

void MemTable::Open()
{
    if (Active())
        return;
    // Parsing before any change means a bad filter throws while the table is still closed.
    parseFilter();
    beginChange();
    m_data.clear();
    m_view.clear();
    m_state = dsBrowse;
    endChange(-1);
    // Emitted by hand because m_state was assigned directly rather than through setState.
    emit stateChanged(m_state);
    First();
}

void MemTable::Close()
{
    if (!Active())
        return;
    beginChange();
    m_data.clear();
    m_view.clear();
    m_backup.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    m_state = dsInactive;
    endChange(-1);
    emit stateChanged(m_state);
}

// Also discards any pending edit or insert without posting it, and leaves the table open in
// browse.
void MemTable::EmptyDataSet()
{
    checkActive();
    beginChange();
    m_data.clear();
    m_view.clear();
    m_backup.clear();
    m_state = dsBrowse;
    endChange(-1);
    emit stateChanged(m_state);
}

// Views must receive aboutToReset before m_data or m_view change, and reset only after endChange
// or finishChange.
void MemTable::beginChange()
{
    emit aboutToReset();
}

void MemTable::endChange(int keepDataRow)
{
    // keepDataRow is a data index, not a view position, so the same record stays current through
    // filtering and sorting.
    rebuildView(keepDataRow);
    emit reset();
    emit currentChanged(m_cur);
}

// Rows pass unless filtering is on and the filter column resolved. A null filter value ("X =
// null") matches only null cells, and the comparison is exact and case-sensitive.
bool MemTable::rowPassesFilter(const Row &row) const
{
    if (!m_filtered || m_filterField < 0 || m_filterField >= row.size())
        return true;
    const MemFieldDef &f = m_fields[m_filterField];
    const QVariant &v = row[m_filterField];
    const bool nv = !v.isValid() || v.isNull();
    const bool nf = !m_filterValue.isValid();
    if (nv || nf)
        return nv && nf;
    return compareValues(v, m_filterValue, f.type, false) == 0;
}

QVector<MemTable::SortKey> MemTable::sortKeys() const
{
    QString names = m_indexFieldNames;
    // A named index, when one is set, takes the place of IndexFieldNames.
    if (!m_indexName.isEmpty()) {
        for (const IndexDef &d : m_indexes)
            if (d.name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                names = d.fields;
    }
    QVector<SortKey> keys;
    // Each part is "Field[:options]": D means descending and N means case-insensitive. For example
    // "Nome:DN;Codigo" sorts Nome descending without case, then Codigo ascending. Unknown names
    // are skipped silently.
    const QStringList parts = names.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &p : parts) {
        const QString name = p.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString opts = p.section(QLatin1Char(':'), 1).trimmed().toUpper();
        const int f = FindFieldIndex(name);
        if (f >= 0)
            keys.append(
                SortKey{f, opts.contains(QLatin1Char('D')), opts.contains(QLatin1Char('N'))});
    }
    return keys;
}

// Compares rows by data index, key by key; the first key that differs decides, and its D flag
// reverses the result.
bool MemTable::rowLess(int a, int b, const QVector<SortKey> &keys) const
{
    for (const SortKey &k : keys) {
        const int c =
            compareValues(m_data[a][k.field], m_data[b][k.field], m_fields[k.field].type, k.nocase);
        if (c != 0)
            return k.desc ? c > 0 : c < 0;
    }
    return a < b; // equal keys keep the order the rows came in
}

// Used where the caller has already fixed m_view and m_cur itself, so nothing is filtered or
// sorted again.
void MemTable::finishChange()
{
    m_eof = m_bof = m_view.isEmpty();
    if (m_view.isEmpty())
        m_cur = -1;
    emit reset();
    emit currentChanged(m_cur);
}

// Rebuilds m_view from scratch: the filter is applied, then sorting, then the cursor is placed
// again.
void MemTable::rebuildView(int keepDataRow)
{
    const int oldCur = m_cur;
    m_view.clear();
    if (m_state == dsInactive) {
        m_cur = -1;
        m_eof = m_bof = true;
        return;
    }
    // A row being inserted stays at the end of the view until it is posted.
    const int pending = m_state == dsInsert ? keepDataRow : -1;
    for (int i = 0; i < m_data.size(); ++i)
        if (i != pending && rowPassesFilter(m_data[i]))
            m_view.append(i);
    const QVector<SortKey> keys = sortKeys();
    if (!keys.isEmpty()) {
        std::sort(m_view.begin(), m_view.end(), [&](int a, int b) { return rowLess(a, b, keys); });
    }
    if (pending >= 0)
        m_view.append(pending);
    // The cursor follows keepDataRow. If that row is gone, the old position is clamped: a cursor
    // at 7 in a view now of 5 rows lands on 4, and -1 lands on 0.
    m_cur = keepDataRow >= 0 ? int(m_view.indexOf(keepDataRow)) : -1;
    if (m_cur < 0 && !m_view.isEmpty())
        m_cur = qBound(0, oldCur, int(m_view.size()) - 1);
    if (m_view.isEmpty()) {
        m_cur = -1;
        m_eof = m_bof = true;
    } else {
        m_eof = m_bof = false;
    }
}

// Navigation and ordering changes therefore save a pending edit or insert implicitly, and Post may
// throw nothing but they may fail on an inactive table.
void MemTable::checkBrowseMode()
{
    checkActive();
    if (m_state == dsInsert || m_state == dsEdit)
        Post();
}

// EOF and BOF are reset here only to whether the view is empty; First, Last, Next and Prior set
// their own flag afterwards.
void MemTable::moveTo(int viewRow)
{
    m_cur = viewRow;
    m_eof = m_bof = m_view.isEmpty();
    emit currentChanged(m_cur);
}

void MemTable::First()
{
    checkBrowseMode();
    // An empty view leaves the cursor at -1, with both BOF and EOF true.
    moveTo(m_view.isEmpty() ? -1 : 0);
    m_bof = true;
}

void MemTable::Last()
{
    checkBrowseMode();
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
}

void MemTable::Next()
{
    checkBrowseMode();
    // Past the last row the cursor stays on it and EOF is set, so a "while not Eof: Next" loop
    // ends after visiting every row once.
    if (m_cur + 1 < m_view.size()) {
        moveTo(m_cur + 1);
    } else {
        m_eof = true;
        m_bof = m_view.isEmpty();
    }
}

void MemTable::Prior()
{
    checkBrowseMode();
    if (m_cur > 0) {
        moveTo(m_cur - 1);
    } else {
        m_bof = true;
        m_eof = m_view.isEmpty();
    }
}

// Record numbers are 1-based and clamped: 0 goes to the first row, and 99 on a 10-row view goes to
// the 10th.
void MemTable::setRecNo(int recNo)
{
    checkBrowseMode();
    if (m_view.isEmpty())
        return;
    moveTo(qBound(1, recNo, int(m_view.size())) - 1);
}

QVariant MemTable::current(int column) const
{
    // With no current row, or a column out of range, every field reads as null.
    if (m_cur < 0 || m_cur >= m_view.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_data[m_view[m_cur]][column];
}

void MemTable::setCurrent(int column, const QVariant &v)
{
    if (m_state != dsInsert && m_state != dsEdit)
        fail(QStringLiteral("a tabela não está em modo de edição ou inclusão."));
    // coerce may throw before anything is written, which leaves the cell unchanged.
    const QVariant value = coerce(v, m_fields[column].type, m_fields[column].name);
    m_data[m_view[m_cur]][column] = value;
    // Only the row is signalled; the row does not move until Post.
    emit rowChanged(m_cur);
}

void MemTable::Append()
{
    checkBrowseMode();
    beginChange();
    // The new row is all nulls and sits at the end of the view, whatever the filter or sort, until
    // Post places it.
    m_data.append(Row(m_fields.size()));
    // A row being inserted stays at the end of the view until it is posted.
    m_view.append(int(m_data.size()) - 1);
    m_cur = int(m_view.size()) - 1;
    m_state = dsInsert;
    finishChange();
    emit stateChanged(m_state);
}

// Data indices above the removed row shift down by one so that the view keeps pointing at the same
// rows. The cursor stays at the same position, landing on the next row, or on the new last row
// when the removed row was last.
void MemTable::removeRow(int viewPos)
{
    const int row = m_view[viewPos];
    m_view.removeAt(viewPos);
    m_data.removeAt(row);
    for (int &v : m_view)
        if (v > row)
            --v;
    m_cur = qMin(viewPos, int(m_view.size()) - 1);
}

void MemTable::Edit()
{
    checkActive();
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    // Edit on an empty view becomes an Append, so the table is in insert rather than edit.
    if (m_view.isEmpty()) {
        Append();
        return;
    }
    // A snapshot of the whole row, which Cancel puts back.
    m_backup = m_data[m_view[m_cur]];
    setState(dsEdit);
}

void MemTable::Post()
{
    checkActive();
    if (m_state != dsInsert && m_state != dsEdit)
        return;
    // Only this row moves: posting row after row stays cheap on large tables.
    const int pos = m_cur;
    const int row = m_view[pos];
    beginChange();
    m_state = dsBrowse;
    m_backup.clear();
    m_view.removeAt(pos);
    // A row that no longer passes the filter leaves the view, and the cursor stays where it was,
    // clamped to the view's end.
    if (rowPassesFilter(m_data[row])) {
        const QVector<SortKey> keys = sortKeys();
        // The rest of the view is already in order. Unsorted views are kept in data order, so
        // lower_bound on the index finds the slot; sorted views search with rowLess.
        const auto at = keys.isEmpty()
                            ? std::lower_bound(m_view.begin(), m_view.end(), row)
                            : std::lower_bound(m_view.begin(), m_view.end(), row,
                                               [&](int a, int b) { return rowLess(a, b, keys); });
        m_cur = int(at - m_view.begin());
        m_view.insert(m_cur, row);
    } else {
        m_cur = qMin(pos, int(m_view.size()) - 1);
    }
    finishChange();
    emit stateChanged(m_state);
}

void MemTable::Cancel()
{
    checkActive();
    // An edit puts the snapshot back. An insert removes the new row. In browse mode nothing
    // happens.
    if (m_state == dsEdit) {
        m_data[m_view[m_cur]] = m_backup;
        m_backup.clear();
        emit rowChanged(m_cur);
        setState(dsBrowse);
    } else if (m_state == dsInsert) {
        beginChange();
        removeRow(m_cur);
        m_state = dsBrowse;
        finishChange();
        emit stateChanged(m_state);
    }
}

void MemTable::Delete()
{
    checkActive();
    if (m_state == dsInsert) {
        // Deleting a row that is still being inserted just discards it.
        Cancel();
        return;
    }
    if (m_view.isEmpty())
        fail(QStringLiteral("não há registro para excluir."));
    beginChange();
    // Only the local copy changes; nothing is sent to the server from here.
    removeRow(m_cur); // the row that followed takes the deleted one's place
    m_backup.clear();
    m_state = dsBrowse;
    finishChange();
    emit stateChanged(m_state);
}

// Accepts a single equality, "Field = value", with the field optionally in brackets. Anything else
// throws.
void MemTable::parseFilter()
{
    m_filterField = -1;
    m_filterValue = QVariant();
    if (!m_filtered || m_filter.trimmed().isEmpty())
        return;
    static const QRegularExpression re(
        QStringLiteral("^\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s*=\\s*(.*?)\\s*$"));
    const auto m = re.match(m_filter);
    if (!m.hasMatch())
        fail(QStringLiteral("filtro inválido: %1").arg(m_filter));
    const int f = FindFieldIndex(m.captured(1));
    if (f < 0) {
        // With no columns yet the filter stays unresolved, so every row passes; load and
        // CopyDataSet parse it again once the columns are known.
        if (m_fields.isEmpty())
            return; // no structure yet: applied once the rows arrive
        fail(QStringLiteral("campo '%1' não encontrado.").arg(m.captured(1)));
    }
    QString text = m.captured(2);
    QVariant value;
    // A quoted value uses '' for a quote, so "Nome = 'O''X'" looks for O'X.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) &&
        text.endsWith(QLatin1Char('\''))) {
        value = text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    } else if (text.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0) {
        value = QVariant();
    } else {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            value = text.contains(QLatin1Char('.')) ? QVariant(d) : QVariant(text.toLongLong());
        else
            value = text; // True/False and the like: converted to the column's type below
    }
    // This may throw, for example on "Codigo = abc" against an Integer column.
    m_filterValue = coerce(value, m_fields[f].type, m_fields[f].name);
    m_filterField = f;
}

void MemTable::setFilter(const QString &filter)
{
    if (Active())
        checkBrowseMode();
    const QString old = m_filter;
    m_filter = filter;
    // On a bad filter the old text is restored and parsed again before rethrowing, so the table
    // keeps its previous working filter.
    try {
        parseFilter();
    } catch (...) {
        m_filter = old;
        parseFilter();
        throw;
    }
    // The view is only rebuilt when filtering is on, since the text has no effect otherwise.
    if (Active() && m_filtered) {
        beginChange();
        endChange(m_cur >= 0 ? m_view[m_cur] : -1);
    }
}

void MemTable::setFiltered(bool on)
{
    if (Active())
        checkBrowseMode();
    if (on == m_filtered)
        return;
    m_filtered = on;
    try {
        parseFilter();
    } catch (...) {
        // A filter that fails when filtering is switched on leaves filtering off.
        m_filtered = false;
        parseFilter();
        throw;
    }
    if (Active()) {
        beginChange();
        endChange(m_cur >= 0 ? m_view[m_cur] : -1);
    }
}

void MemTable::setIndexFieldNames(const QString &names)
{
    if (Active())
        checkBrowseMode();
    m_indexFieldNames = names;
    // IndexFieldNames and IndexName exclude each other, so setting one clears the other.
    m_indexName.clear();
    if (Active()) {
        beginChange();
        endChange(m_cur >= 0 ? m_view[m_cur] : -1);
    }
}

void MemTable::AddIndex(const QString &name, const QString &fields, bool descending)
{
    // A same-named index is replaced. That also clears IndexName when the name was active, so
    // re-adding the active index stops ordering by it.
    DeleteIndex(name);
    QStringList parts = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Descending marks every field: "A;B" becomes "A:D;B:D".
    if (descending)
        for (QString &p : parts)
            p += QStringLiteral(":D");
    m_indexes.append(IndexDef{name, parts.join(QLatin1Char(';'))});
}

void MemTable::DeleteIndex(const QString &name)
{
    for (int i = 0; i < m_indexes.size(); ++i)
        if (m_indexes[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            m_indexes.removeAt(i);
            break;
        }
    if (m_indexName.compare(name, Qt::CaseInsensitive) == 0)
        m_indexName.clear();
}

bool MemTable::HasIndex(const QString &name) const
{
    return std::any_of(m_indexes.begin(), m_indexes.end(), [&](const IndexDef &d) {
        return d.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

void MemTable::setIndexName(const QString &name)
{
    // An unknown name throws before any pending edit is posted. An empty name drops the index and
    // falls back to IndexFieldNames.
    if (!name.isEmpty() && !HasIndex(name))
        fail(QStringLiteral("índice '%1' não encontrado.").arg(name));
    if (Active())
        checkBrowseMode();
    m_indexName = name;
    if (!name.isEmpty())
        m_indexFieldNames.clear();
    if (Active()) {
        beginChange();
        endChange(m_cur >= 0 ? m_view[m_cur] : -1);
    }
}

bool MemTable::Locate(const QString &fields, const QVariant &values, int options)
{
    checkBrowseMode();
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList wanted;
    // Several fields take a list of values, one for each field, while a single field takes the
    // value itself.
    if (names.size() > 1)
        wanted = values.toList();
    else
        wanted.append(values);
    if (wanted.size() != names.size())
        fail(QStringLiteral("número de valores diferente do número de campos em Locate."));
    QVector<int> cols;
    QVariantList keys;
    for (int i = 0; i < names.size(); ++i) {
        const int f = FindFieldIndex(names[i].trimmed());
        if (f < 0)
            fail(QStringLiteral("campo '%1' não encontrado.").arg(names[i].trimmed()));
        cols.append(f);
        const FieldType t = m_fields[f].type;
        if (t == FieldType::String) {
            // String keys are compared as text, and an invalid key means null.
            keys.append(wanted[i].isValid() ? QVariant(wanted[i].toString()) : QVariant());
        } else {
            try {
                keys.append(coerce(wanted[i], t, m_fields[f].name));
            } catch (const KelvadroError &) {
                // A key that cannot be coerced to the column's type cannot match any row, so the
                // search simply fails.
                return false; // a value of another kind matches no row
            }
        }
    }
    const bool nocase = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    // Scans the view from the top, and the first match becomes current. When nothing matches the
    // cursor does not move.
    for (int pos = 0; pos < m_view.size(); ++pos) {
        const Row &row = m_data[m_view[pos]];
        bool match = true;
        for (int i = 0; i < cols.size() && match; ++i) {
            const QVariant &v = row[cols[i]];
            const FieldType t = m_fields[cols[i]].type;
            const bool nv = !v.isValid() || v.isNull();
            const bool nk = !keys[i].isValid();
            if (nv || nk) {
                match = nv && nk;
            } else if (t == FieldType::String) {
                const Qt::CaseSensitivity cs = nocase ? Qt::CaseInsensitive : Qt::CaseSensitive;
                // Prefix matching and case folding apply only to string columns; other types need
                // an exact compareValues match.
                match = partial ? v.toString().startsWith(keys[i].toString(), cs)
                                : v.toString().compare(keys[i].toString(), cs) == 0;
            } else {
                match = compareValues(v, keys[i], t, false) == 0;
            }
        }
        if (match) {
            moveTo(pos);
            return true;
        }
    }
    return false;
}

void MemTable::CopyDataSet(const MemTable &src)
{
    // A pending edit is cancelled, not posted, before the contents are replaced.
    if (Active() && (m_state == dsEdit || m_state == dsInsert))
        Cancel();
    QVector<Row> rows;
    rows.reserve(src.m_view.size());
    // Only the rows visible in src are copied, in src's view order, together with src's columns.
    for (int i : src.m_view)
        rows.append(src.m_data[i]);
    beginChange();
    m_fields = src.m_fields;
    m_data = std::move(rows);
    m_backup.clear();
    const bool wasActive = Active();
    m_state = dsBrowse;
    try {
        parseFilter();
    } catch (const KelvadroError &) {
        m_filterField = -1; // a filter on a column the copy lacks lets every row through
    }
    m_cur = -1;
    endChange(-1);
    // stateChanged is emitted only when the table was closed before; an open table stays in
    // browse.
    if (!wasActive)
        emit stateChanged(m_state);
    First();
}

// Columns are matched by name without case, from src's current row. Columns missing here are
// skipped, and a coerce failure throws after the earlier columns are already set.
void MemTable::CopyRecord(const MemTable &src)
{
    if (m_state != dsInsert && m_state != dsEdit)
        fail(QStringLiteral("a tabela não está em modo de edição ou inclusão."));
    for (int i = 0; i < src.m_fields.size(); ++i) {
        const int f = FindFieldIndex(src.m_fields[i].name);
        if (f >= 0)
            setCurrent(f, src.current(i));
    }
}

// Only the rows in the view are sent, in view order, so filtered-out rows are left out and a row
// still pending insert is included.
proto::Dataset MemTable::toDataset(const QString &tableName) const
{
    proto::Dataset ds;
    ds.tableName = tableName.toStdString();
    for (const MemFieldDef &f : m_fields)
        ds.addField(f.name.toStdString(), f.type, f.size);
    ds.rows.reserve(m_view.size());
    for (int i : m_view) {
        std::vector<proto::Value> row;
        row.reserve(m_fields.size());
        for (int c = 0; c < m_fields.size(); ++c)
            row.push_back(toProto(m_data[i][c], m_fields[c].type));
        ds.rows.push_back(std::move(row));
    }
    return ds;
}

void MemTable::fromDataset(const proto::Dataset &ds)
{
    load(ds, nullptr);
}

void MemTable::fromDataset(proto::Dataset &&ds)
{
    // This overload frees each source row as soon as it is converted, which keeps peak memory near
    // one copy of the data.
    load(ds, &ds.rows);
}

// Everything is converted before beginChange, so views see one reset. The columns are replaced by
// those of the dataset.
void MemTable::load(const proto::Dataset &ds, std::vector<std::vector<proto::Value>> *release)
{
    QVector<MemFieldDef> fields;
    fields.reserve(int(ds.fields.size()));
    for (const proto::Field &f : ds.fields)
        fields.append(MemFieldDef{QString::fromStdString(f.name), f.type, f.size, {}});
    // Display formats set by a screen survive a reload of the same columns.
    for (MemFieldDef &f : fields) {
        const int old = FindFieldIndex(f.name);
        // A format is kept only when the column keeps both its name and its type.
        if (old >= 0 && m_fields[old].type == f.type)
            f.displayFormat = m_fields[old].displayFormat;
    }
    QVector<Row> rows;
    rows.reserve(int(ds.rows.size()));
    for (std::size_t i = 0; i < ds.rows.size(); ++i) {
        const auto &r = ds.rows[i];
        Row row(fields.size());
        // Short rows leave their trailing cells null, and extra values are ignored.
        for (int c = 0; c < fields.size() && c < int(r.size()); ++c)
            row[c] = fromProto(r[c], fields[c].type);
        rows.append(std::move(row));
        if (release)
            std::vector<proto::Value>().swap((*release)[i]);
    }
    beginChange();
    m_fields = std::move(fields);
    m_data = std::move(rows);
    m_backup.clear();
    m_state = dsBrowse;
    try {
        parseFilter();
    } catch (const KelvadroError &) {
        m_filterField = -1;
    }
    m_cur = -1;
    endChange(-1);
    emit stateChanged(m_state);
    First();
}

// Reads by view position, not data index, and returns null when out of range.
QVariant MemTable::valueAt(int viewRow, int column) const
{
    if (viewRow < 0 || viewRow >= m_view.size() || column < 0 || column >= m_fields.size())
        return {};
    return m_data[m_view[viewRow]][column];
}

QString MemTable::displayTextAt(int viewRow, int column) const
{
    if (column < 0 || column >= m_fields.size())
        return {};
    return displayOf(valueAt(viewRow, column), m_fields[column]);
}

// Editing a single cell does a move, Edit, setCurrent and Post, so after the write the row may
// move or leave the view because of the sort or filter.
void MemTable::setValueAt(int viewRow, int column, const QVariant &v)
{
    checkBrowseMode();
    if (viewRow < 0 || viewRow >= m_view.size())
        return;
    moveTo(viewRow);
    Edit();
    setCurrent(column, v);
    Post();
}

void duplicateTable(MemTable *origem, MemTable *destino)
{
    // With the source closed or empty nothing happens, and destino keeps whatever it held before.
    if (!origem || !destino || !origem->Active() || origem->RecordCount() == 0)
        return;
    destino->Close();
    destino->CopyDataSet(*origem);
}
