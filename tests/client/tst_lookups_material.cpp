// The material entry strip and the material look-up dialog against a real server: the fetch
// by number and by bar code, unknown and deactivated codes, F3 with a pick, the look-up's
// filter, picks and close without a pick.
#include "tests/client/tst_movements_data.h"
#include "tests/common/testmain.h"

#include "client/templates/tformt04_mate_consul.h"
#include "client/templates/tframe_material.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

using proto::Dataset;
using proto::FieldType;
using proto::Value;

// The one message expected for every refused code, whether the number or bar code is unknown or
// belongs to a deactivated material.
const QString kInexistente =
    QStringLiteral("Código de barras/número do material inexistente ou desativado.");

// A screen holding the strip and one more edit to move the focus to.
struct Host {
    // Owns the strip and the second edit through the layout, so destroying the Host at the end of
    // each test also destroys both.
    QWidget w;
    TFrame_Material *strip;
    // Only a focus target: moving the focus here makes the code edit lose it.
    QLineEdit *outro;

    Host()
    {
        auto *l = new QVBoxLayout(&w);
        strip = new TFrame_Material(&w);
        outro = new QLineEdit(&w);
        outro->setObjectName("frQtd");
        l->addWidget(strip);
        l->addWidget(outro);
    }
    // Focus changes produce focus-out events only in an active window, so the tests wait for
    // activation before relying on leaving the code edit to run a fetch.
    bool display()
    {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }
    // Types the code and leaves the edit for the next control.
    void informa(const QString &codigo)
    {
        // The focus goes into the edit first, so the later move to outro is a real exit from it.
        strip->frCodBarras->setFocus();
        strip->frCodBarras->setText(codigo);
        // Leaving the code edit is what the tests rely on to run the fetch and fill the rest of
        // the strip.
        outro->setFocus();
    }
};

// Does for a bare dialog what Host::display does for the strip's screen.
bool ativa(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Lets the layouts place the grid that a query has just shown.
void assenta()
{
    // Posted layout requests are delivered first and then handled, so visualRect and the header's
    // section positions give real geometry before the tests click on them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Reads the T04_Material column of every record, in table order, so a test can compare both the
// result set and its sort order.
QStringList materials(MemTable *t)
{
    QStringList nomes;
    // A table that never ran a query yields an empty list, which equals the expectation for a
    // filter with no results.
    if (!t->Active())
        return nomes;
    for (int i = 0; i < t->RecordCount(); ++i)
        nomes << t->valueAt(i, t->FindFieldIndex("T04_Material")).toString();
    return nomes;
}

} // namespace

class TestLookupsMaterial : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void stripFetch_data();
    void stripFetch();
    void stripNotFound_data();
    void stripNotFound();
    void stripEmptyOrHidden();
    void f3PickFillsStrip();
    void f3CloseKeepsStrip();

    void lookupFilter_data();
    void lookupFilter();
    void lookupPick_data();
    void lookupPick();
    void lookupEndsWithoutPick_data();
    void lookupEndsWithoutPick();
    void lookupSort();

private:
    // Built once for the whole class: the server, and the groups, suppliers and materials seeded
    // in initTestCase, are shared by every test.
    std::unique_ptr<AppFixture> fx;
};

