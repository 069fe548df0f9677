// The five analyses of the current stock on the small stock history: which materials each
// lists, their filters and their labelled boxes, the computed suggestion, blank zero costs and
// the card's fields.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "client/reports/materialanalyses.h"
#include "client/templates/tframe_material.h"
#include "tests/client/tst_analysesfixture.h"
#include "tests/common/testmain.h"

class TestMaterialAnalyses : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_f = std::make_unique<AnalysesFixture>(); }
    void cleanupTestCase() { m_f.reset(); }
    void init() { m_f->clear(); }
    void lists_data();
    void lists();
    void materialCard();
    void nothingFound();
    void filterBoxes_data();
    void filterBoxes();

private:
    std::unique_ptr<AnalysesFixture> m_f;
};

// Each row names a report class by its class name, an optional group to pick and location text to
// type, the title the preview must carry, fragments that must appear in the flattened preview and
// fragments that must not.
void TestMaterialAnalyses::lists_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("grupo"); // name chosen in the group combo
    QTest::addColumn<QString>("local"); // typed location prefix
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("lines"); // each a line of the report, blanks simplified
    QTest::addColumn<QStringList>("absent");

    // The absent fragments prove which materials the list leaves out, not only which it keeps.
    QTest::newRow("minimum stock")
        << "TFormT04_MATE_EtqMin"
        << ""
        << ""
        << "Relação dos Materiais com Estoque Mínimo"
        << QStringList{"CHAVE DE FENDA 2 7890002 2,00 5,00", "PAPEL A4 5 7890005 0,00 10,00",
                       "Total de registros: 2"}
        << QStringList{"VASSOURA", "MARTELO", "DETERGENTE"};
    // Deactivated materials are suggested too; suggestion = ideal - balance.
    QTest::newRow("purchase suggestion") << "TFormT04_MATE_Sugest"
                                         << ""
                                         << ""
                                         << "Sugestão de Compra"
                                         << QStringList{"CHAVE DE FENDA 2 UN 5,00 2,00",
                                                        "PAPEL A4 5 RESMA 10,00 0,00",
                                                        "VASSOURA 4 UN 20,00 8,00",
                                                        "20,00 18,00",
                                                        "25,00 25,00",
                                                        "30,00 22,00",
                                                        "Total de registros: 3"}
                                         << QStringList{"MARTELO", "DETERGENTE"};
    // The group filter narrows the suggestion to the one material of LIMPEZA; the absent fragments
    // "CHAVE" and "PAPEL" confirm the others drop out.
    QTest::newRow("suggestion of one group")
        << "TFormT04_MATE_Sugest"
        << "LIMPEZA"
        << ""
        << "Sugestão de Compra" << QStringList{"VASSOURA", "Total de registros: 1"}
        << QStringList{"CHAVE", "PAPEL"};
    // PAPEL, which the minimum stock row prints with 0,00, is the only material listed here.
    QTest::newRow("without stock")
        << "TFormT04_MATE_SemEtq"
        << ""
        << ""
        << "Relação dos Materiais Sem Estoque"
        << QStringList{"PAPEL A4 5 RESMA 7890005", "Total de registros: 1"}
        << QStringList{"MARTELO", "CHAVE", "VASSOURA"};
    // A prefix match on the trimmed text; zero costs print blank.
    QTest::newRow("by location") << "TFormT04_MATE_Local1"
                                 << ""
                                 << "  A1 "
                                 << "Relação dos Materiais"
                                 << QStringList{"MARTELO 1 7890001 12,00 5,67",
                                                "CHAVE DE FENDA 2 7890002 2,00 2,50", "UN 7,00",
                                                "Total de registros: 2"}
                                 << QStringList{"DETERGENTE", "PAPEL"};
    // The typed text holds a single quote, and the row expects the location C'3 to be matched and
    // printed, so the quote must reach the filter as a literal character.
    QTest::newRow("every location, quote inside")
        << "TFormT04_MATE_Local1"
        << ""
        << "C'"
        << "Relação dos Materiais"
        << QStringList{"C'3", "PAPEL A4 5 7890005 0,00", "Total de registros: 1"}
        << QStringList{"MARTELO"};
}

