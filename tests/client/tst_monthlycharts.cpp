// The monthly charts: each month's own sum whatever order the rows come in, zeros for
// missing months, the rounding to whole numbers, the value axis's labels, and the three
// screens on the stock history.
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "client/reportengine/reportrender.h"
#include "client/reports/monthlycharts.h"
#include "tests/client/tst_analysesfixture.h"
#include "tests/common/testmain.h"

// Data-driven Qt test. The fixture is built once for the whole run, and `init` clears it before
// each slot, because every slot checks the messages, titles and documents the fixture has
// captured.
class TestMonthlyCharts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_f = std::make_unique<AnalysesFixture>(); }
    void cleanupTestCase() { m_f.reset(); }
    void init() { m_f->clear(); }
    void semesterValues_data();
    void semesterValues();
    void screens_data();
    void screens();
    void emptySemester();
    void axisLabels_data();
    void axisLabels();

private:
    std::unique_ptr<AnalysesFixture> m_f;
};

// Each row gives the first month of a six-month window, whether to round, and the six sums
// expected from the same three rows.
void TestMonthlyCharts::semesterValues_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("round");
    QTest::addColumn<QList<double>>("expected");
    // Rows answered as May, February, then December (another half-year).
    QTest::newRow("first half, out of order")
        << 1 << false << QList<double>{0, 1234.5, 0, 0, 50, 0};
    // With rounding, 1234.5 becomes 1234, not 1235, so ties go to the even neighbour. The 50 is
    // already whole.
    QTest::newRow("rounded half to even") << 1 << true << QList<double>{0, 1234, 0, 0, 50, 0};
    // A window of months 7 to 12 only takes December. Its 3.5 lands at index 12 - 7 = 5, and the
    // February and May rows add nothing.
    QTest::newRow("second half") << 7 << false << QList<double>{0, 0, 0, 0, 0, 3.5};
}

void TestMonthlyCharts::semesterValues()
{
    QFETCH(int, first);
    QFETCH(bool, round);
    QFETCH(QList<double>, expected);
    MemTable t;
    t.AddField("MEM_Tot", FieldType::Float);
    t.AddField("MEM_Ano", FieldType::Integer);
    t.AddField("MEM_Mes", FieldType::Integer);
    t.Open();
    // The rows are appended as May, February, December, all in 2023. For first = 1, May's 50 must
    // land at index 5 - 1 = 4 and February's 1234.5 at index 1, so placement follows the month
    // column, not row order.
    for (const auto &[v, m] : {std::pair{50.0, 5}, std::pair{1234.5, 2}, std::pair{3.5, 12}}) {
        t.Append();
        t.Fields(0).setAsFloat(v);
        t.Fields(1).setAsInteger(2023);
        t.Fields(2).setAsInteger(m);
        t.Post();
    }
    // The bounds are first and first + 5, an inclusive six-month window. The result is converted
    // to QList so it compares with the data column.
    QCOMPARE(QList<double>(report::halfYearValues(t, "MEM_Tot", first, first + 5, round)),
             expected);
}

void TestMonthlyCharts::screens_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<bool>("valor");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<QList<double>>>("series");
    // March: entries 196,80, exits 32,45 (the deleted exit left out), losses 11,50; April:
    // the entry of the 1st.
    QTest::newRow("three series")
        << "TFormT04_MATE_Grafic" << false
        << "Entradas x Saídas x Perdas no 1º Semestre de 2026 (em valores)"
        << QList<QList<double>>{
               {0, 0, 196.8, 10, 0, 0}, {0, 0, 32.45, 0, 0, 0}, {0, 0, 11.5, 0, 0, 0}};
    QTest::newRow("purchases") << "TFormT12_ENTR_Grafic" << false
                               << "Custo das Compras no 1º Semestre de 2026"
                               << QList<QList<double>>{{0, 0, 197, 10, 0, 0}};
    QTest::newRow("losses by quantity") << "TFormT18_PERD_Grafic" << false
                                        << "Quantidade de Perdas Ocorridas no 1º Semestre de 2026"
                                        << QList<QList<double>>{{0, 0, 4, 0, 0, 0}};
    QTest::newRow("losses by value")
        << "TFormT18_PERD_Grafic" << true << "Valor das Perdas Ocorridas no 1º Semestre de 2026"
        << QList<QList<double>>{{0, 0, 12, 0, 0, 0}};
}

