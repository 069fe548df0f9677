/*
 * Turns dates and moments into fixed-width text and reads such text back. Formatting pads each
 * field with put. Parsing checks each field's position and digits with digits, and then rejects
 * impossible values through validDate and the limits on hour, minute and second.
 */
#include "server/storage/datetext.h"

namespace srv {

namespace {

// Writes exactly width digits of v, keeping the lowest ones and padding with zeros: 7 at width 2
// gives "07", and 12345 at width 4 gives "2345".
void put(std::string &s, int v, int width)
{
    char buf[8];
    for (int i = width - 1; i >= 0; --i) {
        buf[i] = char('0' + v % 10);
        v /= 10;
    }
    s.append(buf, std::size_t(width));
}

// Reads exactly n decimal digits starting at at, allowing no sign or space; on failure out is left
// untouched.
bool digits(std::string_view s, std::size_t at, std::size_t n, int &out)
{
    if (at + n > s.size())
        return false;
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        unsigned char c = s[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

bool validDate(int y, int m, int d)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    // A year divisible by 100 is a leap year only when it is also divisible by 400, and only then
    // does February get its extra day.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

} // namespace

std::string dateText(const proto::Date &d)
{
    std::string s;
    s.reserve(10);
    put(s, d.year, 4);
    s += '-';
    put(s, d.month, 2);
    s += '-';
    put(s, d.day, 2);
    return s;
}

std::string dateTimeText(const proto::DateTime &dt)
{
    std::string s = dateText(dt.date);
    // A moment at exactly midnight is written as the bare date, the same form a date takes.
    if (dt.hour == 0 && dt.minute == 0 && dt.second == 0 && dt.msec == 0)
        return s;
    s += ' ';
    put(s, dt.hour, 2);
    s += ':';
    put(s, dt.minute, 2);
    s += ':';
    put(s, dt.second, 2);
    if (dt.msec != 0) {
        s += '.';
        put(s, dt.msec, 3);
    }
    return s;
}

bool parseDateText(std::string_view s, proto::Date &out)
{
    int y, m, d;
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !digits(s, 0, 4, y) ||
        !digits(s, 5, 2, m) || !digits(s, 8, 2, d) || !validDate(y, m, d))
        return false;
    out = {y, m, d};
    return true;
}

bool parseDateTimeText(std::string_view s, proto::DateTime &out)
{
    proto::DateTime dt;
    if (s.size() < 10 || !parseDateText(s.substr(0, 10), dt.date))
        return false;
    if (s.size() > 10) {
        if ((s[10] != ' ' && s[10] != 'T') || s.size() < 16 || s[13] != ':' ||
            !digits(s, 11, 2, dt.hour) || !digits(s, 14, 2, dt.minute) || dt.hour > 23 ||
            dt.minute > 59)
            return false;
        std::size_t at = 16;
        if (s.size() > 16) {
            if (s[16] != ':' || !digits(s, 17, 2, dt.second) || dt.second > 59)
                return false;
            at = 19;
        }
        if (s.size() > at) {
            // Fraction of a second: keep milliseconds.
            if (s[at] != '.' || s.size() == at + 1)
                return false;
            // Digits after the point weigh 100, 10, 1 and then 0, so '.5' reads as 500 ms and
            // '.1234' as 123: digits past the third add nothing.
            int ms = 0, scale = 100;
            for (std::size_t i = at + 1; i < s.size(); ++i) {
                unsigned char c = s[i];
                if (c < '0' || c > '9')
                    return false;
                ms += (c - '0') * scale;
                scale /= 10;
            }
            dt.msec = ms;
        }
    }
    out = dt;
    return true;
}

} // namespace srv
