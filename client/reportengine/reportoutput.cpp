/*
 * Sends a laid-out ReportDocument to one of two paged devices, a printer or a PDF writer, both set
 * to the same borderless A4 portrait layout. Because of that shared layout, page coordinates in
 * millimetres land at the same place on paper and in the file. Each path opens a QPainter on its
 * device and hands it to paintDocument. A device that cannot be opened becomes a KelvadroError
 * with a Portuguese message.
 */
#include "client/reportengine/reportoutput.h"

#include "client/data/kelvadroerror.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {

// A function-local static, built once on first use and shared by both output paths, so printed and
// PDF pages get identical geometry.
const QPageLayout &a4Layout()
{
    // No margins of the device's own: the layout places everything from the paper's corner.
    static const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return layout;
}

} // namespace

bool systemHasPrinter()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

void printToPrinter(const ReportDocument &doc, const QString &jobName)
{
    // With no default printer, the first listed one is used; only an empty list is an error.
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (all.isEmpty())
            throw KelvadroError(QStringLiteral("Nenhuma impressora está instalada."));
        info = all.first();
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(jobName);
    // Full-page mode with zero margins puts the painter's origin at the paper corner, where the
    // page ops' millimetre coordinates start.
    printer.setFullPage(true);
    printer.setPageLayout(a4Layout());
    QPainter painter;
    if (!painter.begin(&printer))
        throw KelvadroError(
            QStringLiteral("Não foi possível imprimir em %1.").arg(info.printerName()));
    paintDocument(painter, printer, doc);
    painter.end();
}

void writePdf(const ReportDocument &doc, const QString &fileName, const QString &jobName)
{
    {
        // Opening the file first gives the system's reason for a failure through errorString. The
        // inner scope closes this handle before QPdfWriter opens the same file.
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly))
            throw KelvadroError(QStringLiteral("Não foi possível gravar o arquivo %1.\r%2")
                                    .arg(fileName, probe.errorString()));
    }
    QPdfWriter writer(fileName);
    writer.setTitle(jobName);
    writer.setCreator(QStringLiteral("Kelvadro"));
    // paintPage reads this as the device's logical DPI to turn millimetres into device units.
    writer.setResolution(600);
    writer.setPageLayout(a4Layout());
    QPainter painter;
    if (!painter.begin(&writer))
        throw KelvadroError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName));
    paintDocument(painter, writer, doc);
    painter.end();
}

} // namespace report
