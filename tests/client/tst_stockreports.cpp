// The stock value (by average and by last cost) and the inventory at dates around known
// movements on the small stock history; the balance routine on its own.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "client/reports/calculasaldos.h"
#include "client/reports/stockreports.h"
#include "tests/client/tst_analysesfixture.h"
#include "tests/common/testmain.h"

// Each test drives a screen against one fixture made once for the whole run, so every report reads
// the same small stock history; titles, previews and documents hold what the last click produced.
class TestStockReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_f = std::make_unique<AnalysesFixture>(); }
    void cleanupTestCase() { m_f.reset(); }
    void init()
    {
        // The fixture keeps the titles, previews and messages of earlier tests until cleared, and
        // `value(0)` would otherwise read a previous test's report.
        m_f->clear();
        // Reset on every test because inventoryOptions switches to last cost; without it the
        // results would depend on test order.
        DM->vUsarCustoMedio = true;
    }
    void stockCost_data();
    void stockCost();
    void inventory_data();
    void inventory();
    void inventoryOptions();
    void balances();

private:
    std::unique_ptr<AnalysesFixture> m_f;
};

// Worked numbers: the hammer's 13 × 5,67 gives 73,67 from the unrounded average; its group adds
// 5,00 for 78,67, and the detergent's 56,64 brings the grand total to 135,31. By last cost the
// hammer is 13 × 7,00 = 91,00.
void TestStockReports::stockCost_data()
{
    QTest::addColumn<bool>("ultimo");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines");
    // The balance counts the hammer out on loan (12 + 1).
    QTest::newRow("average cost") << false << "Relatório do Custo Total do Estoque - Custo Médio"
                                  << QStringList{"CHAVE DE FENDA 2 2,00 2,50 5,00",
                                                 "MARTELO 1 13,00 5,67 73,67",
                                                 "Total do Grupo: 78,67",
                                                 "DETERGENTE 3 28,00 2,02 56,64",
                                                 "Total de registros: 3",
                                                 "Total Geral: 135,31"};
    QTest::newRow("last cost") << true << "Relatório do Custo Total do Estoque - Último Custo"
                               << QStringList{"MARTELO 1 13,00 7,00 91,00",
                                              "DETERGENTE 3 28,00 2,00 56,00"};
}

void TestStockReports::stockCost()
{
    QFETCH(bool, ultimo);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    TFormT04_MATE_Custo1 screen;
    screen.show();
    // The average-cost option must be the default; the last-cost rows only switch it.
    QVERIFY(screen.RadioCustoMedio->isChecked());
    if (ultimo)
        screen.RadioUltimoCusto->setChecked(true);
    screen.BotaoVisualiza->click();
    // Any message the screen raised fails the test, showing the texts joined by '|'.
    QVERIFY2(m_f->app->sink.messages.isEmpty(), qPrintable(m_f->app->texts().join('|')));
    QCOMPARE(m_f->titles.value(0), title);
    for (const QString &l : lines)
        QVERIFY2(!m_f->lineWith(l).isEmpty(), qPrintable(l + "\n" + m_f->previews.value(0)));
    const QString text = m_f->previews.value(0);
    // Paper has no stock and the broom is deactivated, so neither may appear in the cost report.
    QVERIFY(!text.contains("VASSOURA") && !text.contains("PAPEL"));
}

// Worked numbers: on the 4th the screwdriver's 4 × 2,50 = 10,00 and the hammer's 10 × 5,00 = 50,00
// give 60,00; on the 5th the exits leave 3 and 6, giving 7,50 + 30,00 = 37,50.
void TestStockReports::inventory_data()
{
    QTest::addColumn<QDate>("data");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    // The exit of the 5th counts on its own day, not the day before; loans never count;
    // materials without stock and the deactivated broom are left out.
    QTest::newRow("day before the exit")
        << QDate(2026, 3, 4)
        << QStringList{"CHAVE DE FENDA 2 4,00 2,50 10,00", "MARTELO 1 10,00 5,00 50,00",
                       "Total Geral: 60,00"}
        << QStringList{"DETERGENTE", "PAPEL", "VASSOURA"};
    QTest::newRow("day of the exit")
        << QDate(2026, 3, 5)
        << QStringList{"CHAVE DE FENDA 2 3,00 2,50 7,50", "MARTELO 1 6,00 5,00 30,00",
                       "Total Geral: 37,50"}
        << QStringList{"DETERGENTE"};
    // Exits and losses add up; the entry of 1 April and the deleted documents do not count.
    QTest::newRow("end of the month")
        << QDate(2026, 3, 31)
        << QStringList{"CHAVE DE FENDA 2 2,00 2,50 5,00", "DETERGENTE 3 23,00 2,03 46,61",
                       "MARTELO 1 13,00 5,67 73,67", "Total Geral: 125,28"}
        << QStringList{"PAPEL", "VASSOURA"};
}

void TestStockReports::inventory()
{
    QFETCH(QDate, data);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    TFormT04_MATE_InvMat screen;
    screen.show();
    // The date must start on today before the row's date replaces it.
    QCOMPARE(screen.frData1->date(), QDate::currentDate());
    screen.frData1->setDate(data);
    screen.BotaoVisualiza->click();
    QVERIFY2(m_f->app->sink.messages.isEmpty(), qPrintable(m_f->app->texts().join('|')));
    QCOMPARE(m_f->titles.value(0),
             QStringLiteral("Registro do Inventário do Saldo do Estoque Apurado em ") +
                 data.toString("dd/MM/yyyy"));
    const QString text = m_f->previews.value(0);
    QVERIFY(text.contains("Qtd. Estoque   Custo Médio    Custo Total"));
    for (const QString &l : lines)
        QVERIFY2(!m_f->lineWith(l).isEmpty(), qPrintable(l + "\n" + text));
    for (const QString &a : absent)
        QVERIFY2(!text.contains(a), qPrintable(a + "\n" + text));
    // The export holds the rows as the client completed them, numbers as numbers.
    QCOMPARE(m_f->exportMismatch(screen), QString());
}