void TestMaterialAnalyses::lists()
{
    QFETCH(QString, classe);
    QFETCH(QString, grupo);
    QFETCH(QString, local);
    QFETCH(QString, title);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    // The report is built from its class name and owned here; qobject_cast gives null for a class
    // that is not a ReportScreen, and the QVERIFY then stops the row.
    std::unique_ptr<TModeloRelatorio> t(createReport(classe));
    auto *screen = qobject_cast<ReportScreen *>(t.get());
    QVERIFY(screen);
    screen->show();
    // Only rows with a group pick one; findText gives -1 for an unknown name, and requiring an
    // index above 0 rejects that as well as the first entry of the combo.
    if (!grupo.isEmpty()) {
        QComboBox *combo = screen->lookup(report::LookupList::Group);
        combo->setCurrentIndex(combo->findText(grupo));
        QVERIFY(combo->currentIndex() > 0);
    }
    // Only screens that have the frLocal field take the location text, and the row also checks
    // that this field holds the focus once the screen is shown.
    if (QLineEdit *e = screen->textEdit(QStringLiteral("frLocal"))) {
        QCOMPARE(screen->focusWidget(), e);
        e->setText(local);
    }
    screen->BotaoVisualiza->click();
    // A preview must raise no message at all; on failure the texts of the messages are printed
    // joined by '|'.
    QVERIFY2(m_f->app->sink.messages.isEmpty(), qPrintable(m_f->app->texts().join('|')));
    QCOMPARE(m_f->titles.value(0), title);
    // Newlines become blanks and simplified() collapses runs of blanks, so an expected fragment
    // may cross a line break or column padding of the report.
    const QString text = m_f->previews.value(0).split('\n').join(' ').simplified();
    for (const QString &l : lines)
        QVERIFY2(text.contains(l), qPrintable(l + QStringLiteral("\n") + m_f->previews.value(0)));
    // The absent check is a plain substring test, so a short fragment such as "CHAVE" rules out
    // every line that contains it.
    for (const QString &a : absent)
        QVERIFY2(!text.contains(a), qPrintable(a));
}

void TestMaterialAnalyses::materialCard()
{
    TFormT04_MATE_Ficha1 screen;
    screen.show();
    // The card screen opens with the focus on the barcode field of its material strip.
    QCOMPARE(screen.focusWidget(), screen.Frame_Material1->frCodBarras);
    // Without a material: one card per active material, in name order.
    screen.BotaoVisualiza->click();
    QString text = m_f->previews.value(0);
    // The names are compared by indexOf, so the order of the cards is checked, and the count of 4
    // confirms that nothing else was printed.
    QVERIFY2(text.indexOf("CHAVE DE FENDA") < text.indexOf("DETERGENTE") &&
                 text.indexOf("DETERGENTE") < text.indexOf("MARTELO") &&
                 text.indexOf("MARTELO") < text.indexOf("PAPEL A4") && !text.contains("VASSOURA"),
             qPrintable(text));
    QVERIFY(text.contains("Total de registros: 4"));

    // By the strip: that material's card with its balances and costs. A code typed and never
    // left is the one looked up, not the material the strip showed before.
    screen.Frame_Material1->frCodBarras->setText("7890001");
    // Leaving the field looks the barcode up and fills the strip's number with MARTELO's; the next
    // setText changes the field without leaving it.
    screen.Frame_Material1->frCodBarrasExit();
    QCOMPARE(screen.Frame_Material1->frNumMaterial->value(), int(m_f->fx.mMartelo));
    screen.Frame_Material1->frCodBarras->setText(QString::number(m_f->fx.mDeterg));
    // Clearing before each click makes previews.value(0) and lineWith see only the output of that
    // click.
    m_f->clear();
    screen.BotaoVisualiza->click();
    QVERIFY(m_f->lineWith(QStringLiteral("Material ..: MARTELO")).isEmpty());
    QVERIFY(!m_f->lineWith(QStringLiteral("Material ..: DETERGENTE")).isEmpty());
    screen.Frame_Material1->frCodBarras->setText("7890001");
    m_f->clear();
    screen.BotaoVisualiza->click();
    QCOMPARE(m_f->titles.value(0), QStringLiteral("Ficha do Material"));
    // Each line is searched by lineWith, which gives an empty result when no line contains it; the
    // balance follows from the totals, 18,00 in minus 5,00 out giving 12,00, the same balance the
    // location row prints for MARTELO.
    for (const char *l :
         {"Material ..: MARTELO", "Número ....: 000001 Cód. Barras: 7890001",
          "Unidade ...: UN Grupo .....: FERRAMENTAS",
          "NCM .......: 8205.20.00 Estoque Ideal: 10,00",
          "Local .....: A1-01 Total de Entradas: 18,00", "Ult.Custo .: 7,00 Total de Saídas: 5,00",
          "Custo Médio: 5,67 Saldo em Estoque: 12,00", "Total de registros: 1"})
        QVERIFY2(!m_f->lineWith(QString::fromUtf8(l)).isEmpty(),
                 qPrintable(QString::fromUtf8(l) + "\n" + m_f->previews.value(0)));
}

