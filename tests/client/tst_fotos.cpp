// Material photographs: the fixed-point resampler against hand-checked pixels, the sizes the
// reduction gives, the JPEG it writes, and the refusals with the photo message.
#include <QtTest>

#include "client/data/kelvadroerror.h"
#include "client/registers/functab_fotos1.h"
#include "tests/common/testmain.h"

#include <QTemporaryDir>

using namespace FuncTAB_FOTOS1;

namespace {

// Fills every pixel with one colour. The pixels are stored as three bytes in blue, green, red
// order, and each row is reached through scanLine.
Bitmap uniforme(int w, int h, uchar b, uchar g, uchar r)
{
    Bitmap bm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uchar *p = bm.scanLine(y) + x * 3;
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    return bm;
}

// A picture with some detail, so the encoder has work to do.
Bitmap gradiente(int w, int h)
{
    Bitmap bm(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uchar *p = bm.scanLine(y) + x * 3;
            // Blue runs from 0 to 255 across the width. For a width of 400, x = 399 gives 255.
            // max(1, …) keeps a one-pixel width from dividing by zero.
            p[0] = uchar(x * 255 / std::max(1, w - 1));
            p[1] = uchar(y * 255 / std::max(1, h - 1));
            // Red wraps with % 256 so that it always fits in a byte.
            p[2] = uchar((x + y) % 256);
        }
    return bm;
}

// Returns the message of a KelvadroError thrown by f, or an empty string if f returns normally.
// Any other exception passes through.
QString erroDe(const std::function<void()> &f)
{
    try {
        f();
    } catch (const KelvadroError &e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestFotos : public QObject {
    Q_OBJECT

private slots:
    void mulDiv_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("esperado");
        // MulDiv rounds a·b/c to the nearest integer: 65536/200 = 327.68 gives 328.
        QTest::newRow("passo 2 para 200") << 1 << 65536 << 200 << 328;
        QTest::newRow("metade para cima") << 1 << 5 << 2 << 3;
        // An exact half rounds away from zero: 2.5 gives 3 and -2.5 gives -3.
        QTest::newRow("metade negativa para baixo") << -1 << 5 << 2 << -3;
        // 200 × 400 / 300 = 266.67 gives 267, the height that reduzFoto expects for a 300x400
        // picture.
        QTest::newRow("300x400") << 200 << 400 << 300 << 267;
        QTest::newRow("1000x5") << 200 << 5 << 1000 << 1;
        // 65535 × 65535 = 4294836225 does not fit in 32 bits, but the result is still 65534, so
        // the product is formed in a wider type.
        QTest::newRow("sem estouro de 32 bits") << 65535 << 65535 << 65536 << 65534;
    }
    void mulDiv()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, esperado);
        QCOMPARE(MulDiv(a, b, c), esperado);
    }

    // A 2x2 source to 200x200: pixels worked out by hand from the 16.16 weights.
    void doisPorDois_data()
    {
        QTest::addColumn<int>("linha");
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QByteArray>("bgr");
        QTest::newRow("primeiro = superior esquerdo") << 0 << 0 << QByteArray("\x0a\xc8\x1e", 3);
        QTest::newRow("fim da primeira linha") << 0 << 199 << QByteArray("\xf9\x00\x63", 3);
        QTest::newRow("início da última linha") << 199 << 0 << QByteArray("\x00\xfe\x3b", 3);
        QTest::newRow("último") << 199 << 199 << QByteArray("\x7f\x40\x20", 3);
        QTest::newRow("meio") << 100 << 100 << QByteArray("\x61\x81\x37", 3);
        QTest::newRow("fora da diagonal") << 50 << 150 << QByteArray("\xa6\x41\x47", 3);
    }
    void doisPorDois()
    {
        QFETCH(int, linha);
        QFETCH(int, coluna);
        QFETCH(QByteArray, bgr);
        // The source pixels are given in blue, green, red order, and each row copies 6 bytes,
        // which is two pixels.
        Bitmap origem(2, 2);
        const uchar px[2][2][3] = {{{10, 200, 30}, {250, 0, 100}}, {{0, 255, 60}, {128, 64, 32}}};
        for (int y = 0; y < 2; ++y)
            memcpy(origem.scanLine(y), px[y], 6);
        Bitmap destino(200, 200);
        RedimensionaBitmap(origem, destino);
        // This reads the three bytes of one destination pixel at column × 3 within its row.
        QCOMPARE(
            QByteArray(reinterpret_cast<const char *>(destino.scanLine(linha) + coluna * 3), 3),
            bgr);
    }

