// Brazilian formats: dd/MM/yyyy dates, decimal comma, thousands point, ",0.00" masks.
#include <QtTest>

#include "client/data/formats.h"
#include "tests/common/testmain.h"

using namespace formats;

// The masks use the same notation as the program's formats: a leading comma turns on grouping. In
// the output, the point groups thousands and the comma marks decimals.
class TestFormats : public QObject {
    Q_OBJECT
private slots:
    void masks_data();
    void masks();
    void numbersAndDates();
};

void TestFormats::masks_data()
{
    // displayMask(n) is ",0." followed by n zeros, as numbersAndDates pins for 0 and 2.
    QTest::addColumn<QString>("mask");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("two decimals") << displayMask(2) << 1234567.891 << "1.234.567,89";
    // With no decimals, 1234.5 rounds up to 1235 and is shown grouped as "1.235".
    QTest::newRow("no decimals") << displayMask(0) << 1234.5 << "1.235";
    QTest::newRow("three decimals, small") << displayMask(3) << 0.5 << "0,500";
    QTest::newRow("negative") << displayMask(2) << -1234.5 << "-1.234,50";
    // -0.01 rounds to zero at one decimal, and the result carries no minus sign.
    QTest::newRow("negative rounds to zero") << displayMask(1) << -0.01 << "0,0";
    QTest::newRow("no thousands") << "0.00" << 1234.5 << "1234,50";
    QTest::newRow("optional decimals") << "0.##" << 2.5 << "2,5";
    // Each '0' in the mask is a digit that is always shown, so 42 is padded to six digits.
    QTest::newRow("six-digit number") << "000000" << 42.0 << "000042";
    // With no mask, there is no grouping and the decimals are shown as needed.
    QTest::newRow("no mask") << "" << 1234.5 << "1234,5";
}

void TestFormats::masks()
{
    QFETCH(QString, mask);
    QFETCH(double, value);
    QTEST(formatFloat(mask, value), "text");
}

void TestFormats::numbersAndDates()
{
    QCOMPARE(displayMask(2), QString(",0.00"));
    QCOMPARE(displayMask(0), QString(",0."));
    QCOMPARE(formatNumber(1234.5, 2), QString("1.234,50"));
    bool ok = false;
    QCOMPARE(parseNumber("1.234,56", &ok), 1234.56);
    QVERIFY(ok);
    QCOMPARE(parseNumber("1.234", &ok), 1234.0); // a thousands point, not a fraction
    // Together with the row above, this pins the split: "1.234" is read as thousands, while "2.5"
    // is read as two and a half.
    QCOMPARE(parseNumber("2.5", &ok), 2.5);
    QCOMPARE(parseNumber("-3,5", &ok), -3.5);
    parseNumber("abc", &ok);
    QVERIFY(!ok);
    QCOMPARE(formatDate(QDate(2024, 3, 5)), QString("05/03/2024"));
    QCOMPARE(formatDate(QDate()), QString());
    QCOMPARE(parseDate("05/03/2024"), QDate(2024, 3, 5));
    QCOMPARE(parseDate("5/3/2024"), QDate(2024, 3, 5));
    // An impossible date gives an invalid QDate rather than rolling over into March.
    QVERIFY(!parseDate("31/02/2024").isValid());
    QCOMPARE(formatDateTime(QDateTime(QDate(2024, 3, 5), QTime(13, 4, 5))),
             QString("05/03/2024 13:04:05"));
    QCOMPARE(brLocale().decimalPoint(), QString(","));
}

KTEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
