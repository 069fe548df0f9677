// Movements by material and by group on the small stock history: each row valued (entries
// at their own value, the rest at the average cost of their date), the sums, the analytic
// switch, the required choices, and the cost routine's one request per material and date.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "client/reports/movementreports.h"
#include "client/templates/tframe_material.h"
#include "tests/client/tst_analysesfixture.h"
#include "tests/common/testmain.h"

// Qt test over the movement screens, sharing one fixture that is cleared before each slot.
class TestMovementReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_f = std::make_unique<AnalysesFixture>(); }
    void cleanupTestCase() { m_f.reset(); }
    void init() { m_f->clear(); }
    void byMaterial();
    void byGroup_data();
    void byGroup();
    void requiredChoices();
    void costsAskedOncePerMaterialAndDate();

private:
    std::unique_ptr<AnalysesFixture> m_f;
};

void TestMovementReports::byMaterial()
{
    TFormT04_MATE_MovMat screen;
    screen.show();
    screen.frData1->setDate(QDate(2026, 3, 1));
    screen.frData2->setDate(QDate(2026, 3, 31));
    // The number is typed and the exit handler is called as if focus had left the field, which
    // loads the material before the preview.
    screen.Frame_Material1->frCodBarras->setText(QString::number(m_f->fx.mMartelo));
    screen.Frame_Material1->frCodBarrasExit();
    screen.BotaoVisualiza->click();
    QVERIFY2(m_f->app->sink.messages.isEmpty(), qPrintable(m_f->app->texts().join('|')));
    QCOMPARE(m_f->titles.value(0),
             QStringLiteral("Movimentação do Material 000001 de 01/03/2026 a 31/03/2026"));
    // Entries keep their value; the exit, the loan still out and the loss take the average
    // cost of their dates (5,00 up to the 10th, then 81 / 15 = 5,40).
    for (const QString &l :
         {QStringLiteral("%1 02/03/2026 NF100 10,00 50,00 Entrada").arg(m_f->fx.e1),
          QStringLiteral("5,00 ACME LTDA"), QStringLiteral("ADMIN 5,00"),
          QStringLiteral("%1 05/03/2026 R1 -4,00 20,00 Saída").arg(m_f->fx.s1),
          QStringLiteral("MARIA 5,00 MANUTENCAO"),
          QStringLiteral("%1 06/03/2026 -1,00 5,00 Emprést").arg(m_f->fx.em1),
          QStringLiteral("%1 25/03/2026 -1,00 5,40 Perda").arg(m_f->fx.l2),
          QStringLiteral("5,40 VENCIDO"), QStringLiteral("Total de registros: 6"),
          QStringLiteral("Saldo: 12,00")})
        QVERIFY2(!m_f->lineWith(l).isEmpty(), qPrintable(l + "\n" + m_f->previews.value(0)));
    // The entry keeps its own value. The exit on the 5th, the loan on the 6th and the loss on the
    // 25th fall on three distinct dates, which gives three cost requests.
    QCOMPARE(screen.ordersCost, 3);
    // The export holds the rows with their dates as date cells.
    QCOMPARE(m_f->exportMismatch(screen), QString());
    QVERIFY(m_f->hasDateColumn());
}

void TestMovementReports::byGroup_data()
{
    QTest::addColumn<bool>("analitico");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    // The group balance adds the two materials: 2 + 12 = 14 units, and 5,00 + 71,60 = 76,60.
    const QStringList totals{"Saldo do Material: 2,00 5,00", "Saldo do Material: 12,00 71,60",
                             "Saldo do Grupo: 14,00 76,60", "Total Geral: 76,60"};
    // The analytic report adds per-row lines with the unit value column. The totals-only report
    // must show the same totals without them.
    QTest::newRow("analytic") << true
                              << (QStringList{"CHAVE DE FENDA", "Valor Unit.",
                                              "-1,00 Perda 2,50 2,50", "10,00 Entrada 5,00 50,00"}
                                  << totals)
                              << QStringList{};
    QTest::newRow("totals only") << false << totals
                                 << QStringList{"Valor Unit.", "Entrada", "Perda"};
}

void TestMovementReports::byGroup()
{
    QFETCH(bool, analitico);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    TFormT04_MATE_MovGrp screen;
    screen.show();
    // The analytic box starts checked, so the "analytic" row leaves it unchanged.
    QVERIFY(screen.CheckBox1->isChecked());
    screen.CheckBox1->setChecked(analitico);
    screen.frData1->setDate(QDate(2026, 3, 1));
    screen.frData2->setDate(QDate(2026, 3, 31));
    QComboBox *combo = screen.lookup(report::LookupList::Group);
    // The group is chosen by its visible text in the lookup combo.
    combo->setCurrentIndex(combo->findText("FERRAMENTAS"));
    screen.BotaoVisualiza->click();
    QVERIFY2(m_f->app->sink.messages.isEmpty(), qPrintable(m_f->app->texts().join('|')));
    QCOMPARE(m_f->titles.value(0),
             QStringLiteral("Movimentação do Material por Grupo de 01/03/2026 a 31/03/2026"));
    const QString text = m_f->previews.value(0);
    QVERIFY(text.contains("Grupo: FERRAMENTAS"));
    for (const QString &l : lines)
        QVERIFY2(!m_f->lineWith(l).isEmpty(), qPrintable(l + "\n" + text));
    for (const QString &a : absent)
        QVERIFY2(!text.contains(a), qPrintable(a + "\n" + text));
    // Five requests here against three for the single material: one per distinct material and date
    // among the rows that need a cost.
    QCOMPARE(screen.ordersCost, 5);
    QCOMPARE(m_f->exportMismatch(screen), QString());
    QVERIFY(m_f->hasDateColumn());
}

