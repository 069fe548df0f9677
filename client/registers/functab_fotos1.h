#pragma once
// Material photographs: a picked JPEG file is decoded, reduced to 200 pixels wide with its
// proportions kept, encoded again as a baseline JPEG at quality 100 and held in the photo
// table's blob column. All of it happens in memory: no working copy, no backup file.
#include "client/data/memtable.h"

#include <QByteArray>
#include <QString>

namespace FuncTAB_FOTOS1 {

// The message of every failure of the pipeline (a file that is not a readable JPEG, a picture
// too flat to be reduced).
QString photoMessage();

// A 24-bit picture: three bytes per pixel (blue, green, red), rows from the top, no padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    QByteArray bgr;

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), bgr(qsizetype(w) * h * 3, '\0') {}
    uchar *scanLine(int y)
    {
        return reinterpret_cast<uchar *>(bgr.data()) + qsizetype(y) * width * 3;
    }
    const uchar *scanLine(int y) const
    {
        return reinterpret_cast<const uchar *>(bgr.constData()) + qsizetype(y) * width * 3;
    }
};

// a × b ÷ c with a 64-bit intermediate, rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);

// Bilinear resampling of `origem` into `destino` (whose size the caller set) in 16.16 fixed
// point; the same size is a plain copy. Raises KelvadroError with the photo message when the
// destination has fewer than two rows.
void RedimensionaBitmap(const Bitmap &origem, Bitmap &destino);

// Decoding and encoding with libjpeg; both raise KelvadroError with the photo message.
Bitmap LeJPEG(const QByteArray &jpeg);
QByteArray GravaJPEG(const Bitmap &bitmap, int qualidade);

// The picture reduced (or enlarged) to `largura` pixels wide, height in proportion, as a JPEG
// at quality 100. A picture already that wide is only encoded again.
QByteArray ReduzFoto(const QByteArray &jpeg, int largura);

// Reads the picked file, reduces it to 200 pixels wide and puts it into the first row of
// `tabela` (appended when the table is empty) under `campo`. Returns the stored JPEG, or an
// empty array when the path is blank. On failure the table is left as it was.
QByteArray CarregaFoto(MemTable *tabela, const QString &campo, const QString &arquivo);

} // namespace FuncTAB_FOTOS1
