#pragma once
// Brazilian formats used on every screen: dd/MM/yyyy dates, decimal comma, thousands point,
// and the display masks ",0." followed by n zeros.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace formats {

// The pt_BR locale (decimal comma, thousands point).
const QLocale &brLocale();

QString formatDate(const QDate &d);          // "31/12/2024"; "" when invalid
QString formatDateTime(const QDateTime &dt); // "31/12/2024 13:45:00"
QDate parseDate(const QString &text);        // "31/12/2024"; invalid when not a date

// ",0." followed by `decimals` zeros: the mask of quantities and values.
QString displayMask(int decimals);
// A number through a mask: "," anywhere asks for thousands points; zeros before the point
// are the minimum integer digits; zeros after it fixed decimals, "#" optional ones.
// An empty mask gives the shortest text with a decimal comma.
QString formatFloat(const QString &mask, double value);
// Fixed decimals with thousands points: formatNumber(1234.5, 2) == "1.234,50".
QString formatNumber(double value, int decimals);
// Reads "1.234,50" or "1234,5" (also a plain "1234.5" without a comma); ok false otherwise.
double parseNumber(const QString &text, bool *ok = nullptr);

// Percent-encoding of everything but letters, digits, '-', '.' and '_'; a space becomes '+' in
// a query string and "%20" elsewhere.
QString urlEncode(const QString &text, bool inQueryString);

} // namespace formats
