// The table order of ASCII texts answers exactly what the Portuguese collator answers, for any
// ASCII characters (control characters, signs, blanks, both cases), and leaves every other
// text, and every setting it cannot tabulate, to the collator.
#include "server/storage/asciiorder.h"
#include "tests/common/testmain.h"
#include <QTest>

#include <memory>
#include <random>
#include <string>

using srv::AsciiOrder;

namespace {

using Collator = std::unique_ptr<UCollator, decltype(&ucol_close)>;

Collator portuguese()
{
    UErrorCode status = U_ZERO_ERROR;
    return Collator(ucol_open("pt_BR", &status), &ucol_close);
}

int collatorSays(const UCollator *c, const std::string &a, const std::string &b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(c, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

int sign(int v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

QString shown(const std::string &s)
{
    return QString::fromLatin1(QByteArray::fromStdString(s).toHex(' '));
}

} // namespace

class TestAsciiOrder : public QObject {
    Q_OBJECT
private slots:
    void answersAsTheCollator_data();
    void answersAsTheCollator();
    void randomTextsAnswerAsTheCollator();
    void otherTextsAreLeftToTheCollator();
    void settingsItCannotTabulateAreRefused();
};

void TestAsciiOrder::answersAsTheCollator_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::newRow("case") << QByteArray("abacaxi") << QByteArray("ABACAXI");
    QTest::newRow("case later than letters") << QByteArray("Ab") << QByteArray("aC");
    QTest::newRow("prefix") << QByteArray("MATERIAL") << QByteArray("MATERIAL 1");
    QTest::newRow("digits as text") << QByteArray("MATERIAL 10") << QByteArray("MATERIAL 9");
    QTest::newRow("blank") << QByteArray("a b") << QByteArray("ab");
    QTest::newRow("hyphen") << QByteArray("a-b") << QByteArray("ab");
    QTest::newRow("ignored control") << QByteArray("a\x01z") << QByteArray("az");
    QTest::newRow("only ignored") << QByteArray("\x01") << QByteArray("");
    QTest::newRow("tab and blank") << QByteArray("a\tb") << QByteArray("a b");
    QTest::newRow("dates") << QByteArray("2026-01-31") << QByteArray("2026-02-01");
    QTest::newRow("same") << QByteArray("JOSE") << QByteArray("JOSE");
}

void TestAsciiOrder::answersAsTheCollator()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    const Collator c = portuguese();
    const AsciiOrder order(c.get());
    QVERIFY(order.usable());
    for (const auto &[x, y] : {std::pair(a, b), std::pair(b, a)}) {
        const std::optional<int> r = order.compare(x.toStdString(), y.toStdString());
        QVERIFY(r);
        QCOMPARE(sign(*r), collatorSays(c.get(), x.toStdString(), y.toStdString()));
    }
}

// Short texts over a small alphabet meet every case of the walk (equal leading bytes, ignored
// characters on one side only, case differences before and after letter differences); longer
// ones over all of ASCII catch a character whose weights were read wrong.
void TestAsciiOrder::randomTextsAnswerAsTheCollator()
{
    const Collator c = portuguese();
    const AsciiOrder order(c.get());
    QVERIFY(order.usable());
    std::mt19937 random(2026);
    const std::string small = std::string("aAbB0 -\x01", 8);
    for (int i = 0; i < 200000; ++i) {
        const bool wide = i % 2;
        auto text = [&] {
            std::string s(random() % (wide ? 12 : 5), ' ');
            for (char &ch : s)
                ch = wide ? char(random() % 128) : small[random() % small.size()];
            return s;
        };
        std::string a = text();
        std::string b = i % 3 ? text() : a + text(); // one text leading the other
        const std::optional<int> r = order.compare(a, b);
        QVERIFY(r);
        if (sign(*r) != collatorSays(c.get(), a, b))
            QFAIL(qPrintable(QString("%1 | %2: %3, collator %4")
                                 .arg(shown(a), shown(b))
                                 .arg(*r)
                                 .arg(collatorSays(c.get(), a, b))));
    }
}

void TestAsciiOrder::otherTextsAreLeftToTheCollator()
{
    const Collator c = portuguese();
    const AsciiOrder order(c.get());
    QVERIFY(!order.compare("ÁGUA", "AGUA"));
    QVERIFY(!order.compare("AGUA", "AGUÁ"));
    QVERIFY(!order.compare("JOSÉ A", "JOSÉ B")); // the equal start holds a letter beyond ASCII
    // Past the first eight bytes, in the equal start and after it.
    QVERIFY(!order.compare("MATERIAL ÁGUA 1", "MATERIAL ÁGUA 2"));
    QVERIFY(!order.compare("MATERIAL DE CONSUMO A", "MATERIAL DE CONSUMO Á"));
    QVERIFY(!order.compare("MATERIAL DE CONSUMO A 1", "MATERIAL DE CONSUMO B É"));
}

void TestAsciiOrder::settingsItCannotTabulateAreRefused()
{
    for (const UColAttribute attribute : {UCOL_NUMERIC_COLLATION, UCOL_CASE_LEVEL}) {
        const Collator c = portuguese();
        UErrorCode status = U_ZERO_ERROR;
        ucol_setAttribute(c.get(), attribute, UCOL_ON, &status);
        QVERIFY(!AsciiOrder(c.get()).usable());
        QVERIFY(!AsciiOrder(c.get()).compare("a", "b"));
    }
}

KTEST_APPLESS_MAIN(TestAsciiOrder)
#include "tst_asciiorder.moc"