    // v weighted by 65537 and shifted right by 16 is v again, for every v and size.
    void uniformeFicaUniforme_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("valor");
        QTest::newRow("reduz, preto") << 640 << 480 << 0;
        QTest::newRow("reduz, branco") << 1000 << 333 << 255;
        QTest::newRow("amplia") << 3 << 7 << 1;
        QTest::newRow("coluna única") << 1 << 9 << 128;
        QTest::newRow("alta e estreita") << 17 << 901 << 254;
    }
    void uniformeFicaUniforme()
    {
        QFETCH(int, largura);
        QFETCH(int, altura);
        QFETCH(int, valor);
        // Green is the inverse of blue and red is fixed at 77, so the three channels differ and
        // any mix-up between them would show.
        const Bitmap origem = uniforme(largura, altura, uchar(valor), uchar(255 - valor), 77);
        // The height keeps the proportion: 640x480 gives 150, 1000x333 gives 67, 3x7 gives 467,
        // 1x9 gives 1800, and 17x901 gives exactly 10600.
        Bitmap destino(200, MulDiv(200, altura, largura));
        RedimensionaBitmap(origem, destino);
        const Bitmap esperado =
            uniforme(destino.width, destino.height, uchar(valor), uchar(255 - valor), 77);
        // The whole byte buffer is compared, so a single pixel that is off by one fails the test.
        QVERIFY(destino.bgr == esperado.bgr);
    }

    // The stored picture: 200 wide, height in proportion, a baseline JPEG at quality 100.
    void reduzFoto_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("altura");
        QTest::addColumn<int>("alturaFinal");
        // 400x300 becomes 200x150, 100x50 is enlarged to 200x100, and a picture already 200 wide
        // keeps its height.
        QTest::newRow("400x300") << 400 << 300 << 150;
        QTest::newRow("300x400") << 300 << 400 << 267;
        QTest::newRow("100x50 ampliada") << 100 << 50 << 100;
        QTest::newRow("já com 200") << 200 << 37 << 37;
        QTest::newRow("200 de largura, uma linha") << 200 << 1 << 1;
    }
    void reduzFoto()
    {
        QFETCH(int, largura);
        QFETCH(int, altura);
        QFETCH(int, alturaFinal);
        // The source is first stored as a JPEG at quality 90, so ReduzFoto receives file bytes
        // exactly as it would from disk.
        const QByteArray jpeg = ReduzFoto(GravaJPEG(gradiente(largura, altura), 90), 200);
        const Bitmap lida = LeJPEG(jpeg);
        QCOMPARE(lida.width, 200);
        QCOMPARE(lida.height, alturaFinal);
        // Baseline frame, and every quantisation step 1.
        QVERIFY(jpeg.contains(QByteArray("\xff\xc0", 2)));
        int passos = 0;
        // This walks each FF DB quantisation-table marker. The two bytes after the marker give the
        // segment length in big-endian order, and that length includes the two length bytes
        // themselves.
        for (int dqt = jpeg.indexOf(QByteArray("\xff\xdb", 2)); dqt > 0;
             dqt = jpeg.indexOf(QByteArray("\xff\xdb", 2), dqt + 2)) {
            const int tamanho = (uchar(jpeg[dqt + 2]) << 8) | uchar(jpeg[dqt + 3]);
            // Each table takes 65 bytes: one byte for its precision and number, then 64 steps.
            for (int i = dqt + 4; i < dqt + 2 + tamanho; i += 65) {
                // An upper nibble of 0 means 8-bit entries.
                QCOMPARE(uchar(jpeg[i]) >> 4, 0); // 8-bit table
                for (int k = 1; k <= 64; ++k, ++passos)
                    QCOMPARE(int(uchar(jpeg[i + k])), 1);
            }
        }
        // At least two full tables of 64 steps must have been checked, so the loop cannot pass by
        // finding nothing.
        QVERIFY(passos >= 128);
    }

    void recusas_data()
    {
        QTest::addColumn<QByteArray>("arquivo");
        // 1000x5 reduces to 200 × 5 / 1000 = 1 row and is refused, while a source that is already
        // 200x1 is accepted in reduzFoto.
        QTest::newRow("1000x5: uma linha só") << GravaJPEG(gradiente(1000, 5), 90);
        QTest::newRow("texto com nome .jpg") << QByteArray("isto não é uma foto");
        QTest::newRow("vazio") << QByteArray();
        // Only the first 300 bytes are kept, so the picture data stops partway through.
        QTest::newRow("JPEG cortado") << GravaJPEG(gradiente(64, 64), 90).left(300);
    }
    void recusas()
    {
        QFETCH(QByteArray, arquivo);
        // Every refusal throws KelvadroError with the same photo message.
        QCOMPARE(erroDe([&] { ReduzFoto(arquivo, 200); }), photoMessage());
        // The message uses "\r" as its line break.
        QVERIFY(photoMessage().contains(QStringLiteral("arquivo\rnão esteja")));
    }

    // The photo row: appended once, replaced by the next picture, untouched by a bad file.
    void loadPhoto()
    {
        QTemporaryDir pasta;
        auto grava = [&](const QString &nome, const QByteArray &bytes) {
            QFile f(pasta.filePath(nome));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        grava(QStringLiteral("a.jpg"), GravaJPEG(gradiente(400, 300), 90));
        grava(QStringLiteral("b.jpg"), GravaJPEG(gradiente(300, 400), 90));
        grava(QStringLiteral("c.jpg"), QByteArray("não é jpeg"));
        // An open, empty in-memory table with a material number and a blob field for the photo.
        MemTable fotos;
        fotos.AddField(QStringLiteral("T05_NumMaterial"), FieldType::Integer);
        fotos.AddField(QStringLiteral("T05_Foto1"), FieldType::Blob);
        fotos.Open();
        const QString campo = QStringLiteral("T05_Foto1");

        // A blank path returns empty bytes and adds no row.
        QVERIFY(CarregaFoto(&fotos, campo, QStringLiteral("  ")).isEmpty());
        QVERIFY(fotos.IsEmpty());
        // The first picture appends one row, and the bytes returned are the bytes stored in the
        // field.
        const QByteArray a = CarregaFoto(&fotos, campo, pasta.filePath(QStringLiteral("a.jpg")));
        QCOMPARE(fotos.RecordCount(), 1);
        QCOMPARE(fotos.FieldByName(campo).AsBytes(), a);
        // The next picture replaces the blob in that same row, so the row count stays at 1.
        const QByteArray b = CarregaFoto(&fotos, campo, pasta.filePath(QStringLiteral("b.jpg")));
        QCOMPARE(fotos.RecordCount(), 1);
        QCOMPARE(fotos.FieldByName(campo).AsBytes(), b);
        // The 300x400 source is stored as 200x267.
        QCOMPARE(LeJPEG(b).height, 267);
        // A file that is not a JPEG and a file that does not exist both throw the photo message.
        QCOMPARE(
            erroDe([&] { CarregaFoto(&fotos, campo, pasta.filePath(QStringLiteral("c.jpg"))); }),
            photoMessage());
        QCOMPARE(erroDe([&] {
                     CarregaFoto(&fotos, campo, pasta.filePath(QStringLiteral("falta.jpg")));
                 }),
                 photoMessage());
        // After both failures, the row still holds b, and the table is back in browse mode rather
        // than left in edit mode.
        QCOMPARE(fotos.RecordCount(), 1);
        QCOMPARE(fotos.FieldByName(campo).AsBytes(), b);
        QCOMPARE(fotos.State(), MemTable::dsBrowse);
        // Nothing is written beside the picked files.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files).size(), 3);
    }
};

KTEST_MAIN(TestFotos)
#include "tst_fotos.moc"
