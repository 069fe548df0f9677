/*
 * Builds SqlPiece values and turns a definition's pieces into SELECT text for the current
 * selection. composeSql walks the pieces in order, always appends fixed text, and appends each
 * conditional piece only when its selection value is present. Dates and typed texts are quoted.
 * reportTitle appends the period to the title on screens that have one.
 */
#include "client/reportengine/reportdefinition.h"

#include "client/data/formats.h"

namespace report {

namespace {

// Sets the fields every piece shares; list, control, days and wildcard keep their defaults unless
// the caller sets them.
SqlPiece piece(SqlPiece::Kind kind, const QString &prefix, const QString &suffix = {})
{
    SqlPiece p;
    p.kind = kind;
    p.prefix = prefix;
    p.suffix = suffix;
    return p;
}

} // namespace

SqlPiece textSql(const QString &text)
{
    return piece(SqlPiece::Kind::Text, text);
}

SqlPiece sqlData1(const QString &prefix, const QString &suffix)
{
    return piece(SqlPiece::Kind::Date1, prefix, suffix);
}

// days shifts the final date; 1 gives the day after the chosen one, and a negative value moves it
// back.
SqlPiece sqlData2(const QString &prefix, const QString &suffix, int days)
{
    SqlPiece p = piece(SqlPiece::Kind::Date2, prefix, suffix);
    p.days = days;
    return p;
}

SqlPiece sqlLookup(LookupList list, const QString &prefix, const QString &suffix)
{
    SqlPiece p = piece(SqlPiece::Kind::Lookup, prefix, suffix);
    p.list = list;
    return p;
}

SqlPiece sqlMaterial(const QString &prefix, const QString &suffix)
{
    return piece(SqlPiece::Kind::Material, prefix, suffix);
}

SqlPiece typedSql(const QString &control, const QString &prefix, const QString &suffix)
{
    SqlPiece p = piece(SqlPiece::Kind::Typed, prefix, suffix);
    p.control = control;
    return p;
}

// The text is kept as the prefix and is appended only while the box is ticked.
SqlPiece checkedSql(const QString &control, const QString &text)
{
    SqlPiece p = piece(SqlPiece::Kind::Checked, text);
    p.control = control;
    return p;
}

// A Typed piece whose "%" wildcard turns the trimmed text into a prefix pattern.
SqlPiece prefixSql(const QString &control, const QString &prefix, const QString &suffix)
{
    SqlPiece p = typedSql(control, prefix, suffix);
    p.wildcard = QStringLiteral("%");
    return p;
}

LookupDef optionalGroupFilter()
{
    return LookupDef{LookupList::Group, QLatin1String(OptionalFilterBox), QString(), false,
                     QStringLiteral("Grupo")};
}

QString sqlDate(const QDate &d)
{
    // ISO order, so the text does not depend on the locale's date format.
    return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString sqlQuote(const QString &text)
{
    QString t = text;
    // Doubling the quote keeps it literal: d'agua becomes 'd''agua'.
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString composeSql(const ReportDefinition &def, const Selection &sel)
{
    QString sql;
    // Pieces are joined with no separator, so each must carry its own spacing; the default suffix
    // "\r" ends a line.
    for (const SqlPiece &p : def.sql) {
        switch (p.kind) {
        case SqlPiece::Kind::Text:
            sql += p.prefix;
            break;
        case SqlPiece::Kind::Date1:
            sql += p.prefix + sqlDate(sel.data1) + p.suffix;
            break;
        case SqlPiece::Kind::Date2:
            sql += p.prefix + sqlDate(sel.data2.addDays(p.days)) + p.suffix;
            break;
        case SqlPiece::Kind::Lookup: {
            // A missing key gives an empty string, and blanks count as no choice, so the piece is
            // skipped.
            const QString key = sel.keys.value(p.list).trimmed();
            if (!key.isEmpty())
                sql += p.prefix + key + p.suffix;
            break;
        }
        case SqlPiece::Kind::Material:
            // The material number is inserted unquoted, trimmed both for the test and in the text.
            if (!sel.material.trimmed().isEmpty())
                sql += p.prefix + sel.material.trimmed() + p.suffix;
            break;
        case SqlPiece::Kind::Typed: {
            // Without a wildcard the text is quoted untrimmed; with "%" the text " A1 " becomes
            // 'A1%'.
            const QString text = sel.texts.value(p.control);
            if (!text.trimmed().isEmpty())
                sql += p.prefix +
                       sqlQuote(p.wildcard.isEmpty() ? text : text.trimmed() + p.wildcard) +
                       p.suffix;
            break;
        }
        case SqlPiece::Kind::Checked:
            // A control missing from checks reads as false, so its piece is left out.
            if (sel.checks.value(p.control))
                sql += p.prefix;
            break;
        }
    }
    return sql;
}

QString reportTitle(const ReportDefinition &def, const QDate &d1, const QDate &d2)
{
    if (def.period == Period::NoPeriod)
        return def.title;
    // The title is followed by the two dates as dd/mm/yyyy joined by " a ".
    return def.title + formats::formatDate(d1) + QStringLiteral(" a ") + formats::formatDate(d2);
}

} // namespace report