// The first page must come out blank, so the report's text is read from page 1.
void TestStockReports::inventoryOptions()
{
    TFormT04_MATE_InvMat screen;
    screen.show();
    screen.frData1->setDate(QDate(2026, 3, 31));
    // Deactivated and without stock kept, by group, with NCM, no print date, blank first page.
    screen.CheckBox2->setChecked(false);
    screen.CheckBox3->setChecked(true);
    screen.CheckBox4->setChecked(true);
    screen.CheckBox5->setChecked(true);
    screen.CheckBox6->setChecked(true);
    screen.BotaoVisualiza->click();
    QVERIFY2(m_f->app->sink.messages.isEmpty(), qPrintable(m_f->app->texts().join('|')));
    const report::ReportDocument &doc = m_f->documents.value(0);
    QVERIFY(doc.pages.value(0).texts.isEmpty());
    const QString text = doc.pageText(1);
    // A piece may sit inside the page text or be found only as a composed line, so either lookup
    // is accepted.
    for (const char *l :
         {"Nome do Material / NCM", "VASSOURA 4 8,00 3,00 24,00", "PAPEL A4 5 0,00 0,00 0,00",
          "8205.20.00", "Total do Grupo: 70,61", "Total do Grupo: 78,67"})
        QVERIFY2(text.contains(QString::fromUtf8(l)) ||
                     !m_f->lineWith(QString::fromUtf8(l)).isEmpty(),
                 qPrintable(QString::fromUtf8(l) + "\n" + text));
    // With the print date turned off, today's date must not appear anywhere on the page.
    QVERIFY(!text.contains(QDate::currentDate().toString("dd/MM/yyyy")));
    // The NCM is a second line of the name: under it, eight blanks in.
    const report::TextOp *nome = nullptr;
    const report::TextOp *ncm = nullptr;
    QVERIFY(doc.pages.size() > 1);
    // Finds the hammer's name and its NCM among page 1's text operations to check that the code
    // sits one line below the name, at the same left edge.
    for (const report::TextOp &t : doc.pages.at(1).texts) {
        if (t.text == QStringLiteral("MARTELO"))
            nome = &t;
        else if (t.text.trimmed() == QStringLiteral("8205.20.00"))
            ncm = &t;
    }
    QVERIFY(nome && ncm);
    QCOMPARE(ncm->text, QString(8, QLatin1Char(' ')) + QStringLiteral("8205.20.00"));
    QCOMPARE(ncm->rectMm.left(), nome->rectMm.left());
    QCOMPARE(ncm->rectMm.top(), nome->rectMm.top() + report::LineHeightMm);

    // The last cost configured: valued at today's last cost, not at the date's.
    m_f->clear();
    DM->vUsarCustoMedio = false;
    screen.CheckBox5->setChecked(false);
    screen.frData1->setDate(QDate(2026, 3, 5));
    screen.BotaoVisualiza->click();
    QVERIFY(m_f->previews.value(0).contains("Qtd. Estoque    Últ. Custo    Custo Total"));
    // On the 5th the hammer has 6, valued at today's last cost of 7,00: 6 × 7,00 = 42,00, not the
    // cost it had on that date.
    QVERIFY2(!m_f->lineWith("MARTELO 1 6,00 7,00 42,00").isEmpty(),
             qPrintable(m_f->previews.value(0)));
}

// Columns 0 to 4 are entries, exits, balance, cost and total; exits are stored negative, so the
// balance is entries plus exits.
void TestStockReports::balances()
{
    MemTable t;
    for (const char *c : {"MEM_Entradas", "MEM_Saidas", "MEM_Saldo", "MEM_CustoMed", "MEM_Total"})
        t.AddField(QLatin1String(c), FieldType::Float);
    t.Open();
    // entries, exits, cost
    const QList<QList<QVariant>> rows{{10.0, -10.0, 2.0},
                                      {5.0, -2.0, 3.0},
                                      {0.0, -3.0, QVariant()},
                                      {QVariant(), QVariant(), 1.0}};
    for (const auto &r : rows) {
        t.Append();
        t.FieldByName("MEM_Entradas").setValue(r[0]);
        t.FieldByName("MEM_Saidas").setValue(r[1]);
        t.FieldByName("MEM_CustoMed").setValue(r[2]);
        t.Post();
    }
    MemTable todos;
    // The copy is taken before the first call, which drops records from `t`.
    todos.CopyDataSet(t);
    // Balances are 0, 3, -3 and 0, and only the row of 3 survives, with total 3 × 3,00 = 9,00.
    FuncTAB_MATERI::CalculaSaldos(&t, false);
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(t.valueAt(0, 2).toDouble(), 3.0);
    QCOMPARE(t.valueAt(0, 4).toDouble(), 9.0);
    // With true every row stays; the third keeps its balance of -3, and its empty cost gives a
    // total of 0.
    FuncTAB_MATERI::CalculaSaldos(&todos, true);
    QCOMPARE(todos.RecordCount(), 4);
    QCOMPARE(todos.valueAt(2, 2).toDouble(), -3.0);
    QCOMPARE(todos.valueAt(2, 4).toDouble(), 0.0);
}

KTEST_MAIN(TestStockReports)
#include "tst_stockreports.moc"
