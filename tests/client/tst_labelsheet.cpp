// The label sheet: labels gathered by number range and copies, the blank places of the
// starting row and column, and the sheet rendered to a picture read back by a Code 128
// reader (zbarimg): every label decodes to its material number.
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include "client/reportengine/reportrender.h"
#include "client/reports/tformt04_mate_codbar.h"
#include "tests/client/labeldecoder.h"
#include "tests/client/tst_analysesfixture.h"
#include "tests/common/testmain.h"

namespace {

// The label texts of a page as (column, row) places.
QList<QPair<int, int>> places(const report::ReportDocument &doc, int page)
{
    QList<QPair<int, int>> out;
    for (const report::TextOp &t : doc.pages[page].texts)
        out << qMakePair(
            int(t.rectMm.left() / report::LabelWidthMm),
            qRound((t.rectMm.top() - 11.9 - report::LabelTopMarginMm) / report::LabelHeightMm));
    return out;
}

} // namespace

class TestLabelSheet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_f = std::make_unique<AnalysesFixture>(); }
    void cleanupTestCase() { m_f.reset(); }
    void init() { m_f->clear(); }
    void gatherAndDecode();
    void startPlaces_data();
    void startPlaces();
    void emptyList();

private:
    std::unique_ptr<AnalysesFixture> m_f;
};

void TestLabelSheet::gatherAndDecode()
{
    TFormT04_MATE_CodBar screen;
    screen.show();
    QVERIFY(!screen.BotaoExcel->isVisible());
    QCOMPARE(screen.focusWidget(), screen.frInicial);
    // 1 to 5 twice each: the deactivated broom (4) is left out; in number order.
    screen.frFinal->setValue(5);
    screen.frQtd->setValue(2);
    screen.BotaoAdicionaItem->click();
    QStringList numeros;
    for (int r = 0; r < screen.MemTable2->RecordCount(); ++r)
        numeros << screen.MemTable2->valueAt(r, 0).toString();
    QCOMPARE(numeros, (QStringList{"000001", "000001", "000002", "000002", "000003", "000003",
                                   "000005", "000005"}));
    // A configured top margin does not move the sheet's labels.
    screen.BotaoVisualiza->click();
    QVERIFY2(m_f->app->sink.messages.isEmpty(), qPrintable(m_f->app->texts().join('|')));
    // The preview window bears the sheet's title, as every report's preview does.
    QCOMPARE(m_f->titles.value(0), QStringLiteral("Etiqueta com Código de Barras"));
    const report::ReportDocument &doc = m_f->documents.value(0);
    QCOMPARE(doc.pageCount(), 1);
    QMap<int, QString> expected;
    for (int i = 0; i < numeros.size(); ++i)
        expected.insert(i, numeros[i]);
    QCOMPARE(labels::decode(doc, 0), expected);
    QCOMPARE(places(doc, 0).value(0), qMakePair(0, 0));
    QCOMPARE(places(doc, 0).value(7), qMakePair(0, 7));
    // The list is spent by the preview.
    QVERIFY(!screen.MemTable2->Active() || screen.MemTable2->IsEmpty());
}

void TestLabelSheet::startPlaces_data()
{
    QTest::addColumn<int>("linha");
    QTest::addColumn<int>("coluna");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("firstRow");
    QTest::newRow("row 2, column 3") << 2 << 3 << 1 << 2 << 1;
    QTest::newRow("last place") << 13 << 5 << 2 << 4 << 12;
}

void TestLabelSheet::startPlaces()
{
    QFETCH(int, linha);
    QFETCH(int, coluna);
    QFETCH(int, pages);
    QFETCH(int, firstColumn);
    QFETCH(int, firstRow);
    TFormT04_MATE_CodBar screen;
    screen.show();
    screen.frInicial->setValue(int(m_f->fx.mMartelo));
    screen.frFinal->setValue(int(m_f->fx.mChave));
    screen.BotaoAdicionaItem->click();
    screen.frLinha->setValue(linha);
    screen.frColuna->setValue(coluna);
    screen.BotaoVisualiza->click();
    const report::ReportDocument &doc = m_f->documents.value(0);
    QCOMPARE(doc.pageCount(), pages);
    QCOMPARE(places(doc, 0).value(0), qMakePair(firstColumn, firstRow));
    // The blanks before the first label: (column - 1) x 13 + (row - 1) places.
    const int first = (coluna - 1) * 13 + (linha - 1);
    const QMap<int, QString> found = labels::decode(doc, 0);
    QCOMPARE(found.firstKey(), first);
    QCOMPARE(found.first(), QStringLiteral("000001"));
    if (pages == 2)
        QCOMPARE(labels::decode(doc, 1), (QMap<int, QString>{{0, QStringLiteral("000002")}}));
}

void TestLabelSheet::emptyList()
{
    TFormT04_MATE_CodBar screen;
    screen.show();
    screen.BotaoVisualiza->click();
    QCOMPARE(m_f->app->texts(),
             QStringList{QStringLiteral(
                 "Não foram escolhidos os materiais para a impressão das etiquetas.")});
    QCOMPARE(screen.focusWidget(), screen.frInicial);
    // An empty range adds nothing.
    m_f->clear();
    screen.frInicial->setValue(50);
    screen.frFinal->setValue(60);
    screen.BotaoAdicionaItem->click();
    QCOMPARE(m_f->app->texts(), QStringList{QStringLiteral("Materiais não encontrados.")});
    QVERIFY(m_f->documents.isEmpty());
}

KTEST_MAIN(TestLabelSheet)
#include "tst_labelsheet.moc"
