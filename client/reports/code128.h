#pragma once
// Code 128 bars of a text (automatic code-set choice, no human-readable text), as black
// rectangles in millimetres for the report pages.
#include <QRectF>
#include <QString>
#include <QVector>

namespace report {

// The bars of `text` with their left edge at `x`, top at `y`, each module `narrowMm` wide and
// the bars `heightMm` high. KelvadroError when the text cannot be encoded.
QVector<QRectF> code128Bars(const QString &text, double x, double y, double narrowMm,
                            double heightMm);

} // namespace report
