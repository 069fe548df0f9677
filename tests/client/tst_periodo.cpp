// The period checks of the browse screens and reports: end not before start, and at most
// 369 days for the second check, with the message and the focus on the field to fix.
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "tests/client/tst_datahelpers.h"
#include "tests/common/testmain.h"

#include <memory>

// Runs DM2's two period checks, ValidaPeriodo1 and ValidaPeriodo2, over one table of date pairs.
// Each row builds a small form with two date fields and an unrelated line edit, then records the
// messages and where the focus ends up.
class TestPeriodo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void periods_data();
    void periods();

private:
    // Made in initTestCase before m_modules. cleanupTestCase releases only the modules, so the
    // folder outlives them until the test object itself is destroyed.
    std::unique_ptr<TempProgramFolder> m_dir;
    std::unique_ptr<DataModules> m_modules;
};

void TestPeriodo::initTestCase()
{
    m_dir = std::make_unique<TempProgramFolder>();
    m_modules = std::make_unique<DataModules>();
}

void TestPeriodo::cleanupTestCase()
{
    m_modules.reset();
}

// The ok1 column is ValidaPeriodo1's result and ok2 is ValidaPeriodo2's. The message and focus
// columns are read only when ok2 is false.
void TestPeriodo::periods_data()
{
    QTest::addColumn<QDate>("d1");
    QTest::addColumn<QDate>("d2");
    QTest::addColumn<bool>("ok1");
    QTest::addColumn<bool>("ok2");
    QTest::addColumn<QString>("message"); // of ValidaPeriodo2
    QTest::addColumn<QString>("focus");   // field focused by ValidaPeriodo2
    const QString ordem = "A data final tem que ser igual ou posterior à inicial.";
    const QString ano = "O intervalo entre as datas não pode ser superior a 1 ano.";
    QTest::newRow("one year") << QDate(2024, 1, 1) << QDate(2024, 12, 31) << true << true << ""
                              << "";
    QTest::newRow("same day") << QDate(2024, 5, 5) << QDate(2024, 5, 5) << true << true << ""
                              << "";
    // Both checks refuse this row, and the second one puts the focus on the end date, frData2.
    QTest::newRow("end before start")
        << QDate(2024, 1, 2) << QDate(2024, 1, 1) << false << false << ordem << "frData2";
    // 2024 is a leap year, so 2024-01-01 to 2025-01-01 is 366 days and 2025-01-04 is 369 days.
    // That is the widest span ValidaPeriodo2 accepts.
    QTest::newRow("369 days") << QDate(2024, 1, 1) << QDate(2025, 1, 4) << true << true << ""
                              << "";
    // One day more gives 370 days: ValidaPeriodo1 still passes, ValidaPeriodo2 refuses with the
    // year message and focuses the start date.
    QTest::newRow("370 days") << QDate(2024, 1, 1) << QDate(2025, 1, 5) << true << false << ano
                              << "frData1";
}

void TestPeriodo::periods()
{
    QFETCH(QDate, d1);
    QFETCH(QDate, d2);
    QFETCH(bool, ok1);
    QFETCH(bool, ok2);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    QWidget form;
    auto *e1 = new QDateEdit(d1, &form);
    e1->setObjectName("frData1");
    auto *e2 = new QDateEdit(d2, &form);
    e2->setObjectName("frData2");
    auto *other = new QLineEdit(&form);
    other->setObjectName("frFiltro");
    // Focus starts on an unrelated field, so any focus move made by a check can be seen.
    other->setFocus();

    ScriptedSink sink;
    // For the first check only the number of messages is compared, not their text.
    QCOMPARE(DM2->ValidaPeriodo1(&form, "frData1", "frData2"), ok1);
    QCOMPARE(sink.messages.size(), ok1 ? 0 : 1);
    // Clearing the sink and putting the focus back lets the second check be judged on its own.
    sink.messages.clear();
    other->setFocus();

    QCOMPARE(DM2->ValidaPeriodo2(&form, "frData1", "frData2"), ok2);
    if (ok2) {
        QVERIFY(sink.messages.isEmpty());
        // A passing check leaves the focus where it was.
        QCOMPARE(form.focusWidget(), other);
    } else {
        QCOMPARE(sink.messages.size(), 1);
        QCOMPARE(sink.messages[0].text, message);
        // The refusal is a plain error dialog, not a yes/no question.
        QCOMPARE(sink.messages[0].yesNo, false);
        QCOMPARE(sink.messages[0].type, TMsgDlgType::mtError);
        QCOMPARE(form.focusWidget()->objectName(), focus);
    }
}

KTEST_MAIN(TestPeriodo)
#include "tst_periodo.moc"