void TestMonthlyCharts::screens()
{
    QFETCH(QString, classe);
    QFETCH(bool, valor);
    QFETCH(QString, title);
    QFETCH(QList<QList<double>>, series);
    // The screen is built from its class name string. The test owns it, and a class that is not a
    // ChartScreen fails at the next check.
    std::unique_ptr<TModeloRelatorio> t(createReport(classe));
    auto *screen = qobject_cast<ChartScreen *>(t.get());
    QVERIFY(screen);
    screen->show();
    // The year spin box starts on the current year before the test moves it to 2026.
    QCOMPARE(screen->frAno->value(), QDate::currentDate().year());
    QVERIFY(!screen->BotaoExcel->isVisible());
    screen->frAno->setValue(2026);
    // The radio button switches the losses chart from quantity to value. On the same March losses
    // this gives 12 instead of 4.
    if (valor)
        screen->RadioValor->setChecked(true);
    screen->BotaoVisualiza->click();
    // Any message shown fails the row, and the joined texts become the failure text.
    QVERIFY2(m_f->app->sink.messages.isEmpty(), qPrintable(m_f->app->texts().join('|')));
    QCOMPARE(m_f->titles.value(0), title);
    QCOMPARE(screen->labels(), (QStringList{"Jan", "Fev", "Mar", "Abr", "Mai", "Jun"}));
    QCOMPARE(screen->seriesValues().size(), series.size());
    for (int s = 0; s < series.size(); ++s) {
        QList<double> got;
        for (double v : screen->seriesValues()[s])
            got << qRound(v * 100) / 100.0;
        QCOMPARE(got, series[s]);
    }
    // One page with the chart at its size under the header.
    const report::ReportDocument &doc = m_f->documents.value(0);
    QCOMPARE(doc.pageCount(), 1);
    QCOMPARE(doc.pages[0].images.size(), 1);
    QCOMPARE(doc.pages[0].images[0].rectMm.size(), QSizeF(185, 136));
}

void TestMonthlyCharts::emptySemester()
{
    // frMes holds the half-year here (see axisLabels). Value 2 picks July to December of 2026,
    // which has no entries, so the purchase chart must refuse.
    TFormT12_ENTR_Grafic screen;
    screen.show();
    screen.frAno->setValue(2026);
    screen.frMes->setValue(2);
    screen.BotaoVisualiza->click();
    QCOMPARE(m_f->app->texts(), QStringList{QStringLiteral("Notas de entrada não encontradas.")});
    QCOMPARE(screen.focusWidget(), screen.BotaoVisualiza);
    QVERIFY(m_f->documents.isEmpty());
}

void TestMonthlyCharts::axisLabels_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<int>("semestre");
    QTest::addColumn<QString>("topo"); // the highest label
    // An empty half-year draws zero bars over a plain scale.
    QTest::newRow("all zero") << "TFormT04_MATE_Grafic" << 2 << "5";
    QTest::newRow("small values") << "TFormT18_PERD_Grafic" << 1 << "5";
    QTest::newRow("money") << "TFormT12_ENTR_Grafic" << 1 << "250";
}

// The vertical axis's labels as the chart lays them out: whole numbers from 0, each once.
void TestMonthlyCharts::axisLabels()
{
    QFETCH(QString, classe);
    QFETCH(int, semestre);
    QFETCH(QString, topo);
    std::unique_ptr<TModeloRelatorio> t(createReport(classe));
    auto *screen = qobject_cast<ChartScreen *>(t.get());
    QVERIFY(screen);
    screen->show();
    screen->frAno->setValue(2026);
    screen->frMes->setValue(semestre);
    // GeraGrafico must report that data was found before createChart can build the chart outside
    // any report.
    QVERIFY(screen->GeraGrafico());
    QGraphicsScene cena;
    QChart *chart = screen->createChart();
    // The scene takes ownership of the chart and deletes it when `cena` goes out of scope.
    cena.addItem(chart);
    // The axes only place their labels once the chart has a geometry, so a fixed size derived from
    // the report's chart size is given first.
    chart->setGeometry(QRectF(0, 0, report::ChartWidthMm * 4, report::ChartHeightMm * 4));
    QMap<double, QString> labels; // by height on the chart, top first
    // Every visible, non-empty text item in the scene is examined. Only those lying left of the
    // plot area are kept, which are the value axis labels; the month labels sit below the plot.
    for (QGraphicsItem *item : cena.items()) {
        auto *texto = dynamic_cast<QGraphicsTextItem *>(item);
        // The axis's title is an empty text there.
        if (!texto || !texto->isVisible() || texto->toPlainText().isEmpty())
            continue;
        const QRectF r = texto->sceneBoundingRect();
        // One unit of slack lets a label whose right edge touches the plot's left edge still
        // count.
        if (r.right() <= chart->plotArea().left() + 1)
            labels.insert(r.center().y(), texto->toPlainText());
    }
    // QMap sorts by ascending scene y, and y grows downward, so the top label comes first and "0"
    // last.
    const QStringList lidos = labels.values();
    QVERIFY2(lidos.size() >= 2, qPrintable(lidos.join('|')));
    // A label repeated after rounding to whole numbers, such as "1" twice on a small range, makes
    // the set smaller than the list.
    QCOMPARE(QSet<QString>(lidos.begin(), lidos.end()).size(), lidos.size());
    QCOMPARE(lidos.last(), QStringLiteral("0"));
    QCOMPARE(lidos.first(), topo);
    for (const QString &l : lidos) {
        bool inteiro = false;
        // toInt clears the flag for any text that is not a whole number, such as "2.5".
        l.toInt(&inteiro);
        QVERIFY2(inteiro, qPrintable(lidos.join('|')));
    }
}

KTEST_MAIN(TestMonthlyCharts)
#include "tst_monthlycharts.moc"
