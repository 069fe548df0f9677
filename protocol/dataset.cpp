/*
 * Implements the scalar parts of the dataset model: field type names, calendar dates and
 * date-times with their ISO text, conversions of a Value between its kinds, and field look-up in a
 * dataset. Dates are checked against the proleptic Gregorian calendar, and day arithmetic goes
 * through a day count since 1970-01-01 and back. A conversion that cannot succeed throws
 * ProtocolError quoting the offending text, while null or blank input gives zero, false or an
 * empty result. Field names match without regard to case.
 */
#include "protocol/dataset.h"
#include "protocol/jsontext.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace proto {

namespace {

bool isLeap(int y)
{
    // Example: 1900 is not leap, because it is divisible by 100 but not by 400; 2000 is leap.
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Days[m - 1] is unchecked, so m must be 1..12; Date::valid tests the month before it calls
    // this.
    return m == 2 && isLeap(y) ? 29 : Days[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil algorithms).
long long daysFromCivil(int y, int m, int d)
{
    // Counts years from March, so January and February belong to the year before and the leap day
    // ends the year. Example: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and
    // 4*146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = unsigned((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1);
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

Date civilFromDays(long long z)
{
    // Reverses daysFromCivil. It shifts the count to start at 0000-03-01, splits it into 400-year
    // eras of 146097 days, and maps the March-based month back; m <= 2 moves January and February
    // into the next year.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return Date{int(y + (m <= 2)), int(m), int(d)};
}

// Reads exactly `n` decimal digits at s[at]; -1 when any is not a digit.
int digits(std::string_view s, std::size_t at, std::size_t n)
{
    // Asking past the end gives -1 rather than reading beyond the text.
    if (at + n > s.size())
        return -1;
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[at + i];
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::tm localNow(std::time_t t)
{
    std::tm tm{};
    // Broken down in the process's local time zone.
    localtime_r(&t, &tm);
    return tm;
}

[[noreturn]] void notConvertible(const std::string &text, const char *to)
{
    throw ProtocolError("Valor \"" + json::excerpt(text) + "\" não pode ser convertido em " + to +
                        ".");
}

} // namespace

// ---- field types ----

const char *fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::Integer:
        return "integer";
    case FieldType::Float:
        return "float";
    case FieldType::String:
        return "string";
    case FieldType::Boolean:
        return "boolean";
    case FieldType::Date:
        return "date";
    case FieldType::DateTime:
        return "datetime";
    case FieldType::Blob:
        return "blob";
    }
    return "string";
}

std::optional<FieldType> fieldTypeFromName(std::string_view name)
{
    static constexpr FieldType All[] = {FieldType::Integer, FieldType::Float, FieldType::String,
                                        FieldType::Boolean, FieldType::Date,  FieldType::DateTime,
                                        FieldType::Blob};
    // Exact, case-sensitive match against the names fieldTypeName writes; any other name gives
    // nullopt.
    for (FieldType t : All)
        if (name == fieldTypeName(t))
            return t;
    return std::nullopt;
}

// ---- Date / DateTime ----

bool Date::valid() const
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

std::string Date::toIso() const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::optional<Date> Date::fromIso(std::string_view s)
{
    // A non-digit anywhere makes digits() return -1, which valid() then rejects along with
    // impossible days such as 2023-02-29.
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return std::nullopt;
    const Date d{digits(s, 0, 4), digits(s, 5, 2), digits(s, 8, 2)};
    if (!d.valid())
        return std::nullopt;
    return d;
}

Date Date::today()
{
    const std::tm tm = localNow(std::time(nullptr));
    return Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

Date Date::addDays(int days) const
{
    if (!valid())
        return *this;
    // An invalid date comes back unchanged. Example: 2024-02-28 plus 2 goes through the day count
    // and returns 2024-03-01.
    return civilFromDays(daysFromCivil(year, month, day) + days);
}

std::string DateTime::toIso() const
{
    char buf[48];
    // The fraction is written only when non-zero, so a whole-second time has no ".000".
    if (msec != 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", date.year, date.month,
                      date.day, hour, minute, second, msec);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month,
                      date.day, hour, minute, second);
    return buf;
}

std::optional<DateTime> DateTime::fromIso(std::string_view s)
{
    // A text shorter than 10 characters fails here, because Date::fromIso needs exactly 10.
    const auto d = Date::fromIso(s.substr(0, 10));
    if (!d)
        return std::nullopt;
    DateTime dt;
    dt.date = *d;
    if (s.size() == 10)
        return dt;
    // The length is checked first so the fixed positions 10, 13 and 16 can be indexed; date and
    // time may be split by a space or 'T'.
    if (s.size() < 19 || (s[10] != ' ' && s[10] != 'T') || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    dt.hour = digits(s, 11, 2);
    dt.minute = digits(s, 14, 2);
    dt.second = digits(s, 17, 2);
    if (dt.hour < 0 || dt.hour > 23 || dt.minute < 0 || dt.minute > 59 || dt.second < 0 ||
        dt.second > 59)
        return std::nullopt;
    if (s.size() == 19)
        return dt;
    // Fraction of a second: 1 to 6 digits, kept to the millisecond.
    const std::size_t frac = s.size() - 20;
    // Everything after the point must be 1 to 6 digits, so any trailing text, such as a zone
    // suffix, is refused.
    if (s[19] != '.' || frac < 1 || frac > 6 || digits(s, 20, frac) < 0)
        return std::nullopt;
    int ms = 0;
    // Pads or cuts to three digits: ".5" gives 500 and ".123456" gives 123.
    for (std::size_t i = 0; i < 3; ++i)
        ms = ms * 10 + (i < frac ? s[20 + i] - '0' : 0);
    dt.msec = ms;
    return dt;
}

DateTime DateTime::now()
{
    using namespace std::chrono;
    const auto t = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(t);
    const std::tm tm = localNow(secs);
    // The milliseconds come from the same clock reading as the seconds, so the two agree.
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    DateTime dt;
    dt.date = Date{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    dt.hour = tm.tm_hour;
    dt.minute = tm.tm_min;
    // A leap second (tm_sec 60) is clamped so the time stays within 0..59.
    dt.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    // Before the epoch the remainder is negative; adding 1000 brings it back into 0..999.
    dt.msec = int(ms < 0 ? ms + 1000 : ms);
    return dt;
}

// ---- Value ----

std::int64_t Value::toInt() const
{
    if (isNull())
        return 0;
    if (auto b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (auto i = std::get_if<std::int64_t>(&v))
        return *i;
    if (auto d = std::get_if<double>(&v)) {
        // The double nearest 2^63 is out of range; compare in double on purpose.
        if (!std::isfinite(*d) || *d >= 9223372036854775808.0 || *d < -9223372036854775808.0)
            notConvertible(json::doubleText(*d), "inteiro");
        // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(*d);
    }
    if (auto s = std::get_if<std::string>(&v)) {
        const auto t = json::trimmed(*s);
        if (t.empty())
            return 0;
        std::int64_t i = 0;
        // Integer text is tried first so large integers keep full precision; "2.5" falls to the
        // double path and becomes 3.
        if (json::parseInt(t, i))
            return i;
        double d = 0;
        if (json::parseDouble(t, d))
            return Value(d).toInt();
        notConvertible(*s, "inteiro");
    }
    // Dates, date-times and blobs reach this point; the message quotes their text.
    notConvertible(toString(), "inteiro");
}

double Value::toDouble() const
{
    if (isNull())
        return 0;
    if (auto b = std::get_if<bool>(&v))
        return *b ? 1 : 0;
    if (auto i = std::get_if<std::int64_t>(&v))
        return double(*i);
    if (auto d = std::get_if<double>(&v))
        return *d;
    if (auto s = std::get_if<std::string>(&v)) {
        const auto t = json::trimmed(*s);
        if (t.empty())
            return 0;
        double d = 0;
        // Blank text counts as 0; any other text must parse as a number or the conversion throws.
        if (json::parseDouble(t, d))
            return d;
        notConvertible(*s, "número");
    }
    notConvertible(toString(), "número");
}

bool Value::toBool() const
{
    if (isNull())
        return false;
    if (auto b = std::get_if<bool>(&v))
        return *b;
    if (auto i = std::get_if<std::int64_t>(&v))
        return *i != 0;
    if (auto d = std::get_if<double>(&v))
        return *d != 0;
    if (auto s = std::get_if<std::string>(&v)) {
        const auto t = json::trimmed(*s);
        // Accepts "true" and "false" in any case, then any number: "0.0" is false and "2" is true.
        // Any other text throws.
        if (t.empty() || json::equalsNoCase(t, "false"))
            return false;
        if (json::equalsNoCase(t, "true"))
            return true;
        double d = 0;
        if (json::parseDouble(t, d))
            return d != 0;
        notConvertible(*s, "lógico");
    }
    notConvertible(toString(), "lógico");
}

std::string Value::toString() const
{
    struct Visitor {
        std::string operator()(Null) const { return {}; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double d) const { return json::doubleText(d); }
        std::string operator()(const std::string &s) const { return s; }
        std::string operator()(const Date &d) const { return d.toIso(); }
        std::string operator()(const DateTime &d) const { return d.toIso(); }
        std::string operator()(const Blob &b) const { return b.bytes; }
    };
    return std::visit(Visitor{}, v);
}

std::optional<Date> Value::toDate() const
{
    if (auto d = std::get_if<Date>(&v))
        return *d;
    if (auto dt = std::get_if<DateTime>(&v))
        return dt->date;
    if (auto s = std::get_if<std::string>(&v)) {
        // Only a string that parses as a date or date-time gives a date; numbers, booleans, null
        // and unparsable text give nullopt.
        if (auto dt = DateTime::fromIso(json::trimmed(*s)))
            return dt->date;
    }
    return std::nullopt;
}

std::optional<DateTime> Value::toDateTime() const
{
    if (auto d = std::get_if<Date>(&v))
        return DateTime{*d};
    if (auto dt = std::get_if<DateTime>(&v))
        return *dt;
    // A string is trimmed and parsed; a plain "YYYY-MM-DD" is accepted as a date-time too.
    if (auto s = std::get_if<std::string>(&v))
        return DateTime::fromIso(json::trimmed(*s));
    return std::nullopt;
}

// ---- Dataset ----

int Dataset::fieldIndex(std::string_view name) const
{
    // Linear search without regard to case. When two names differ only by case the first one wins;
    // -1 when absent.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (json::equalsNoCase(fields[i].name, name))
            return int(i);
    return -1;
}

const Value &Dataset::value(std::size_t row, std::string_view name) const
{
    // An unknown field or a row shorter than the fields gives this shared null instead of
    // throwing, but a row index past the end still throws from at().
    static const Value NullValue;
    const int i = fieldIndex(name);
    const auto &r = rows.at(row);
    if (i < 0 || std::size_t(i) >= r.size())
        return NullValue;
    return r[std::size_t(i)];
}

void Dataset::addField(std::string name, FieldType type, int size)
{
    fields.push_back(Field{std::move(name), type, size});
    // Rows already present get a null cell so every row keeps one cell per field.
    for (auto &r : rows)
        r.resize(fields.size());
}

} // namespace proto
