#pragma once
// Output of a laid-out report: a printer or a PDF file, the job named after the title.
#include "client/reportengine/reportrender.h"

#include <QString>

namespace report {

// True when the system lists at least one printer.
bool systemHasPrinter();
// Prints on the default printer (or the first one listed); KelvadroError on failure.
void printToPrinter(const ReportDocument &doc, const QString &jobName);
// Writes an A4 PDF file whose title is `jobName`; KelvadroError on failure.
void writePdf(const ReportDocument &doc, const QString &fileName, const QString &jobName);

} // namespace report
