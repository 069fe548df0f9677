#pragma once
// Reads a label sheet back as a person's scanner would: a page rendered at 300 dpi, each of
// its 65 places cut out and handed to a Code 128 reader (zbarimg, from zbar-tools).
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "client/reportengine/reportrender.h"
#include "client/reports/tformt04_mate_codbar.h"

namespace labels {

constexpr double kDpmm = 300 / 25.4;

// One page at 300 dpi on white.
inline QImage renderPage(const report::ReportDocument &doc, int page)
{
    const double dpmm = kDpmm;
    QImage image(qRound(report::PageWidthMm * dpmm), qRound(report::PageHeightMm * dpmm),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpmm * 1000));
    image.setDotsPerMeterY(qRound(dpmm * 1000));
    image.fill(Qt::white);
    {
        QPainter p(&image);
        report::paintPage(p, doc, page);
    }
    return image;
}

// What a Code 128 reader finds in each place of a page picture: place index (down each
// column, then the next column) -> code. Each place is read on its own, so that equal labels
// are counted one by one.
inline QMap<int, QString> decodeImage(const QImage &image)
{
    const double dpmm = kDpmm;
    QTemporaryDir dir;
    QStringList files;
    const int places = report::LabelColumns * report::LabelRows;
    for (int k = 0; k < places; ++k) {
        const QRect r(
            qRound((k / report::LabelRows) * report::LabelWidthMm * dpmm),
            qRound((report::LabelTopMarginMm + (k % report::LabelRows) * report::LabelHeightMm) *
                   dpmm),
            qRound(report::LabelWidthMm * dpmm), qRound(report::LabelHeightMm * dpmm));
        files << dir.filePath(QStringLiteral("p%1.png").arg(k));
        image.copy(r).save(files.last());
    }
    QProcess z;
    z.start("zbarimg", QStringList{"--xml", "-q", "-Sdisable", "-Scode128.enable"} + files);
    z.waitForFinished(120000);
    const QString xml = QString::fromUtf8(z.readAllStandardOutput());
    QMap<int, QString> out;
    static const QRegularExpression re(
        QStringLiteral(
            "<source "
            "href='[^']*p(\\d+)\\.png'>(?:(?!<source).)*?<data><!\\[CDATA\\[([^\\]]*)\\]\\]>"),
        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        out.insert(m.captured(1).toInt(), m.captured(2));
    }
    return out;
}

inline QMap<int, QString> decode(const report::ReportDocument &doc, int page)
{
    return decodeImage(renderPage(doc, page));
}

} // namespace labels
