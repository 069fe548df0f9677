// Turning SQLite rows into a typed dataset.
#include "server/storage/sqliteconnection.h"

#include "protocol/memoryallowance.h"
#include "server/storage/datetext.h"

#include <charconv>
#include <iterator>

namespace srv {

using proto::FieldType;
using proto::Value;

namespace {

// What the values of one column turned out to be.
struct ColumnSeen {
    bool known = false;    // the type came from the declaration or a hint
    bool mismatch = false; // a value did not fit the known type
    // One flag for each storage class SQLite returned in the column; settle() picks the column's
    // final type from these when the known type did not hold.
    bool anyInt = false, anyFloat = false, anyText = false, anyBlob = false;
};

std::string numberText(double d)
{
    // std::to_chars without a precision gives the shortest text that reads back as the same
    // double, e.g. 0.1 gives "0.1"; 32 bytes hold any such text.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string asText(const Value &v)
{
    // Gives the text form used when settle() turns a column into text. Integers are written in
    // decimal, booleans as "1" or "0", dates through the date text helpers and blobs as their raw
    // bytes; any other kind gives an empty string.
    if (v.is<std::string>())
        return v.get<std::string>();
    if (v.is<std::int64_t>())
        return std::to_string(v.get<std::int64_t>());
    if (v.is<double>())
        return numberText(v.get<double>());
    if (v.is<bool>())
        return v.get<bool>() ? "1" : "0";
    if (v.is<proto::Date>())
        return dateText(v.get<proto::Date>());
    if (v.is<proto::DateTime>())
        return dateTimeText(v.get<proto::DateTime>());
    if (v.is<proto::Blob>())
        return v.get<proto::Blob>().bytes;
    return {};
}

// Settles a column whose values do not all fit one known type: text wins over numbers,
// a real over integers; a column of nulls only is text.
void settle(proto::Dataset &ds, std::size_t col, const ColumnSeen &seen)
{
    proto::Field &f = ds.fields[col];
    // The known type held for every value, so nothing changes except integers in a Float column,
    // which become doubles.
    if (seen.known && !seen.mismatch) {
        if (f.type == FieldType::Float && seen.anyInt) {
            for (auto &row : ds.rows) {
                Value &v = row[col];
                if (v.is<std::int64_t>())
                    v = double(v.get<std::int64_t>());
            }
        }
        return;
    }
    FieldType t;
    // Precedence, e.g. integers plus one text give String, integers plus reals give Float, a blob
    // beside any number gives String, and blobs alone give Blob.
    if (seen.anyText || (seen.anyBlob && (seen.anyInt || seen.anyFloat)))
        t = FieldType::String;
    else if (seen.anyBlob)
        t = FieldType::Blob;
    else if (seen.anyFloat)
        t = FieldType::Float;
    else if (seen.anyInt)
        t = seen.known && f.type == FieldType::Boolean ? FieldType::Boolean : FieldType::Integer;
    else
        t = seen.known ? f.type : FieldType::String;
    // Size is a text length, so every other type carries 0.
    if (t != FieldType::String)
        f.size = 0;
    f.type = t;
    for (auto &row : ds.rows) {
        Value &v = row[col];
        if (v.isNull())
            continue;
        switch (t) {
        case FieldType::String:
            if (!v.is<std::string>())
                v = asText(v);
            break;
        case FieldType::Float:
            if (v.is<std::int64_t>())
                v = double(v.get<std::int64_t>());
            else if (v.is<bool>())
                v = v.get<bool>() ? 1.0 : 0.0;
            break;
        case FieldType::Integer:
            if (v.is<bool>())
                v = std::int64_t(v.get<bool>() ? 1 : 0);
            break;
        // Blob, Boolean and the date types need no conversion: the flags choose them only when
        // every non-null value is already of that kind.
        default:
            break;
        }
    }
}

// A DATE column read as a date even when a moment was written into it (its day counts).
bool readDate(std::string_view text, proto::Date &d)
{
    // A plain date parses directly. Otherwise a date followed by a time parses as a moment and
    // keeps only its date part.
    if (parseDateText(text, d))
        return true;
    proto::DateTime dt;
    // Texts of ten characters or fewer are not tried as a moment.
    if (text.size() <= 10 || !parseDateTimeText(text, dt))
        return false;
    d = dt.date;
    return true;
}

} // namespace

proto::Value readValue(sqlite3_stmt *st, int col)
{
    // Reads one column of the current row using only its declared type, with no hints and no check
    // across the column's other rows. Integers turn into bool or double for Boolean or Float
    // declarations, and texts turn into a date or moment when a Date or DateTime declaration
    // parses. Otherwise the storage class decides the value's kind.
    std::optional<sql::ColumnType> decl;
    if (const char *d = sqlite3_column_decltype(st, col))
        decl = sql::typeFromDecl(d);
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: {
        std::int64_t i = sqlite3_column_int64(st, col);
        if (decl && decl->type == FieldType::Boolean)
            return i != 0;
        if (decl && decl->type == FieldType::Float)
            return double(i);
        return i;
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, col);
    case SQLITE_TEXT: {
        std::string_view s(reinterpret_cast<const char *>(sqlite3_column_text(st, col)),
                           std::size_t(sqlite3_column_bytes(st, col)));
        if (decl && decl->type == FieldType::Date) {
            proto::Date d;
            if (readDate(s, d))
                return d;
        } else if (decl && decl->type == FieldType::DateTime) {
            proto::DateTime dt;
            if (parseDateTimeText(s, dt))
                return dt;
        }
        // Text that does not parse stays text here; readDataset would also mark the whole column.
        return s;
    }
    case SQLITE_BLOB: {
        auto p = static_cast<const char *>(sqlite3_column_blob(st, col));
        // A zero-length blob can come back as a null pointer; it reads as an empty Blob.
        return proto::Blob{std::string(p ? p : "", std::size_t(sqlite3_column_bytes(st, col)))};
    }
    default:
        // SQLITE_NULL gives a null Value.
        return {};
    }
}

proto::Dataset readDataset(sqlite3_stmt *st, const sql::SelectHints *hints, std::size_t maxBytes,
                           RowObserver *observer)
{
    // Steps the statement to its end and returns every row with typed fields. A column's type
    // comes from its declaration first, then from the hints by position or name. The loop converts
    // each value to that type and records what the column actually held, then settle() fixes each
    // column. A non-zero maxBytes bounds the estimated size of the rows.
    proto::Dataset ds;
    const int n = sqlite3_column_count(st);
    std::vector<ColumnSeen> seen(static_cast<std::size_t>(n));
    ds.fields.reserve(std::size_t(n));
    for (int c = 0; c < n; ++c) {
        proto::Field f;
        const char *name = sqlite3_column_name(st, c);
        f.name = name ? name : "";
        std::optional<sql::ColumnType> type;
        if (const char *decl = sqlite3_column_decltype(st, c))
            type = sql::typeFromDecl(decl);
        // Hints are asked only for columns without a declared type, such as expressions.
        if (!type && hints)
            type = hints->forColumn(std::size_t(c), f.name);
        if (type) {
            f.type = type->type;
            // Only String fields carry a size.
            f.size = type->type == FieldType::String ? type->size : 0;
            seen[std::size_t(c)].known = true;
        }
        ds.fields.push_back(std::move(f));
    }

    // With an observer the rows are gathered in blocks that never move while it may read them
    // (ds.rows would reallocate as it grows); they join ds.rows after finish().
    constexpr std::size_t BlockRows = 2048;
    std::vector<std::vector<std::vector<Value>>> blocks;
    // Without an observer rows go straight into ds.rows and no block is made.
    std::vector<std::vector<Value>> *into = &ds.rows;
    auto newBlock = [&] {
        blocks.emplace_back().reserve(BlockRows);
        into = &blocks.back();
    };
    if (observer) {
        // The observer sees the fields before any row, with their first types; settle() may still
        // change them.
        observer->columns(ds.fields);
        newBlock();
    }
    struct Finish { // the observer is done with the rows whatever way this function ends
        RowObserver *observer;
        bool done = false;
        // Calls the observer's finish at most once. It runs after the last rows, or from the
        // destructor with false when a throw leaves early (too large, or a step error).
        void operator()(bool asHandedOver)
        {
            if (observer && !done) {
                done = true;
                observer->finish(asHandedOver);
            }
        }
        ~Finish() { (*this)(false); }
    } finish{observer};

    // What the rows take in memory, allocator's headers included (a text of more than 15
    // bytes, and a blob, lives in an allocation of its own).
    constexpr std::size_t Header = 16;
    // Fixed cost of one row before any long text or blob: the row vector, its allocation header
    // and n Value slots.
    const std::size_t rowBytes =
        sizeof(std::vector<Value>) + Header + std::size_t(n) * sizeof(Value);
    std::size_t bytes = 0;
    // The request answered with these rows holds them until its reply is written.
    proto::GrowingTake taken;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Kept so that taken is told only this row's growth.
        const std::size_t bytesBefore = bytes;
        // A full block is handed over before the next row goes in and is never appended to again,
        // so the pointer the observer got stays valid.
        if (observer && into->size() == BlockRows) {
            observer->rows(into->data(), into->size());
            newBlock();
        }
        std::vector<Value> &row = into->emplace_back();
        // Reserved so that adding the n values never reallocates the row.
        row.reserve(std::size_t(n));
        bytes += rowBytes;
        for (int c = 0; c < n; ++c) {
            ColumnSeen &s = seen[std::size_t(c)];
            const FieldType t = ds.fields[std::size_t(c)].type;
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: {
                const std::int64_t i = sqlite3_column_int64(st, c);
                s.anyInt = true;
                // With a known type, an integer is stored in that type's form. Any known type
                // other than Integer, Boolean or Float marks a mismatch, and the integer is kept
                // as is.
                if (s.known) {
                    if (t == FieldType::Boolean) {
                        row.emplace_back(i != 0);
                        break;
                    }
                    if (t == FieldType::Float) {
                        row.emplace_back(double(i));
                        break;
                    }
                    if (t != FieldType::Integer)
                        s.mismatch = true;
                }
                row.emplace_back(i);
                break;
            }
            case SQLITE_FLOAT:
                s.anyFloat = true;
                if (s.known && t != FieldType::Float)
                    s.mismatch = true;
                row.emplace_back(sqlite3_column_double(st, c));
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const std::string_view text(p, std::size_t(sqlite3_column_bytes(st, c)));
                s.anyText = true;
                if (s.known) {
                    // A text that fails to parse as a date stays text and marks the column; after
                    // the loop such a column is turned into text.
                    if (t == FieldType::Date) {
                        proto::Date d;
                        if (readDate(text, d)) {
                            row.emplace_back(d);
                            break;
                        }
                        s.mismatch = true;
                    } else if (t == FieldType::DateTime) {
                        proto::DateTime dt;
                        if (parseDateTimeText(text, dt)) {
                            row.emplace_back(dt);
                            break;
                        }
                        s.mismatch = true;
                    } else if (t == FieldType::Blob) {
                        // A text in a Blob column becomes a Blob with the same bytes rather than a
                        // mismatch. It is always counted, since a blob has an allocation of its
                        // own.
                        row.emplace_back(proto::Blob{std::string(text)});
                        bytes += text.size() + Header;
                        break;
                    } else if (t != FieldType::String) {
                        s.mismatch = true;
                    }
                }
                // E.g. a 100-byte text adds 116 bytes, while a 15-byte one adds nothing beyond
                // rowBytes.
                if (text.size() > 15)
                    bytes += text.size() + Header;
                row.emplace_back(text);
                break;
            }
            case SQLITE_BLOB: {
                auto p = static_cast<const char *>(sqlite3_column_blob(st, c));
                const std::size_t len = std::size_t(sqlite3_column_bytes(st, c));
                s.anyBlob = true;
                if (s.known && t != FieldType::Blob)
                    s.mismatch = true;
                bytes += len + Header;
                row.emplace_back(proto::Blob{std::string(p ? p : "", len)});
                break;
            }
            default:
                row.emplace_back();
                break;
            }
        }
        // Checked after the whole row, so the row that crosses the bound is refused; a maxBytes of
        // 0 sets no bound.
        if (maxBytes && bytes > maxBytes)
            throw ResultTooLarge("result too large");
        taken.add(bytes - bytesBefore);
    }
    // Any ending other than SQLITE_DONE, such as an interrupt from the progress check, throws with
    // the step's code; Finish then closes the observer with false.
    if (rc != SQLITE_DONE)
        throwSqlite(sqlite3_db_handle(st), rc, {});

    if (observer) {
        // The last block, which may be partial.
        if (!into->empty())
            observer->rows(into->data(), into->size());
        bool asHandedOver = true; // settling below will change nothing
        for (const ColumnSeen &s : seen)
            asHandedOver = asHandedOver && s.known && !s.mismatch;
        finish(asHandedOver);
        std::size_t total = 0;
        for (const auto &b : blocks)
            total += b.size();
        {
            // The rows' array, beside the blocks they are moved from until those go.
            proto::CountedRoom room(total * sizeof(std::vector<Value>));
            ds.rows.reserve(total);
            room.made(ds.rows.data(), ds.rows.capacity() * sizeof(std::vector<Value>));
        }
        for (auto &b : blocks)
            std::move(b.begin(), b.end(), std::back_inserter(ds.rows));
    }

    for (int c = 0; c < n; ++c) {
        ColumnSeen &s = seen[std::size_t(c)];
        const FieldType t = ds.fields[std::size_t(c)].type;
        // A date column with a value that is no date becomes a text column.
        if (s.mismatch && (t == FieldType::Date || t == FieldType::DateTime))
            s.anyText = true;
        settle(ds, std::size_t(c), s);
    }
    return ds;
}

} // namespace srv
