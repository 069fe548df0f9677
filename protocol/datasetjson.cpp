// The dataset text: {"table":..,"fields":[{"name":..,"type":..,"size":..}],"rows":[[..]]}.
// The writer is on the path of every report, so it appends by hand and never builds a DOM.
#include "protocol/dataset.h"
#include "protocol/jsontext.h"
#include "protocol/memoryallowance.h"

#include <algorithm>

namespace proto {

namespace {

// Largest declared field "size" that readFields accepts; a value outside 0..MaxFieldSize fails the
// parse at that number.
constexpr int MaxFieldSize = 1 << 20;

// Writes only the last two decimal digits of v, so 7 gives "07" and 123 gives "23". The caller
// must leave two bytes of room in the buffer.
char *put2(char *p, int v)
{
    *p++ = char('0' + v / 10 % 10);
    *p++ = char('0' + v % 10);
    return p;
}

char *putDate(char *p, const Date &d)
{
    // The year is written in two halves, century then remainder, so 2024 gives "20" and "24", and
    // year 7 gives "0007".
    p = put2(p, d.year / 100);
    p = put2(p, d.year % 100);
    *p++ = '-';
    p = put2(p, d.month);
    *p++ = '-';
    return put2(p, d.day);
}

// Adds time-of-day ranges to Date::valid. appendDateTime writes null for any value that fails this
// check.
bool validDateTime(const DateTime &t)
{
    return t.date.valid() && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 &&
           t.second >= 0 && t.second <= 59 && t.msec >= 0 && t.msec <= 999;
}

// The writers below produce the dataset text either as is (`Nested` false) or already escaped
// as the content of a JSON string (`Nested` true): a reply carries the text inside its
// "Tabela" string, and writing it escaped at once saves a second pass over a large report.
template <bool Nested> constexpr std::string_view Quote = Nested ? "\\\"" : "\"";

// Escaping is chosen at compile time. The nested form escapes the text a second time, so the
// result can sit inside the outer JSON string.
template <bool Nested> void appendText(std::string &out, std::string_view s)
{
    if constexpr (Nested)
        json::appendStringNested(out, s);
    else
        json::appendString(out, s);
}

// Dates that are not valid calendar dates (the zero date of an unset field) travel as null.
template <bool Nested> void appendDate(std::string &out, const Date &d)
{
    // An invalid date, including the default 0-0-0 Date, is written as JSON null rather than as
    // quoted text.
    if (!d.valid()) {
        out += "null";
        return;
    }
    // The longest output is the nested form: 2 escaped-quote bytes, 10 date bytes and 2 more quote
    // bytes, 14 in all, which fits in 16.
    char buf[16];
    char *p = buf;
    if constexpr (Nested)
        *p++ = '\\';
    *p++ = '"';
    p = putDate(p, d);
    if constexpr (Nested)
        *p++ = '\\';
    *p++ = '"';
    out.append(buf, p);
}

template <bool Nested> void appendDateTime(std::string &out, const DateTime &t)
{
    if (!validDateTime(t)) {
        out += "null";
        return;
    }
    // The longest nested output is 2 + 10 + 1 + 8 + 4 + 2 = 27 bytes, which fits in 40.
    char buf[40];
    char *p = buf;
    if constexpr (Nested)
        *p++ = '\\';
    *p++ = '"';
    p = putDate(p, t.date);
    *p++ = ' ';
    p = put2(p, t.hour);
    *p++ = ':';
    p = put2(p, t.minute);
    *p++ = ':';
    p = put2(p, t.second);
    // Milliseconds are written only when nonzero, as the hundreds digit then put2 of the rest. So
    // msec 45 gives ".045" and 500 gives ".500".
    if (t.msec != 0) {
        *p++ = '.';
        *p++ = char('0' + t.msec / 100);
        p = put2(p, t.msec % 100);
    }
    if constexpr (Nested)
        *p++ = '\\';
    *p++ = '"';
    out.append(buf, p);
}

// One cell in the type of its column; a value of another type is converted (and refused
// with ProtocolError when it cannot be).
template <bool Nested> void appendCell(std::string &out, FieldType type, const Value &v)
{
    // Null becomes null in every column type, before any conversion is tried.
    if (v.isNull()) {
        out += "null";
        return;
    }
    switch (type) {
    case FieldType::Integer:
        // A non-integer value goes through toInt. That throws ProtocolError on non-numeric text,
        // which aborts the whole text, with earlier output already appended to out.
        if (auto i = std::get_if<std::int64_t>(&v.v))
            json::appendInt(out, *i);
        else
            json::appendInt(out, v.toInt());
        return;
    case FieldType::Float:
        // A stored integer is written as an integer literal rather than a double, so large values
        // keep every digit.
        if (auto d = std::get_if<double>(&v.v))
            json::appendDouble(out, *d);
        else if (auto i = std::get_if<std::int64_t>(&v.v))
            json::appendInt(out, *i); // exact; read back as a double
        else
            json::appendDouble(out, v.toDouble());
        return;
    case FieldType::String:
        if (auto s = std::get_if<std::string>(&v.v))
            appendText<Nested>(out, *s);
        else
            appendText<Nested>(out, v.toString());
        return;
    case FieldType::Boolean:
        // Any non-null value is reduced to true or false by toBool.
        out += v.toBool() ? "true" : "false";
        return;
    case FieldType::Date:
        // The order is: a stored Date, then a Date converted from another type, then the empty
        // string as null. Anything else throws with an excerpt of its text.
        if (auto d = std::get_if<Date>(&v.v)) {
            appendDate<Nested>(out, *d);
        } else if (auto d2 = v.toDate()) {
            appendDate<Nested>(out, *d2);
        } else if (auto s = std::get_if<std::string>(&v.v); s && s->empty()) {
            out += "null";
        } else {
            throw ProtocolError("Valor \"" + json::excerpt(v.toString()) + "\" não é uma data.");
        }
        return;
    case FieldType::DateTime:
        if (auto t = std::get_if<DateTime>(&v.v)) {
            appendDateTime<Nested>(out, *t);
        } else if (auto t2 = v.toDateTime()) {
            appendDateTime<Nested>(out, *t2);
        } else if (auto s = std::get_if<std::string>(&v.v); s && s->empty()) {
            out += "null";
        } else {
            throw ProtocolError("Valor \"" + json::excerpt(v.toString()) +
                                "\" não é uma data e hora.");
        }
        return;
    case FieldType::Blob:
        // Base64 needs no escaping, nested or not.
        out += Quote<Nested>;
        // A non-blob value is encoded from its toString text.
        if (auto b = std::get_if<Blob>(&v.v))
            json::appendBase64(out, b->bytes);
        else
            json::appendBase64(out, v.toString());
        out += Quote<Nested>;
        return;
    }
}

// A member name and its colon; the names are plain ASCII and need no escaping.
template <bool Nested> void appendKey(std::string &out, std::string_view name)
{
    // Used only with fixed member names, so the name is written without escaping.
    out += Quote<Nested>;
    out += name;
    out += Quote<Nested>;
    out += ':';
}

// Everything before the first row: {"table":..,"fields":[..],"rows":[
template <bool Nested> void appendHead(std::string &out, const Dataset &ds)
{
    const std::size_t nf = ds.fields.size();
    // Reserves an estimate of 64 bytes of framing plus about 56 bytes per field description.
    out.reserve(out.size() + 64 + nf * 56);
    out += '{';
    appendKey<Nested>(out, "table");
    appendText<Nested>(out, ds.tableName);
    out += ',';
    appendKey<Nested>(out, "fields");
    out += '[';
    for (std::size_t i = 0; i < nf; ++i) {
        const Field &f = ds.fields[i];
        if (i)
            out += ',';
        out += '{';
        appendKey<Nested>(out, "name");
        appendText<Nested>(out, f.name);
        out += ',';
        appendKey<Nested>(out, "type");
        out += Quote<Nested>;
        out += fieldTypeName(f.type);
        out += Quote<Nested>;
        out += ',';
        appendKey<Nested>(out, "size");
        json::appendInt(out, f.size);
        out += '}';
    }
    // Leaves the rows array open. The caller appends rows, then closes with "]}" (appendDataset)
    // or with "]}\"" (appendDatasetStringTail).
    out += "],";
    appendKey<Nested>(out, "rows");
    out += '[';
}

// `count` rows from `rows`, each preceded by a comma unless it is the dataset's very first.
template <bool Nested>
void appendRows(std::string &out, const std::vector<Field> &fields, const std::vector<Value> *rows,
                std::size_t count, bool first)
{
    const std::size_t nf = fields.size();
    // The first min(count, 32) rows are written with a rough reservation. Their measured size then
    // sets the reservation for the rest.
    const std::size_t sampleEnd = std::min<std::size_t>(count, 32);
    const std::size_t sampleStart = out.size();
    out.reserve(out.size() + sampleEnd * (2 + nf * 24));
    for (std::size_t r = 0; r < count; ++r) {
        if (r == sampleEnd) {
            // Size the text from the first rows once, rather than growing it step by step.
            const std::size_t perRow = (out.size() - sampleStart) / sampleEnd + 1;
            out.reserve(out.size() + (count - r) * perRow * 9 / 8 + 64);
        }
        const auto &row = rows[r];
        // Each row must have exactly one cell per field. Rows written before a mismatch remain in
        // out.
        if (row.size() != nf)
            throw ProtocolError("Linha com " + std::to_string(row.size()) + " células para " +
                                std::to_string(nf) + " campos.");
        // Only the first row of the whole dataset opens without a comma, so separately written
        // chunks join into one valid array.
        out += first && r == 0 ? "[" : ",[";
        for (std::size_t i = 0; i < nf; ++i) {
            if (i)
                out += ',';
            appendCell<Nested>(out, fields[i].type, row[i]);
        }
        out += ']';
    }
}

// Writes rows in the half-open range [begin, end). end must not exceed ds.rows.size(). An empty
// range writes nothing, and begin == 0 marks the chunk that holds the first row.
template <bool Nested>
void appendRows(std::string &out, const Dataset &ds, std::size_t begin, std::size_t end)
{
    if (begin < end)
        appendRows<Nested>(out, ds.fields, ds.rows.data() + begin, end - begin, begin == 0);
}

template <bool Nested> void appendDataset(std::string &out, const Dataset &ds)
{
    appendHead<Nested>(out, ds);
    appendRows<Nested>(out, ds, 0, ds.rows.size());
    out += "]}";
}

} // namespace

// Opens the outer JSON string with a plain quote, then writes the escaped head. Callers must
// follow with row chunks in order and then appendDatasetStringTail.
void json::appendDatasetStringHead(std::string &out, const Dataset &ds)
{
    out += '"';
    appendHead<true>(out, ds);
}

void json::appendDatasetStringRows(std::string &out, const Dataset &ds, std::size_t begin,
                                   std::size_t end)
{
    appendRows<true>(out, ds, begin, end);
}

// For rows held outside a Dataset. first must be true only for the chunk that starts with the
// dataset's first row.
void json::appendDatasetStringRows(std::string &out, const std::vector<Field> &fields,
                                   const std::vector<Value> *rows, std::size_t count, bool first)
{
    appendRows<true>(out, fields, rows, count, first);
}

// Closes the rows array and the object in escaped form, then closes the outer string with a plain
// quote.
void json::appendDatasetStringTail(std::string &out)
{
    out += "]}\"";
}

namespace {

// Rows' memory is given to the request's allowance in pieces of about this size.
constexpr std::size_t TakeStep = std::size_t(1) << 20;

// Every field object needs "name" and "type". "size" is optional and defaults to 0. Unknown keys
// are skipped, and a repeated key overwrites the earlier value.
void readFields(json::Reader &r, std::vector<Field> &fields)
{
    if (r.peekKind() != json::Reader::Kind::Array)
        r.fail("\"fields\" deve ser uma lista");
    r.beginArray();
    std::string key;
    while (r.nextItem()) {
        if (r.peekKind() != json::Reader::Kind::Object)
            r.fail("campo deve ser um objeto");
        Field f;
        bool haveName = false, haveType = false;
        r.beginObject();
        while (r.nextKey(key)) {
            if (key == "name") {
                if (r.peekKind() != json::Reader::Kind::String)
                    r.fail("\"name\" deve ser texto");
                r.readString(f.name);
                haveName = true;
            } else if (key == "type") {
                if (r.peekKind() != json::Reader::Kind::String)
                    r.fail("\"type\" deve ser texto");
                // Saves the start of the value so an unknown type name is reported at the string,
                // not after it.
                const std::size_t at = r.pos();
                const auto t = fieldTypeFromName(r.readString());
                if (!t) {
                    r.seek(at);
                    r.fail("tipo de campo desconhecido");
                }
                f.type = *t;
                haveType = true;
            } else if (key == "size") {
                if (r.peekKind() != json::Reader::Kind::Number)
                    r.fail("\"size\" deve ser número");
                const std::size_t at = r.pos();
                const std::int64_t size = r.readInt();
                if (size < 0 || size > MaxFieldSize) {
                    r.seek(at);
                    r.fail("tamanho de campo absurdo");
                }
                f.size = int(size);
            } else {
                r.skipValue();
            }
        }
        // Checked after the whole object has been read, so member order does not matter.
        if (!haveName || !haveType)
            r.fail("campo sem \"name\" ou \"type\"");
        fields.push_back(std::move(f));
    }
}

// Accepts null in any column. Otherwise the JSON kind must match the column type. Date, DateTime
// and Blob cells are JSON strings, parsed once the switch has been passed.
Value readCell(json::Reader &r, const Field &f)
{
    using Kind = json::Reader::Kind;
    const Kind k = r.peekKind();
    if (k == Kind::Null) {
        r.readNull();
        return Value();
    }
    auto wrongType = [&]() { r.fail("valor de tipo errado no campo " + json::excerpt(f.name)); };
    switch (f.type) {
    case FieldType::Integer:
        if (k != Kind::Number)
            wrongType();
        return Value(r.readInt());
    case FieldType::Float:
        if (k != Kind::Number)
            wrongType();
        return Value(r.readDouble());
    case FieldType::Boolean:
        if (k != Kind::Bool)
            wrongType();
        return Value(r.readBool());
    case FieldType::String: {
        if (k != Kind::String)
            wrongType();
        std::string s;
        r.readString(s);
        return Value(std::move(s));
    }
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Blob:
        break;
    }
    // All three remaining types travel as strings and are validated only after reading.
    if (k != Kind::String)
        wrongType();
    const std::size_t at = r.pos();
    std::string s;
    r.readString(s);
    if (f.type == FieldType::Date) {
        if (auto d = Date::fromIso(s))
            return Value(*d);
        r.seek(at);
        r.fail("data inválida no campo " + json::excerpt(f.name));
    }
    if (f.type == FieldType::DateTime) {
        if (auto t = DateTime::fromIso(s))
            return Value(*t);
        r.seek(at);
        r.fail("data e hora inválida no campo " + json::excerpt(f.name));
    }
    // Only Blob columns reach here, because the Date and DateTime branches return or fail.
    Blob b;
    if (!json::decodeBase64(s, b.bytes)) {
        r.seek(at);
        r.fail("base64 inválido no campo " + json::excerpt(f.name));
    }
    return Value(std::move(b));
}

// Each row must hold exactly as many cells as there are fields, and the JSON type of each cell is
// checked against its column.
void readRows(json::Reader &r, Dataset &ds)
{
    using Kind = json::Reader::Kind;
    if (r.peekKind() != Kind::Array)
        r.fail("\"rows\" deve ser uma lista");
    const std::size_t n = ds.fields.size();
    // The memory the rows take, given to the request's allowance a piece at a time.
    std::size_t taken = 0;
    r.beginArray();
    while (r.nextItem()) {
        if (r.peekKind() != Kind::Array)
            r.fail("linha deve ser uma lista");
        r.beginArray();
        std::vector<Value> row;
        row.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            if (!r.nextItem())
                r.fail("linha com menos células que campos");
            row.push_back(readCell(r, ds.fields[i]));
        }
        if (r.nextItem())
            r.fail("linha com mais células que campos");
        // The row object itself as the rows hold it, then its cells.
        taken += sizeof(std::vector<Value>) + row.capacity() * sizeof(Value);
        for (const Value &v : row) {
            // Strings at least sizeof(std::string) long are counted at their capacity; shorter
            // ones are treated as held inside the Value. Blob bytes are always counted.
            if (auto *s = std::get_if<std::string>(&v.v); s && s->size() >= sizeof(std::string))
                taken += s->capacity(); // beyond what the value holds in place
            else if (auto *b = std::get_if<Blob>(&v.v))
                taken += b->bytes.capacity();
        }
        // Reports the memory in pieces of about 1 MiB rather than per row. The running total
        // resets after each report.
        if (taken >= TakeStep) {
            takeMemory(taken);
            taken = 0;
        }
        ds.rows.push_back(std::move(row));
    }
    // Reports the remainder below one step, plus the rows vector's own buffer at its final
    // capacity.
    takeMemory(taken + ds.rows.capacity() * sizeof(std::vector<Value>));
}

} // namespace