void TestLookupsMaterial::initTestCase()
{
    fx = std::make_unique<AppFixture>();
    VERIFY_RUNNING(fx->server);
    movtest::registro(*fx, proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "FERRAGENS");
    // The entries below name supplier 1.
    movtest::registro(*fx, proto::FlagFornecedores, "T08_NumFornec", "T08_Fornecedor", "ACME");

    // 1: two entries, the later one dearer: balance 16, last cost 5, average 50 / 16.
    QCOMPARE(movtest::material(*fx, "PARAFUSO SEXTAVADO", 5, {"7891234567895", "A-01"}), 1);
    // The second argument reappears as vEstqMinino in stripFetch, 5 for material 1 and 2.5 for
    // material 2.
    QCOMPARE(movtest::material(*fx, "PORCA SEXTAVADA", 2.5, {"555", "B-02"}), 2);
    // Differs from the others only by the trailing true, and the tests expect this number and this
    // bar code to be refused as deactivated.
    QCOMPARE(movtest::material(*fx, "PARAFUSO VELHO", 1, {"7890000000001", "C-03", true}), 3);
    // The earlier entry is dated yesterday, so the 6 at 5.0 below is the last cost; 10 × 2.0 = 20
    // plus 6 × 5.0 = 30 gives the 50 of the average.
    movtest::entrada(*fx, 1, 10, 2.0, 1, proto::Date::today().addDays(-1));
    movtest::entrada(*fx, 1, 6, 5.0);
}

void TestLookupsMaterial::cleanupTestCase()
{
    fx.reset();
}

void TestLookupsMaterial::init()
{
    fx->clear();
    // The modal counters are zeroed by hand so each test counts only the dialogs it opens itself.
    fx->sink.modalBegins = fx->sink.modalEnds = 0;
    DM->vUsarCustoMedio = false;
    // With two decimal places the look-up grid shows the balance of 16 as "16,00".
    DM->vCasasDecQtd = 2;
    // The shared table is closed, so no record a previous test fetched is still current.
    DM->MemTable1->Close();
}

void TestLookupsMaterial::cleanup()
{
    // The runner set in f3PickFillsStrip captures that test's locals by reference, so it must not
    // outlive the test.
    TFormModal_Consultas1::setModalRunner(nullptr);
}

void TestLookupsMaterial::stripFetch_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("custoMedio");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("local");
    QTest::addColumn<double>("saldo");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("minimo");

    const QString parafuso = "PARAFUSO SEXTAVADO";
    const QString porca = "PORCA SEXTAVADA";
    QTest::newRow("número, último custo")
        << "1" << false << 1 << parafuso << "A-01" << 16.0 << 5.0 << 5.0;
    // 3.125 is 50 / 16, the average of the two entries; the last cost is 5.
    QTest::newRow("número, custo médio")
        << "1" << true << 1 << parafuso << "A-01" << 16.0 << 3.125 << 5.0;
    QTest::newRow("código de barras de 13 dígitos")
        << "7891234567895" << true << 1 << parafuso << "A-01" << 16.0 << 3.125 << 5.0;
    // A three-digit bar code resolves to material 2 just as a thirteen-digit one resolves to
    // material 1.
    QTest::newRow("código de barras curto")
        << "555" << false << 2 << porca << "B-02" << 0.0 << 0.0 << 2.5;
    // Material 2 has no entries, so its balance and value are 0 even in average-cost mode.
    QTest::newRow("sem entradas, custo médio")
        << "2" << true << 2 << porca << "B-02" << 0.0 << 0.0 << 2.5;
}

void TestLookupsMaterial::stripFetch()
{
    QFETCH(QString, codigo);
    QFETCH(bool, custoMedio);
    // Set before the fetch, because the strip reads the cost mode when it fills vValor.
    DM->vUsarCustoMedio = custoMedio;

    Host h;
    QVERIFY(h.display());
    h.informa(codigo);

    QVERIFY2(fx->sink.messages.isEmpty(), qPrintable(fx->texts().join('|')));
    TFrame_Material *s = h.strip;
    // A bar code is not replaced by the material number once the fetch succeeds.
    QCOMPARE(s->frCodBarras->text(), codigo); // kept as typed
    QTEST(s->frNumMaterial->value(), "numero");
    QTEST(s->frMaterial->text(), "nome");
    QTEST(s->frLocal->text(), "local");
    QTEST(s->vSaldo, "saldo");
    QTEST(s->vValor, "valor");
    QTEST(s->vEstqMinino, "minimo");
    // A successful fetch leaves the focus where the user moved it.
    QCOMPARE(QApplication::focusWidget(), h.outro);
}

