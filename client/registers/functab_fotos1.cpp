/*
 * Turns a picked JPEG into a 200-pixel-wide picture stored in a table blob. LeJPEG decodes through
 * libjpeg into a BGR Bitmap, and RedimensionaBitmap resamples it bilinearly in 16.16 fixed point,
 * with MulDiv deriving the steps and weights. GravaJPEG swaps the bytes back to RGB and encodes.
 * libjpeg errors become a longjmp back into decodifica or codifica, which then report false, and
 * each failure ends in falha with the single photo message.
 */
#include "client/registers/functab_fotos1.h"

#include "client/data/kelvadroerror.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace FuncTAB_FOTOS1 {

namespace {

// libjpeg ends the program on an error unless told otherwise: jump back instead, quietly.
struct ErroJpeg {
    jpeg_error_mgr pub;
    std::jmp_buf volta;
};

void saiComErro(j_common_ptr cinfo)
{
    // pub is the first member of ErroJpeg, and cinfo->err points at it, so the pointer can be cast
    // back to reach the jump buffer.
    std::longjmp(reinterpret_cast<ErroJpeg *>(cinfo->err)->volta, 1);
}

void semAviso(j_common_ptr)
{}

void preparaErro(ErroJpeg &erro)
{
    jpeg_std_error(&erro.pub);
    erro.pub.error_exit = saiComErro;
    erro.pub.output_message = semAviso;
}

[[noreturn]] void falha()
{
    throw KelvadroError(photoMessage());
}

// Decodes into `saida` (RGB rows); false on any error. Only plain data lives across setjmp.
bool decodifica(const QByteArray &jpeg, Bitmap &saida)
{
    jpeg_decompress_struct cinfo;
    ErroJpeg erro;
    preparaErro(erro);
    cinfo.err = &erro.pub;
    // A libjpeg error lands here with setjmp returning 1; the decompressor is destroyed so its
    // memory is released before reporting false.
    if (setjmp(erro.volta)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                 static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB; // grey pictures too become colour
    jpeg_start_decompress(&cinfo);
    saida.width = int(cinfo.output_width);
    saida.height = int(cinfo.output_height);
    // Three bytes per pixel with no row padding, which matches the rows libjpeg writes for RGB
    // output.
    saida.bgr.resize(qsizetype(saida.width) * saida.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW scanLine = saida.scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &scanLine, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Encodes RGB rows; false on any error.
bool codifica(const Bitmap &rgb, int qualidade, unsigned char **buffer, unsigned long *tamanho)
{
    jpeg_compress_struct cinfo;
    ErroJpeg erro;
    preparaErro(erro);
    cinfo.err = &erro.pub;
    if (setjmp(erro.volta)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // jpeg_mem_dest lets libjpeg allocate and grow the output buffer; GravaJPEG frees it.
    jpeg_mem_dest(&cinfo, buffer, tamanho);
    cinfo.image_width = JDIMENSION(rgb.width);
    cinfo.image_height = JDIMENSION(rgb.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, qualidade, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW scanLine = const_cast<uchar *>(rgb.scanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &scanLine, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// The library speaks red, green, blue; the bitmap holds blue, green, red.
void trocaRB(Bitmap &b)
{
    uchar *p = reinterpret_cast<uchar *>(b.bgr.data());
    const qsizetype n = b.bgr.size();
    // The i + 2 < n bound stops before any trailing bytes that do not make a full pixel.
    for (qsizetype i = 0; i + 2 < n; i += 3)
        std::swap(p[i], p[i + 2]);
}

} // namespace

QString photoMessage()
{
    return QStringLiteral("Não foi possível exibir a foto. É possível que o arquivo\rnão esteja "
                          "no formato válido(JPG). Verifique e tente novamente.");
}

int MulDiv(int a, int b, int c)
{
    const qint64 p = qint64(a) * b;
    const bool negativo = (p < 0) != (c < 0);
    const qint64 np = p < 0 ? -p : p;
    const qint64 nc = c < 0 ? -qint64(c) : c;
    // Rounds by adding half the divisor before dividing the magnitudes. Example: MulDiv(7, 1, 2)
    // is (7 + 1) / 2 = 4, and MulDiv(-7, 1, 2) is -4.
    const qint64 q = (np + nc / 2) / nc;
    return int(negativo ? -q : q);
}

void RedimensionaBitmap(const Bitmap &origem, Bitmap &destino)
{
    destino.bgr.resize(qsizetype(destino.width) * destino.height * 3);
    if (origem.width == destino.width && origem.height == destino.height) {
        destino.bgr = origem.bgr;
        return;
    }
    const int sw = origem.width;
    const int sh = origem.height;
    const int dw = destino.width;
    const int dh = destino.height;
    // The row walk needs the distance between two destination rows.
    if (sw < 1 || sh < 1 || dw < 1 || dh < 2)
        falha();
    // The steps map the destination span onto sw - 1 source intervals. Example: going from 400
    // wide to 200 gives (399 × 65536 + 100) / 200 = 130744, so column 199 starts at x = 26018056,
    // which is sx = 397 with fraction 264.
    const quint32 xstep = quint32(MulDiv(sw - 1, 65536, dw));
    const quint32 ystep = quint32(MulDiv(sh - 1, 65536, dh));
    quint32 y = 0;
    for (int scanLine = 0; scanLine < dh; ++scanLine) {
        // Kept inside the picture: the last row and column stand in for their neighbours.
        const int sy = std::min(int(y >> 16), sh - 1);
        const uchar *cima = origem.scanLine(sy);
        const uchar *baixo = origem.scanLine(sy < sh - 1 ? sy + 1 : sy);
        // The row fraction splits into weights wy0 and wy1. The column fraction then splits each
        // of those between the left and right pixels, and the weighted sum is shifted back by 16
        // bits.
        const int fy = int(y & 65535);
        const int wy0 = 65536 - fy;
        const int wy1 = fy + 1;
        uchar *d = destino.scanLine(scanLine);
        quint32 x = 0;
        for (int coluna = 0; coluna < dw; ++coluna) {
            const int sx = std::min(int(x >> 16), sw - 1);
            const int sx1 = std::min(sx + 1, sw - 1);
            const int fx = int(x & 65535);
            const int w01 = MulDiv(fx, wy0, 65536);
            const int w00 = wy0 - w01;
            const int w11 = MulDiv(fx, wy1, 65536);
            const int w10 = wy1 - w11;
            for (int c = 0; c < 3; ++c) {
                const quint32 v = quint32(cima[sx * 3 + c]) * quint32(w00) +
                                  quint32(cima[sx1 * 3 + c]) * quint32(w01) +
                                  quint32(baixo[sx * 3 + c]) * quint32(w10) +
                                  quint32(baixo[sx1 * 3 + c]) * quint32(w11);
                d[coluna * 3 + c] = uchar(v >> 16);
            }
            x += xstep;
        }
        y += ystep;
    }
}

Bitmap LeJPEG(const QByteArray &jpeg)
{
    Bitmap b;
    // A decode that reports success but gives a zero dimension is refused as well.
    if (jpeg.isEmpty() || !decodifica(jpeg, b) || b.width < 1 || b.height < 1)
        falha();
    trocaRB(b);
    return b;
}

QByteArray GravaJPEG(const Bitmap &bitmap, int qualidade)
{
    Bitmap rgb = bitmap;
    trocaRB(rgb);
    unsigned char *buffer = nullptr;
    unsigned long tamanho = 0;
    const bool ok = codifica(rgb, qualidade, &buffer, &tamanho);
    QByteArray jpeg;
    // The bytes are copied out before the library's buffer is freed. The free also runs on
    // failure, before falha throws.
    if (ok && buffer)
        jpeg = QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(tamanho));
    std::free(buffer);
    if (!ok)
        falha();
    return jpeg;
}

QByteArray ReduzFoto(const QByteArray &jpeg, int largura)
{
    const Bitmap origem = LeJPEG(jpeg);
    // The height keeps the proportion, rounded. Example: 800 × 600 at 200 wide gives 150 rows,
    // while 1000 × 3 gives 1 row, which RedimensionaBitmap refuses.
    Bitmap destino(largura, MulDiv(largura, origem.height, origem.width));
    RedimensionaBitmap(origem, destino);
    return GravaJPEG(destino, 100);
}

QByteArray CarregaFoto(MemTable *tabela, const QString &campo, const QString &arquivo)
{
    if (arquivo.trimmed().isEmpty())
        return {};
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        falha();
    // The picture is reduced before the table is touched, so an unreadable file leaves the table
    // unchanged.
    const QByteArray reduzida = ReduzFoto(f.readAll(), 200);
    try {
        if (!tabela->Active())
            tabela->Open();
        // Only the first row is used: it is edited when present, or a row is appended to an empty
        // table.
        tabela->First();
        if (tabela->IsEmpty())
            tabela->Append();
        else
            tabela->Edit();
        tabela->FieldByName(campo).setValue(reduzida);
        tabela->Post();
    } catch (const KelvadroError &) {
        // A pending Append or Edit is cancelled so the table stays as before; the error then
        // becomes the photo message.
        if (tabela->State() != MemTable::dsBrowse && tabela->Active())
            tabela->Cancel();
        falha();
    }
    return reduzida;
}

} // namespace FuncTAB_FOTOS1
