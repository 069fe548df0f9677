/*
 * Encodes a text with the zint library as a single Code 128 row and turns each run of dark modules
 * into one rectangle. Each rectangle is scaled by the module width and offset to the given corner.
 */
#include "client/reports/code128.h"

#include "client/data/kelvadroerror.h"

#include <memory>
#include <zint.h>

namespace report {

QVector<QRectF> code128Bars(const QString &text, double x, double y, double narrowMm,
                            double heightMm)
{
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> s(ZBarcode_Create(), ZBarcode_Delete);
    if (!s)
        throw KelvadroError(QStringLiteral("Não foi possível gerar o código de barras."));
    s->symbology = BARCODE_CODE128;
    s->show_hrt = 0;
    // Characters outside Latin-1 become '?' in toLatin1, so they are encoded as that character.
    const QByteArray data = text.toLatin1();
    // Results below ZINT_ERROR are only warnings, and the bars are still drawn.
    if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                        int(data.size())) >= ZINT_ERROR)
        throw KelvadroError(QStringLiteral("Código de barras inválido: %1\r%2")
                                .arg(text, QString::fromLatin1(s->errtxt)));
    // One row of modules; runs of dark modules become one bar each.
    const auto escuro = [&s](int col) { return (s->encoded_data[0][col >> 3] >> (col & 7)) & 1; };
    QVector<QRectF> barras;
    for (int col = 0; col < s->width;) {
        if (!escuro(col)) {
            ++col;
            continue;
        }
        int fim = col;
        while (fim < s->width && escuro(fim))
            ++fim;
        // Example: modules 1101 with narrowMm 0.3 give a 0.6 mm bar at x and a 0.3 mm bar at x +
        // 0.9.
        barras.append(QRectF(x + col * narrowMm, y, (fim - col) * narrowMm, heightMm));
        col = fim;
    }
    return barras;
}

} // namespace report