void TestLookupsMaterial::stripNotFound_data()
{
    QTest::addColumn<QString>("codigo");

    QTest::newRow("número inexistente") << "999";
    QTest::newRow("desativado, pelo número") << "3";
    QTest::newRow("desativado, pelo código de barras") << "7890000000001";
    QTest::newRow("código de barras inexistente") << "7899999999999";
    // Zero is still sent as a query and refused like any other unknown code.
    QTest::newRow("zero, ainda consultado") << "0";
}

void TestLookupsMaterial::stripNotFound()
{
    QFETCH(QString, codigo);

    Host h;
    QVERIFY(h.display());
    TFrame_Material *s = h.strip;
    // Material 1 is fetched first, so the failure below has earlier values to clear.
    h.informa("1");
    QCOMPARE(s->frNumMaterial->value(), 1);

    h.informa(codigo);
    QCOMPARE(fx->texts(), QStringList{kInexistente});
    QCOMPARE(fx->sink.messages[0].type, TMsgDlgType::mtError);
    QVERIFY(s->frCodBarras->text().isEmpty());
    // The focus is put back on the emptied code so the user can type another.
    QCOMPARE(QApplication::focusWidget(), s->frCodBarras);
    // Nothing of the material shown before stays beside the emptied code.
    QVERIFY(s->frMaterial->text().isEmpty());
    QVERIFY(s->frLocal->text().isEmpty());
    QCOMPARE(s->frNumMaterial->value(), 0);
    QCOMPARE(s->vSaldo, 0.0);

    // Leaving the emptied code keeps it so, without asking the server again.
    h.outro->setFocus();
    // Exiting an empty code raises no second message.
    QCOMPARE(fx->sink.messages.size(), 1);
    QVERIFY(s->frMaterial->text().isEmpty());
    QVERIFY(s->frLocal->text().isEmpty());
    QCOMPARE(s->frNumMaterial->value(), 0);
    QCOMPARE(s->vSaldo, 0.0);
    QCOMPARE(s->vValor, 0.0);
    QCOMPARE(s->vEstqMinino, 0.0);
}

void TestLookupsMaterial::stripEmptyOrHidden()
{
    Host h;
    QVERIFY(h.display());
    TFrame_Material *s = h.strip;
    h.informa("1");
    // An empty code clears what material 1 had filled, without any message.
    h.informa("");
    QVERIFY(fx->sink.messages.isEmpty());
    QCOMPARE(s->frNumMaterial->value(), 0);
    QVERIFY(s->frMaterial->text().isEmpty());

    // A hidden screen does not fetch.
    h.w.hide();
    // The hidden window gets no focus events, so the exit handler is called directly; the zeros
    // come from the empty code fetched just before.
    s->frCodBarras->setText("1");
    s->frCodBarrasExit();
    QVERIFY(fx->sink.messages.isEmpty());
    QCOMPARE(s->frNumMaterial->value(), 0);
    QVERIFY(s->frMaterial->text().isEmpty());
}

