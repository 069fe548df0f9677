#pragma once
// Reads written files back: spreadsheets with openpyxl (Debian's python3-openpyxl), PDF files
// with the poppler tools.
#include "client/data/memtable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QtDebug>

namespace readback {

// What a program printed on its standard output.
inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

// Every row of the first sheet as [[type, value, number format], ...] (type "NoneType" for
// empty cells; a date cell is a "datetime" whose value reads "yyyy-mm-dd hh:mm:ss").
inline QJsonArray readSheet(const QString &file)
{
    QProcess p;
    p.start(python(),
            {QStringLiteral("-c"),
             QStringLiteral("import json,sys,openpyxl;"
                            "ws=openpyxl.load_workbook(open(sys.argv[1],'rb')).worksheets[0];"
                            "print(json.dumps([[[type(c.value).__name__,c.value,c.number_format] "
                            "for c in r] "
                            "for r in ws.iter_rows()],default=str))"),
             file});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// "type:value" of one cell.
inline QString cell(const QJsonArray &rows, int r, int c)
{
    const QJsonArray v = rows.at(r).toArray().at(c).toArray();
    return v.at(0).toString() + QLatin1Char(':') + v.at(1).toVariant().toString();
}

// The number format of one cell ("General" unless one was set).
inline QString numberFormat(const QJsonArray &rows, int r, int c)
{
    return rows.at(r).toArray().at(c).toArray().at(2).toString();
}

// Where a sheet written from `table` (captions, a blank row, then the records) departs from
// it, "" when nowhere: numbers are numbers, dates are date cells shown day/month/year (and
// the time when they hold one), texts are texts, empty values are empty cells.
inline QString differsFromTable(const QJsonArray &rows, const MemTable &table)
{
    const QVector<MemFieldDef> &fields = table.fieldDefs();
    if (rows.size() != table.RecordCount() + 2)
        return QStringLiteral("%1 rows for %2 records").arg(rows.size()).arg(table.RecordCount());
    for (int r = 0; r < table.RecordCount(); ++r) {
        for (int c = 0; c < fields.size(); ++c) {
            const QVariant v = table.valueAt(r, c);
            const QString got = cell(rows, r + 2, c);
            const QString format = numberFormat(rows, r + 2, c);
            QString want;
            QString wantFormat = QStringLiteral("General");
            bool numeric = false;
            if (v.isNull() || !v.isValid()) {
                want = QStringLiteral("NoneType:");
            } else {
                switch (fields[c].type) {
                case FieldType::Integer:
                case FieldType::Float:
                    numeric = true;
                    break;
                case FieldType::Date:
                    want = QStringLiteral("datetime:") +
                           v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
                    wantFormat = QStringLiteral("dd/mm/yyyy");
                    break;
                case FieldType::DateTime: {
                    const QDateTime dt = v.toDateTime();
                    want = QStringLiteral("datetime:") +
                           dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    wantFormat = dt.time() == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy")
                                                          : QStringLiteral("dd/mm/yyyy hh:mm:ss");
                    break;
                }
                default: {
                    const QString text = MemTable::textOf(v, fields[c].type);
                    want = text.isEmpty() ? QStringLiteral("NoneType:")
                                          : QStringLiteral("str:") + text;
                }
                }
            }
            bool same = got == want;
            if (numeric) {
                const QJsonArray cellValue = rows.at(r + 2).toArray().at(c).toArray();
                const QString type = cellValue.at(0).toString();
                same = (type == QLatin1String("int") || type == QLatin1String("float")) &&
                       qFuzzyCompare(1.0 + cellValue.at(1).toDouble(), 1.0 + v.toDouble());
                want = QStringLiteral("a number ") + v.toString();
            }
            if (!same || format != wantFormat)
                return QStringLiteral("record %1, %2: %3 (%4), expected %5 (%6)")
                    .arg(r)
                    .arg(fields[c].name, got, format, want, wantFormat);
        }
    }
    return {};
}

} // namespace readback
