#pragma once
// The dataset value that travels in "Tabela"/"Tabela2": typed fields plus rows,
// with null kept distinct from 0, false and "".
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace proto {

struct ProtocolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class FieldType { Integer, Float, String, Boolean, Date, DateTime, Blob };

// Wire names: "integer", "float", "string", "boolean", "date", "datetime", "blob".
const char *fieldTypeName(FieldType t);
std::optional<FieldType> fieldTypeFromName(std::string_view name);

struct Date {
    int year = 0, month = 0, day = 0;
    auto operator<=>(const Date &) const = default;
    bool valid() const;
    std::string toIso() const; // yyyy-mm-dd
    static std::optional<Date> fromIso(std::string_view s);
    static Date today(); // local time
    Date addDays(int days) const;
};

struct DateTime {
    Date date;
    int hour = 0, minute = 0, second = 0, msec = 0;
    auto operator<=>(const DateTime &) const = default;
    std::string toIso() const; // yyyy-mm-dd hh:mm:ss (".zzz" only when msec != 0)
    static std::optional<DateTime> fromIso(std::string_view s); // also accepts 'T' and a bare date
    static DateTime now();                                      // local time
};

struct Blob {
    std::string bytes;
    bool operator==(const Blob &) const = default;
};

struct Null {
    bool operator==(const Null &) const = default;
};

class Value {
public:
    using Storage =
        std::variant<Null, bool, std::int64_t, double, std::string, Date, DateTime, Blob>;

    Value() = default;
    Value(Null) {}
    Value(bool b) : v(b) {}
    Value(int i) : v(std::int64_t(i)) {}
    Value(std::int64_t i) : v(i) {}
    Value(double d) : v(d) {}
    Value(const char *s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(std::string_view s) : v(std::string(s)) {}
    Value(Date d) : v(d) {}
    Value(DateTime d) : v(d) {}
    Value(Blob b) : v(std::move(b)) {}

    bool isNull() const { return std::holds_alternative<Null>(v); }
    template <class T> bool is() const { return std::holds_alternative<T>(v); }
    template <class T> const T &get() const { return std::get<T>(v); }

    // Lenient conversions for readers of a client's dataset: null gives 0 / false / "".
    // Text that is not a number throws ProtocolError.
    std::int64_t toInt() const;
    double toDouble() const;
    bool toBool() const;
    std::string toString() const; // dates as ISO text, numbers in C locale
    std::optional<Date> toDate() const;
    std::optional<DateTime> toDateTime() const;

    bool operator==(const Value &) const = default;

    Storage v;
};

struct Field {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0; // declared length of string fields, 0 otherwise
    bool operator==(const Field &) const = default;
};

class Dataset {
public:
    std::string tableName;
    std::vector<Field> fields;
    std::vector<std::vector<Value>> rows;

    // Case-insensitive, -1 when absent.
    int fieldIndex(std::string_view name) const;
    bool hasField(std::string_view name) const { return fieldIndex(name) >= 0; }
    // Null when the column is absent.
    const Value &value(std::size_t row, std::string_view name) const;
    void addField(std::string name, FieldType type, int size = 0);
    bool operator==(const Dataset &) const = default;
};

// The dataset text: see docs/protocol.md. Parsing throws ProtocolError on any malformed input.
std::string toJson(const Dataset &ds);
Dataset datasetFromJson(std::string_view text);

} // namespace proto