void TestLookupsMaterial::f3PickFillsStrip()
{
    Host h;
    QVERIFY(h.display());
    TFrame_Material *s = h.strip;
    h.informa(""); // from here on everything is zero
    QCOMPARE(s->frNumMaterial->value(), 0);

    QString nome, titulo, rotulo, saldo;
    QStringList titulos, linhas;
    // The runner stands in for the dialog's modal run and drives it as a user would, so the test
    // must reset it in cleanup.
    TFormModal_Consultas1::setModalRunner([&](TFormModal_Consultas1 &d) {
        nome = d.objectName();
        titulo = d.windowTitle();
        rotulo = d.Label1->text();
        d.frFiltro->setText("PARAFUSO");
        d.BotaoFiltrar->click();
        // Only the active material matching PARAFUSO remains; PARAFUSO VELHO is filtered out.
        linhas = materials(d.MemTable1);
        QAbstractItemModel *m = d.DBGrid1->model();
        for (int c = 0; m && c < m->columnCount(); ++c)
            titulos << m->headerData(c, Qt::Horizontal).toString();
        // Column 2 is the "Saldo" column, per the header titles checked below.
        saldo = m ? m->index(0, 2).data().toString() : QString();
        // The OK click ends the dialog with the filtered record as the pick.
        d.BotaoOK->click();
    });
    s->frCodBarras->setFocus();
    QTest::keyClick(s->frCodBarras, Qt::Key_F3);

    QCOMPARE(nome, "FormT04_MATE_Consul");
    QCOMPARE(titulo, "Consulta Materiais");
    QCOMPARE(rotulo, "Informe o número/código de barras ou as iniciais do material");
    QCOMPARE(titulos, QStringList({"Número", "Cód. Barras", "Saldo", "Material"}));
    QCOMPARE(linhas, QStringList{"PARAFUSO SEXTAVADO"}); // the deactivated one is not offered
    QCOMPARE(saldo, "16,00");
    // The dialog is counted once as it begins and once as it ends, so it ran exactly one time.
    QCOMPARE(fx->sink.modalBegins, 1);
    QCOMPARE(fx->sink.modalEnds, 1);

    // The pick fills code, name and location; the rest follows the exit.
    QCOMPARE(s->frCodBarras->text(), "1");
    QCOMPARE(s->frMaterial->text(), "PARAFUSO SEXTAVADO");
    QCOMPARE(s->frLocal->text(), "A-01");
    // Until the exit runs, only code, name and location come from the pick; number and balance
    // still hold the zeros from the emptied code.
    QCOMPARE(s->frNumMaterial->value(), 0);
    QCOMPARE(s->vSaldo, 0.0);
    QCOMPARE(QApplication::focusWidget(), s->frCodBarras);

    h.outro->setFocus();
    // Leaving the code re-fetches material 1, giving the balance of 16 and the last cost of 5.
    QCOMPARE(s->frNumMaterial->value(), 1);
    QCOMPARE(s->vSaldo, 16.0);
    QCOMPARE(s->vValor, 5.0);
    QVERIFY(fx->sink.messages.isEmpty());
}

void TestLookupsMaterial::f3CloseKeepsStrip()
{
    Host h;
    QVERIFY(h.display());
    TFrame_Material *s = h.strip;
    h.informa("2");
    TFormModal_Consultas1::setModalRunner([](TFormModal_Consultas1 &d) {
        d.frFiltro->setText("PARAFUSO");
        d.BotaoFiltrar->click();
        // Closing after a query that found material 1 must not copy it into the strip.
        d.BotaoFechar->click();
    });
    s->frCodBarras->setFocus();
    QTest::keyClick(s->frCodBarras, Qt::Key_F3);
    // Material 2, fetched before F3, is still shown.
    QCOMPARE(s->frCodBarras->text(), "2");
    QCOMPARE(s->frMaterial->text(), "PORCA SEXTAVADA");
    QCOMPARE(s->frLocal->text(), "B-02");
}

void TestLookupsMaterial::lookupFilter_data()
{
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("esperado");

    QTest::newRow("iniciais, sem os desativados")
        << "PARAFUSO" << QStringList{"PARAFUSO SEXTAVADO"};
    QTest::newRow("iniciais de dois")
        << "P" << QStringList{"PARAFUSO SEXTAVADO", "PORCA SEXTAVADA"};
    QTest::newRow("número") << "2" << QStringList{"PORCA SEXTAVADA"};
    QTest::newRow("código de barras") << "7891234567895" << QStringList{"PARAFUSO SEXTAVADO"};
    // Only the deactivated material has this name, so the filter finds nothing.
    QTest::newRow("só o desativado") << "PARAFUSO VELHO" << QStringList{};
    QTest::newRow("nada") << "XYZ" << QStringList{};
}