std::string toJson(const Dataset &ds)
{
    std::string out;
    // Writes the plain, unescaped form.
    appendDataset<false>(out, ds);
    return out;
}

// Produces the same text as the three-part calls, head, all rows, tail, in a single call.
void json::appendDatasetString(std::string &out, const Dataset &ds)
{
    appendDatasetStringHead(out, ds);
    appendDatasetStringRows(out, ds, 0, ds.rows.size());
    appendDatasetStringTail(out);
}

// Top-level keys may come in any order, and unknown keys are skipped. "fields" and "rows" are
// required, "table" is optional, and text after the object is refused.
Dataset datasetFromJson(std::string_view text)
{
    json::Reader r(text);
    Dataset ds;
    if (r.peekKind() != json::Reader::Kind::Object)
        r.fail("o texto do conjunto de dados deve ser um objeto");
    bool haveTable = false, haveFields = false, haveRows = false;
    std::size_t rowsAt = 0; // rows met before the fields are read once the fields are known
    bool rowsPending = false;
    std::string key;
    r.beginObject();
    while (r.nextKey(key)) {
        // An unknown key binds seen to haveRows, but known is false, so that flag is neither
        // checked nor set for it.
        bool &seen = key == "table" ? haveTable : key == "fields" ? haveFields : haveRows;
        const bool known = key == "table" || key == "fields" || key == "rows";
        if (known && seen)
            r.fail("chave repetida: " + json::excerpt(key));
        if (known)
            seen = true;
        if (key == "table") {
            if (r.peekKind() != json::Reader::Kind::String)
                r.fail("\"table\" deve ser texto");
            r.readString(ds.tableName);
        } else if (key == "fields") {
            readFields(r, ds.fields);
        } else if (key == "rows") {
            // Cells can be typed only once the fields are known. Rows met first are skipped, and
            // their position is kept for a second pass.
            if (haveFields) {
                readRows(r, ds);
            } else {
                rowsAt = r.pos();
                rowsPending = true;
                r.skipValue();
            }
        } else {
            r.skipValue();
        }
    }
    // Runs before the pending rows are read, so trailing text fails first.
    r.expectEnd();
    if (!haveFields)
        throw ProtocolError("Conjunto de dados sem \"fields\".");
    if (!haveRows)
        throw ProtocolError("Conjunto de dados sem \"rows\".");
    if (rowsPending) {
        // A fresh reader over the same text, placed at the saved "rows" value, reads the rows now
        // that the field types are known.
        json::Reader rr(text);
        rr.seek(rowsAt);
        readRows(rr, ds);
    }
    return ds;
}

} // namespace proto