void TestMovementReports::requiredChoices()
{
    {
        TFormT04_MATE_MovMat screen;
        screen.show();
        // No length limit on this screen's period: only the material is missing.
        screen.frData1->setDate(QDate(2024, 1, 1));
        screen.frData2->setDate(QDate(2026, 3, 31));
        screen.BotaoVisualiza->click();
        QCOMPARE(m_f->app->texts(),
                 QStringList{QStringLiteral("É necessário informar o material desejado.")});
        QCOMPARE(screen.focusWidget(), screen.Frame_Material1->frCodBarras);
        // Nothing in the period.
        m_f->clear();
        screen.Frame_Material1->frCodBarras->setText(QString::number(m_f->fx.mPapel));
        screen.Frame_Material1->frCodBarrasExit();
        screen.BotaoVisualiza->click();
        QCOMPARE(m_f->app->texts(), QStringList{QStringLiteral(
                                        "Movimentação não encontrada com os filtros informados.")});
    }
    // The group screen is checked on a clean fixture, with every filter left at its default.
    m_f->clear();
    TFormT04_MATE_MovGrp screen;
    screen.show();
    screen.BotaoVisualiza->click();
    QCOMPARE(m_f->app->texts(),
             QStringList{QStringLiteral("É necessário informar o grupo desejado.")});
    // The missing-group error sends focus to the first date field, not to the lookup.
    QCOMPARE(screen.focusWidget(), screen.frData1);
    QVERIFY(m_f->previews.isEmpty());
}

void TestMovementReports::costsAskedOncePerMaterialAndDate()
{
    MemTable t;
    t.AddField("Operacao", FieldType::String, 7);
    t.AddField("Qtd", FieldType::Float);
    t.AddField("Data", FieldType::Date);
    t.AddField("NumMaterial", FieldType::Integer);
    t.AddField("Valor", FieldType::Float);
    t.AddField("MEM_Custo", FieldType::Float);
    t.Open();
    // The value goes in as a QVariant so that one row can carry a null value.
    const auto add = [&t](const char *op, double qtd, QDate data, qint64 mat, QVariant valor) {
        t.Append();
        t.FieldByName("Operacao").setAsString(QString::fromUtf8(op));
        t.FieldByName("Qtd").setAsFloat(qtd);
        t.FieldByName("Data").setAsDate(data);
        t.FieldByName("NumMaterial").setAsInteger(mat);
        t.FieldByName("Valor").setValue(valor);
        t.Post();
    };
    const qint64 m = m_f->fx.mMartelo;
    add("Entrada", 10, QDate(2026, 3, 2), m, 5.0);
    // Operation names are padded to the field's seven characters, e.g. "Saída  ".
    add("Saída  ", -1, QDate(2026, 3, 25), m, 1.0);
    add("Perda  ", -2, QDate(2026, 3, 25), m, 1.0);
    add("Emprést", -1, QDate(2026, 3, 25), m, QVariant()); // a null value
    add("Saída  ", 0, QDate(2026, 3, 25), m, 9.0);         // zero quantity keeps its value
    add("Saída  ", -1, QDate(2026, 3, 5), m, 1.0);
    add("Saída  ", -1, QDate(2026, 3, 5), m_f->fx.mPapel, 1.0); // never entered: 0
    // The cursor is parked on the last row. The check that follows shows the routine leaves it on
    // record 1.
    t.Last();
    // The requests are for hammer on 25/03, hammer on 05/03 and paper on 05/03. Repeated pairs and
    // the entry are not asked again, so there are three.
    QCOMPARE(DM->CalculaCustoMov(&t), 3);
    QCOMPARE(t.RecNo(), 1);
    QList<double> custos;
    for (int r = 0; r < t.RecordCount(); ++r)
        custos << qRound(t.valueAt(r, 5).toDouble() * 100) / 100.0;
    // In row order: the entry keeps 5, the three rows of the 25th get 5,40, the zero-quantity exit
    // keeps 9, the exit of the 5th gets 5,00, and the paper never entered gets 0.
    QCOMPARE(custos, (QList<double>{5.0, 5.4, 5.4, 5.4, 9.0, 5.0, 0.0}));
}

KTEST_MAIN(TestMovementReports)
#include "tst_movementreports.moc"