void TestLookupsMaterial::lookupFilter()
{
    QFETCH(QString, filtro);
    QFETCH(QStringList, esperado);

    TFormT04_MATE_Consul d;
    QVERIFY(ativa(d));
    QCOMPARE(QApplication::focusWidget(), d.frFiltro);

    // A blank filter is refused and nothing is read.
    d.frFiltro->setText("   ");
    // A filter of spaces counts as blank.
    d.BotaoFiltrar->click();
    QCOMPARE(fx->texts(), QStringList{"O filtro precisa ser informado."});
    QCOMPARE(fx->sink.messages[0].type, TMsgDlgType::mtError);
    QVERIFY(!d.MemTable1->Active());
    // The grid stays hidden because no query ran.
    QVERIFY(d.DBGrid1->isHidden());
    QCOMPARE(QApplication::focusWidget(), d.frFiltro);
    // Clears the refusal, so the empty-message check below covers only the real search.
    fx->clear();

    // Enter moves from the filter to its button, and Enter there runs the search.
    d.frFiltro->setText(filtro);
    // The first Enter only moves the focus; the search runs on the second.
    QTest::keyClick(d.frFiltro, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), d.BotaoFiltrar);
    QTest::keyClick(d.BotaoFiltrar, Qt::Key_Return);

    QVERIFY(fx->sink.messages.isEmpty());
    QCOMPARE(materials(d.MemTable1), esperado);
    const bool achou = !esperado.isEmpty();
    // With results the grid and OK are shown and the empty-result label is hidden; with none it is
    // the other way round.
    QCOMPARE(d.DBGrid1->isVisible(), achou);
    QCOMPARE(d.BotaoOK->isVisible(), achou);
    QCOMPARE(d.LblPesq->isVisible(), !achou);
    // With results the focus goes to the grid; with none it stays in the filter for another try.
    QCOMPARE(QApplication::focusWidget(), achou ? static_cast<QWidget *>(d.DBGrid1) : d.frFiltro);
    // The label's text is checked even in rows where it is hidden.
    QCOMPARE(d.LblPesq->text(), "Não existem registros que atendam ao filtro solicitado.");
}

void TestLookupsMaterial::lookupPick_data()
{
    QTest::addColumn<QString>("como");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("BotaoOK") << "ok"
                             << "PORCA SEXTAVADA";
    QTest::newRow("Enter na grade") << "enter"
                                    << "PORCA SEXTAVADA";
    QTest::newRow("duplo clique na primeira linha") << "duplo"
                                                    << "PARAFUSO SEXTAVADO";
    // The cursor moved past the last record still ends the dialog on that last record.
    QTest::newRow("cursor depois da última linha") << "fim"
                                                   << "PORCA SEXTAVADA";
    // Closing the window directly keeps the table active with its current record, unlike
    // BotaoFechar and Esc in lookupEndsWithoutPick.
    QTest::newRow("janela fechada de outro modo") << "fechar"
                                                  << "PORCA SEXTAVADA";
}

void TestLookupsMaterial::lookupPick()
{
    QFETCH(QString, como);

    TFormT04_MATE_Consul d;
    QVERIFY(ativa(d));
    d.frFiltro->setText("P");
    d.BotaoFiltrar->click();
    QCOMPARE(d.MemTable1->RecordCount(), 2);
    // Filter "P" lists PARAFUSO SEXTAVADO then PORCA SEXTAVADA, so record 2 is PORCA SEXTAVADA,
    // the pick expected wherever the cursor stays put.
    d.MemTable1->setRecNo(2);

    if (como == "ok") {
        d.BotaoOK->click();
    } else if (como == "enter") {
        QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    } else if (como == "duplo") {
        assenta();
        // Cell (0, 3) is the Material column of the first row, so a double click there picks
        // PARAFUSO SEXTAVADO instead of the current record.
        const QRect r = d.DBGrid1->visualRect(d.DBGrid1->model()->index(0, 3));
        // A double click arrives after the press and release of its first click.
        QTest::mouseClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d.DBGrid1->viewport(), Qt::LeftButton, {}, r.center());
    } else if (como == "fim") {
        // Steps past the last of the two records, setting Eof.
        d.MemTable1->Next();
        QVERIFY(d.MemTable1->Eof());
        d.BotaoOK->click();
    } else {
        d.close();
    }

    QVERIFY(!d.isVisible());
    // Every way of ending here leaves a current record for the caller to read.
    QVERIFY(!d.MemTable1->Eof());
    QTEST(d.MemTable1->FieldByName("T04_Material").AsString(), "esperado");
    QCOMPARE(fx->sink.modalEnds, 1);
}

