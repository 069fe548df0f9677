/*
 * Formats and parses Brazilian dates and numbers. formatNumber builds a display mask that
 * formatFloat interprets, and parseNumber reads the same conventions back; urlEncode stands apart.
 */
#include "client/data/formats.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace formats {

const QLocale &brLocale()
{
    // Built once on first use; the initialisation of a function-local static is thread-safe.
    static const QLocale loc(QLocale::Portuguese, QLocale::Brazil);
    return loc;
}

QString formatDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString formatDateTime(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QDate parseDate(const QString &text)
{
    const QString t = text.trimmed();
    // The strict two-digit form is tried first, then single digits such as "5/3/2024"; anything
    // else yields an invalid QDate.
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d;
}

QString displayMask(int decimals)
{
    // For example, 2 gives ",0.00", and a negative count is treated as 0, giving ",0.".
    return QStringLiteral(",0.") + QString(qMax(0, decimals), QLatin1Char('0'));
}

QString formatFloat(const QString &mask, double value)
{
    if (!std::isfinite(value))
        return QString();
    if (mask.isEmpty()) {
        // For example, 1234.5 gives "1234,5" without thousands points; very large values may come
        // out with an exponent.
        QString s = QString::number(value, 'g', 15);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    const bool thousands = mask.contains(QLatin1Char(','));
    const int point = mask.indexOf(QLatin1Char('.'));
    // For ",0.00": intPart is ",0" so minInt is 1, and fracPart is "00" so fixedDec and maxDec are
    // both 2.
    const QString intPart = point < 0 ? mask : mask.left(point);
    const QString fracPart = point < 0 ? QString() : mask.mid(point + 1);
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int fixedDec = int(fracPart.count(QLatin1Char('0')));
    const int maxDec = fixedDec + int(fracPart.count(QLatin1Char('#')));

    // The number is rounded to maxDec places; the sign is added back at the end.
    QString digits = QString::number(std::fabs(value), 'f', maxDec);
    QString intDigits = digits.section(QLatin1Char('.'), 0, 0);
    QString frac = maxDec > 0 ? digits.section(QLatin1Char('.'), 1, 1) : QString();
    // Only the "#" places are trimmed. With mask "0.0#", 2.5 prints as "2.50", the fraction
    // becomes "5", and the result is "2,5".
    while (frac.size() > fixedDec && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // A mask with no integer zero drops a lone "0": mask ".00" with 0.5 gives ",50".
    if (intDigits == QLatin1String("0") && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(QLatin1Char('0'));
    if (thousands) {
        // For "1234567", a point goes in at position 4 ("1234.567") and then at 1, giving
        // "1.234.567".
        for (int i = int(intDigits.size()) - 3; i > 0; i -= 3)
            intDigits.insert(i, QLatin1Char('.'));
    }
    QString out = intDigits;
    if (!frac.isEmpty())
        out += QLatin1Char(',') + frac;
    // Every printed number of a report passes here: no pattern is compiled per call.
    const bool zero = std::none_of(out.cbegin(), out.cend(), [](QChar c) {
        return c >= QLatin1Char('1') && c <= QLatin1Char('9');
    });
    // The minus sign is added only when a nonzero digit was printed: -0.004 with ",0.00" gives
    // "0,00".
    if (value < 0 && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString formatNumber(double value, int decimals)
{
    return formatFloat(displayMask(decimals), value);
}

double parseNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    bool good = false;
    double v = 0;
    if (t.contains(QLatin1Char(','))) {
        // When a comma is present, dots are thousands separators: "1.234,50" becomes "1234.50",
        // which reads as 1234.5.
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        v = t.toDouble(&good);
    } else {
        // "1.234" is one thousand two hundred and thirty-four here, not a fraction.
        static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(\\.\\d{3})+$"));
        // "1.234.567" reads as 1234567, while "1.5" or "12.3456" do not match and read as
        // fractions.
        if (grouped.match(t).hasMatch())
            t.remove(QLatin1Char('.'));
        v = t.toDouble(&good);
    }
    if (ok)
        *ok = good;
    // On failure the result is always 0.
    return good ? v : 0.0;
}

QString urlEncode(const QString &text, bool inQueryString)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // For example, "a b/" becomes "a+b%2F" in a query string and "a%20b%2F" elsewhere.
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '-' || u == '.' || u == '_')
            out += c;
        else if (u == ' ')
            out += inQueryString ? QStringLiteral("+") : QStringLiteral("%20");
        else
            out +=
                QLatin1Char('%') + QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

} // namespace formats
