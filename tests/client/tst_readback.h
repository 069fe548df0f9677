#pragma once
// Reads written files back: spreadsheets with openpyxl (Debian's python3-openpyxl), PDF files
// with the poppler tools.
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

// Every row of the first sheet as [[type, value], ...] (type "NoneType" for empty cells).
inline QJsonArray readSheet(const QString &file)
{
    QProcess p;
    p.start(python(),
            {QStringLiteral("-c"),
             QStringLiteral("import json,sys,openpyxl;"
                            "ws=openpyxl.load_workbook(open(sys.argv[1],'rb')).worksheets[0];"
                            "print(json.dumps([[[type(c.value).__name__,c.value] for c in r] "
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

} // namespace readback