void TestLookupsMaterial::lookupEndsWithoutPick_data()
{
    QTest::addColumn<bool>("consulta");
    QTest::addColumn<bool>("esc");

    QTest::newRow("BotaoFechar") << true << false;
    QTest::newRow("Esc") << true << true;
    // With no query at all, BotaoFechar still ends the dialog and leaves the table inactive.
    QTest::newRow("sem consulta, BotaoFechar") << false << false;
    // With a filter that finds nothing the focus stays in frFiltro, so Esc is sent to that edit.
    QTest::newRow("filtro sem resultado, Esc") << false << true;
}

void TestLookupsMaterial::lookupEndsWithoutPick()
{
    QFETCH(bool, consulta);
    QFETCH(bool, esc);

    TFormT04_MATE_Consul d;
    QVERIFY(ativa(d));
    if (consulta) {
        d.frFiltro->setText("P");
        d.BotaoFiltrar->click();
        QCOMPARE(d.MemTable1->RecordCount(), 2);
    } else if (esc) {
        d.frFiltro->setText("XYZ");
        d.BotaoFiltrar->click();
    }
    // Esc goes to whichever widget holds the focus: the grid after results, the filter after none.
    if (esc)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        d.BotaoFechar->click();

    QVERIFY(!d.isVisible());
    // Unlike closing the window directly, both ways leave no active table and no record to read.
    QVERIFY(!d.MemTable1->Active());
    QVERIFY(d.MemTable1->Eof());
    QCOMPARE(fx->sink.modalEnds, 1);
}

void TestLookupsMaterial::lookupSort()
{
    TFormT04_MATE_Consul d;
    QVERIFY(ativa(d));
    // Before any query a click does nothing.
    d.DBGrid1TitleClick(3);
    // No direction is recorded while there is nothing to sort.
    QVERIFY(d.vDirecaoIndice.isEmpty());

    d.frFiltro->setText("P");
    d.BotaoFiltrar->click();
    assenta();
    QHeaderView *header = d.DBGrid1->horizontalHeader();
    // Clicks the middle of a header section, in the header viewport's coordinates.
    auto clica = [&](int coluna) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(coluna) + header->sectionSize(coluna) / 2,
                   header->height() / 2));
    };
    // The direction alternates per dialog, whichever column is clicked.
    clica(3);
    // The first click sorts descending by material: PORCA before PARAFUSO.
    QCOMPARE(d.vDirecaoIndice, "DESC");
    QCOMPARE(materials(d.MemTable1), QStringList({"PORCA SEXTAVADA", "PARAFUSO SEXTAVADO"}));
    // After a sort the cursor goes back to the first record.
    QCOMPARE(d.MemTable1->RecNo(), 1);
    // On a different column the direction still flips from the previous click, here to ascending
    // by number: 1 then 2.
    clica(0);
    QCOMPARE(d.vDirecaoIndice, "");
    QCOMPARE(materials(d.MemTable1), QStringList({"PARAFUSO SEXTAVADO", "PORCA SEXTAVADA"}));
    // Clicking the same column again flips it back to descending, material 2 first.
    clica(0);
    QCOMPARE(d.vDirecaoIndice, "DESC");
    QCOMPARE(materials(d.MemTable1), QStringList({"PORCA SEXTAVADA", "PARAFUSO SEXTAVADO"}));
}

KTEST_MAIN(TestLookupsMaterial)
#include "tst_lookups_material.moc"
