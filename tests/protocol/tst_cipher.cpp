// The text cipher: fixed vectors worked out by hand, round trips and refusals.
#include "protocol/cipher.h"
#include "protocol/dataset.h"
#include "tests/common/testmain.h"

#include <QtTest>

using namespace proto;

// QTest runs each slot as a test function; vectors and refused take their rows from the matching
// _data slots.
class TstCipher : public QObject {
    Q_OBJECT
private slots:
    void vectors_data();
    void vectors();
    void keyWrapsAfter93();
    void roundTripEveryCode();
    void randomStart();
    void emptyText();
    void refused_data();
    void refused();
    void unpreservedCharacterRefused();
};

// The key begins "ILBK1" (codes 73, 76, 66, 75, 49).
void TstCipher::vectors_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("cipher");
    // 'A' = 65: (0 + 65) mod 255 = 65; 65 xor 73 = 8.
    QTest::newRow("A from 0") << "A" << 0 << "0008";
    // 16+65 = 81, 81 xor 73 = 24 (18h); 24+66 = 90, 90 xor 76 = 22 (16h);
    // 22+67 = 89, 89 xor 66 = 27 (1Bh).
    QTest::newRow("ABC from 16") << "ABC" << 16 << "1018161B";
    // 'é' = 233: 250+233 = 483 mod 255 = 228; 228 xor 73 = 173 (ADh).
    QTest::newRow("wrap mod 255") << "é" << 250 << "FAAD";
    // 1: 0+1 = 1, 1 xor 73 = 72 (48h); 254: 72+254 = 326 mod 255 = 71, 71 xor 76 = 11 (0Bh).
    QTest::newRow("codes 1 and 254") << "\x01þ" << 0 << "00480B";
}

void TstCipher::vectors()
{
    QFETCH(QString, plain);
    QFETCH(int, start);
    QFETCH(QString, cipher);
    const std::string p = plain.toStdString();
    // With a fixed start the cipher is reproducible, and its first two hex digits are the start (0
    // gives "00", 16 gives "10", 250 gives "FA"). Criptografa reads the start back from them to
    // decipher.
    QCOMPARE(QString::fromStdString(detail::encrypt(p, start)), cipher);
    QCOMPARE(QString::fromStdString(Criptografa("D", cipher.toStdString())), plain);
    // Any mode but "C" deciphers, and lower-case digits read the same.
    QCOMPARE(QString::fromStdString(Criptografa("c", cipher.toLower().toStdString())), plain);
}

void TstCipher::keyWrapsAfter93()
{
    // The 94th character uses the first key character ('I' = 73) again.
    const std::string text(94, 'A');
    const std::string c = detail::encrypt(text, 5);
    // Two hex digits for the start, then two per character: 2 + 188 = 190.
    QCOMPARE(c.size(), std::size_t(2 + 2 * 94));
    const unsigned b93 = std::stoul(c.substr(2 + 2 * 92, 2), nullptr, 16);
    const unsigned b94 = std::stoul(c.substr(2 + 2 * 93, 2), nullptr, 16);
    // Each byte chains on the previous cipher byte: (previous + code) mod 255, xor the key
    // character, with 'A' being 65.
    QCOMPARE(b94, ((b93 + 65) % 255) ^ 73u);
    QCOMPARE(Criptografa("D", c), text);
}

void TstCipher::roundTripEveryCode()
{
    // Codes 1 to 254 are the ones the cipher keeps; 0 and 255 are refused, as
    // unpreservedCharacterRefused shows.
    QString all;
    for (int code = 1; code <= 254; ++code)
        all += QChar(code);
    const std::string text = all.toStdString();
    // Starts 0 and 255 are the two ends of the two-digit range, and each is read back from the
    // cipher itself.
    for (int start : {0, 1, 127, 254, 255})
        QCOMPARE(Criptografa("D", detail::encrypt(text, start)), text);
    // Single characters too, so a start near 255 meets every code in the very first sum.
    for (int code = 1; code <= 254; ++code) {
        const std::string one = QString(QChar(code)).toStdString();
        for (int start : {0, 200, 255})
            QCOMPARE(Criptografa("D", detail::encrypt(one, start)), one);
    }
}

void TstCipher::randomStart()
{
    const std::string a = Criptografa("C", "ABC");
    // A random start still gives 2 + 3 × 2 = 8 upper-case hex digits.
    QCOMPARE(a.size(), std::size_t(8));
    QCOMPARE(a.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    QCOMPARE(Criptografa("D", a), std::string("ABC"));
}

void TstCipher::emptyText()
{
    QCOMPARE(Criptografa("C", ""), std::string());
    QCOMPARE(Criptografa("D", ""), std::string());
}

void TstCipher::refused_data()
{
    QTest::addColumn<QString>("cipher");
    // Two digits hold a start but no character and are refused, while an empty cipher deciphers to
    // empty (see emptyText).
    QTest::newRow("start value only") << "AB";
    QTest::newRow("non-hex pair") << "00G1";
    QTest::newRow("non-hex start") << "ZZ41";
    QTest::newRow("blank inside") << "00 8";
    QTest::newRow("odd length") << "00081";
    QTest::newRow("one digit") << "0";
}

void TstCipher::refused()
{
    QFETCH(QString, cipher);
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Criptografa("D", cipher.toStdString()));
}

void TstCipher::unpreservedCharacterRefused()
{
    // Code 0 would come back as 255 and codes above 255 changed: refused, not corrupted.
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Criptografa("C", std::string("A\0B", 3)));
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Criptografa("C", "SENHA€"));
    QVERIFY_THROWS_EXCEPTION(ProtocolError, Criptografa("C", "ÿ")); // 255
}

// No application object is created; the cipher needs none.
KTEST_APPLESS_MAIN(TstCipher)
#include "tst_cipher.moc"