// LIMPEZA has no material in the minimum stock list, so the screen shows exactly one message,
// gives the focus back to the preview button and opens no preview.
void TestMaterialAnalyses::nothingFound()
{
    std::unique_ptr<TModeloRelatorio> t(createReport(QStringLiteral("TFormT04_MATE_EtqMin")));
    auto *screen = qobject_cast<ReportScreen *>(t.get());
    screen->show();
    QComboBox *combo = screen->lookup(report::LookupList::Group);
    combo->setCurrentIndex(combo->findText("LIMPEZA"));
    screen->BotaoVisualiza->click();
    QCOMPARE(m_f->app->texts(), QStringList{QStringLiteral("Materiais não encontrados.")});
    QCOMPARE(screen->focusWidget(), screen->BotaoVisualiza);
    QVERIFY(m_f->previews.isEmpty());
}

void TestMaterialAnalyses::filterBoxes_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("controle");
    QTest::addColumn<QString>("rotulo");
    // Five of the reports filter by the group lookup; the location report filters by a text field
    // instead.
    for (const char *classe :
         {"TFormT04_MATE_EtqMin", "TFormT04_MATE_Sugest", "TFormT04_MATE_SemEtq",
          "TFormT04_MATE_Custo1", "TFormT04_MATE_Relat1"})
        QTest::newRow(classe) << QString(classe) << QString("frLookupGrupo") << QString("Grupo");
    QTest::newRow("TFormT04_MATE_Local1") << QString("TFormT04_MATE_Local1") << QString("frLocal")
                                          << QString("Local de Armazenamento");
}

// The optional filter stands in the box " Filtro Opcional ", named by a label of its own.
void TestMaterialAnalyses::filterBoxes()
{
    QFETCH(QString, classe);
    QFETCH(QString, controle);
    QFETCH(QString, rotulo);
    std::unique_ptr<TModeloRelatorio> screen(createReport(classe));
    QVERIFY(screen);
    screen->show();
    // The control is found by object name and its direct parent must be the group box, not some
    // widget further up.
    QWidget *campo = screen->findChild<QWidget *>(controle);
    QVERIFY(campo);
    auto *caixa = qobject_cast<QGroupBox *>(campo->parentWidget());
    QVERIFY(caixa);
    QCOMPARE(caixa->title(), QStringLiteral(" Filtro Opcional "));
    QLabel *label = nullptr;
    // When several labels name the control as their buddy, the last one found is the one checked.
    for (QLabel *l : caixa->findChildren<QLabel *>()) {
        if (l->buddy() == campo)
            label = l;
    }
    QVERIFY(label);
    QCOMPARE(label->text(), rotulo);
    // isVisible is only true because the screen was shown above.
    QVERIFY(label->isVisible());
}

KTEST_MAIN(TestMaterialAnalyses)
#include "tst_materialanalyses.moc"
