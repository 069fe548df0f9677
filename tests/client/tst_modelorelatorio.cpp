// The report screens against a real server: the list reports of the four simple registers
// (preview, print to a PDF file without a printer, the "not found" message), the preview
// window's placement, and a screen with a period and a look-up combo (defaults, the period
// checks before any query, the optional filter, the refresh button, titles per preview).
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include "client/reportengine/reportpreview.h"
#include "client/templates/reportregisterlists.h"
#include "client/templates/tframe_material.h"
#include "tests/client/tst_apphelpers.h"
#include "tests/client/tst_readback.h"
#include "tests/common/testmain.h"

#include <memory>

using namespace report;

namespace {

using readback::run;

// The groups register, through the shared screen, filtered by the group combo.
ReportDefinition definicaoTeste(const QString &obrigatorio = QString())
{
    // The report is defined in code rather than taken from a registered class. The empty lookup
    // message makes the group choice optional. Passing a message makes the choice required, and
    // that message is shown when no group is chosen (requiredChoice). The title ends in "de "
    // because the period dates are appended to it, as in "Relação de Teste de 01/03/2026 a
    // 31/03/2026".
    ReportDefinition d;
    d.className = QStringLiteral("TFormTeste_Relat1");
    d.caption = QStringLiteral("Relação de Teste");
    d.title = QStringLiteral("Relação de Teste de ");
    // The default period starts the dates at today minus 30 days and ends them at today.
    d.period = Period::Last30Days;
    d.lookups << LookupDef{LookupList::Group, QStringLiteral(" Informe o grupo (opcional) "),
                           obrigatorio, false};
    // The SQL pieces are joined in order. The lookup piece adds " and T06_NumGrupo = <key>\r" only
    // when a group is chosen, and nothing otherwise.
    d.sql << textSql(QStringLiteral("Select T06_NumGrupo, T06_Grupo\r From T06_GRUPOS\r"
                                    " Where T06_Desativado = 0\r"))
          << sqlLookup(LookupList::Group, QStringLiteral(" and T06_NumGrupo = "))
          << textSql(QStringLiteral(" Order by T06_Grupo"));
    // This text is shown as an error when the query returns no rows.
    d.notFoundText = QStringLiteral("Grupos não encontrados.");
    d.layout.detail.items << field(QStringLiteral("T06_Grupo"), 0, 30);
    // The summary prints the label followed by the row count, for example "Total de registros: 2".
    d.layout.summary.items << label(QStringLiteral("Total de registros:"), 0) << count(20, 5);
    return d;
}

} // namespace

// The report hooks are replaced for the whole run. No printer is reported. Previews are recorded
// in the three lists instead of being shown. Tests that need a file name set the file hook. m_alfa
// and m_beta keep the server keys of the active groups ALFA and BETA.
class TestModeloRelatorio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void registerListPreview_data();
    void registerListPreview();
    void allDeactivatedShowsNotFound();
    void printWithoutPrinterWritesPdfAndCloses();
    void previewTakesTheMainWindowsPlace();
    void periodScreenDefaultsAndFilter();
    void periodChecksSendNoQuery_data();
    void periodChecksSendNoQuery();
    void requiredChoice();
    void materialStripFilter();
    void titlesFollowThePeriod();

private:
    int grava(int flag, const QString &key, const QString &name, const QString &flagCol,
              const QString &value, bool desativado, const QMap<QString, QString> &extra = {});
    void setConfig(bool telaParcial, int margem);

    std::unique_ptr<AppFixture> m_app;
    QList<ReportPreviewWindow *> m_previews;
    QStringList m_previewTexts;
    QStringList m_previewTitles;
    int m_alfa = 0;
    int m_beta = 0;
};

// Builds a one-row dataset with key 0, the name, the deactivated flag and any extra string
// columns, and sends it to the server's save event. It returns the key given in "Resposta". An
// answer that is not a number turns into 0, which the callers' "> 0" checks catch.
int TestModeloRelatorio::grava(int flag, const QString &key, const QString &name,
                               const QString &flagCol, const QString &value, bool desativado,
                               const QMap<QString, QString> &extra)
{
    proto::Dataset ds;
    ds.tableName = "MemTable";
    ds.addField(key.toStdString(), proto::FieldType::Integer);
    ds.addField(name.toStdString(), proto::FieldType::String, 40);
    ds.addField(flagCol.toStdString(), proto::FieldType::Boolean);
    // The values follow the order the fields were added. The extra columns are appended in the
    // same map order in the loop below, so every value stays under its own field.
    std::vector<proto::Value> row{0, value.toStdString(), desativado};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        ds.addField(it.key().toStdString(), proto::FieldType::String, 40);
        row.push_back(it.value().toStdString());
    }
    ds.rows.push_back(row);
    const proto::Params out = m_app->server.call(
        proto::GroupGeral, proto::EvGrava,
        {{"Flag", flag}, {"Tabela", proto::toJson(ds)}, {"Usuario", "1"}, {"Rotina", "teste"}});
    return QString::fromStdString(out.at("Resposta").toString()).toInt();
}

// Edits the single configuration row. telaParcial decides where the preview window is placed, and
// margem is the top margin the PDF check measures in millimetres.
void TestModeloRelatorio::setConfig(bool telaParcial, int margem)
{
    MemTable *c = DM->MemConfig;
    c->Edit();
    c->FieldByName(QStringLiteral("T03_RelTelaParcial")).setAsBoolean(telaParcial);
    c->FieldByName(QStringLiteral("T03_MargemSup")).setAsInteger(margem);
    c->Post();
}

void TestModeloRelatorio::initTestCase()
{
    m_app = std::make_unique<AppFixture>();
    VERIFY_RUNNING(m_app->server);
    // The client name and the header text must appear on every report page, as registerListPreview
    // checks.
    DM->vCliente = QStringLiteral("Empresa Teste");
    DM->vCabecalho = QStringLiteral("Kelvadro 1.2.2");
    // The configuration row as the main window would have read it after the login.
    MemTable *c = DM->MemConfig;
    c->AddField(QStringLiteral("T03_Rodape"), FieldType::String, 60);
    c->AddField(QStringLiteral("T03_MargemSup"), FieldType::Integer);
    c->AddField(QStringLiteral("T03_RelTelaParcial"), FieldType::Boolean);
    c->Open();
    c->Append();
    c->FieldByName(QStringLiteral("T03_Rodape")).setAsString(QStringLiteral("Rodapé da empresa"));
    c->Post();
    setConfig(false, 12);

    // GAMA is written deactivated, so it must be missing from group lists and combos. The only
    // cost centre is deactivated, so the cost-centre report finds nothing.
    m_alfa = grava(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "ALFA", false);
    m_beta = grava(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "BETA", false);
    QVERIFY(m_alfa > 0 && m_beta > 0);
    QVERIFY(grava(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "GAMA", true) >
            0);
    QVERIFY(grava(proto::FlagCentrosCusto, "T07_NumCC", "T07_CentroCusto", "T07_Desativado",
                  "INATIVO", true) > 0);
    QVERIFY(grava(proto::FlagFornecedores, "T08_NumFornec", "T08_Fornecedor", "T08_Desativado",
                  "FORNECEDOR UM", false,
                  {{"T08_Contato", "JOSE"},
                   {"T08_Telefone1", "3333-4444"},
                   {"T08_Email", "compras@um.com.br"}}) > 0);
    QVERIFY(grava(proto::FlagFornecedores, "T08_NumFornec", "T08_Fornecedor", "T08_Desativado",
                  "FORNECEDOR INATIVO", true) > 0);
    for (const char *n : {"MARIA", "JOAO"})
        QVERIFY(grava(proto::FlagFuncionarios, "T22_NumFunc", "T22_Funcionario", "T22_Desativado",
                      n, false) > 0);

    // With no printer reported, printing asks the file hook for a PDF path instead.
    TModeloRelatorio::hooks().hasPrinter = [] { return false; };
    // Each preview is recorded with its first page's text and its window title.
    TModeloRelatorio::hooks().preview = [this](ReportPreviewWindow *w) {
        m_previews << w;
        m_previewTexts << w->document().pageText(0);
        m_previewTitles << w->windowTitle();
    };
}

void TestModeloRelatorio::cleanupTestCase()
{
    // Restores the default hooks, so none of them keeps a pointer to this test object after it is
    // gone.
    TModeloRelatorio::hooks() = {};
    m_app.reset();
}

void TestModeloRelatorio::init()
{
    // Resets the messages and the modal counters, so each test can count exactly one begin and one
    // end.
    m_app->clear();
    m_app->sink.modalBegins = 0;
    m_app->sink.modalEnds = 0;
    m_previews.clear();
    m_previewTexts.clear();
    m_previewTitles.clear();
    setConfig(false, 12);
    // Some tests install file hooks that capture their own locals by reference. Clearing the hook
    // keeps a later test from calling one whose locals no longer exist.
    TModeloRelatorio::hooks().file = nullptr;
}

// Each row gives the class to create, the window caption, the report title, and the texts the
// first page must and must not hold. Deactivated rows are the absent ones.
void TestModeloRelatorio::registerListPreview_data()
{
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("groups") << "TFormT06_GRUP_Relat1"
                            << "Relatório dos Grupos"
                            << "Relação dos Grupos"
                            << QStringList{"Nome do Grupo", "ALFA", "BETA", "Total de registros: 2"}
                            << QStringList{"GAMA"};
    QTest::newRow("suppliers") << "TFormT08_FORN_Relat1"
                               << "Relatório dos Fornecedores"
                               << "Relação dos Fornecedores (resumido)"
                               << QStringList{"Nome do Fornecedor                      Contato     "
                                              "         Telefone / Email",
                                              "FORNECEDOR UM JOSE 3333-4444", "compras@um.com.br",
                                              "Total de registros: 1"}
                               << QStringList{"INATIVO"};
    QTest::newRow("employees") << "TFormT22_FUNC_Relat1"
                               << "Relação dos Funcionários"
                               << "Relação dos Funcionários"
                               << QStringList{"Nome do Funcionário", "JOAO", "MARIA",
                                              "Total de registros: 2"}
                               << QStringList{};
}

void TestModeloRelatorio::registerListPreview()
{
    QFETCH(QString, classe);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    // Creates the screen from its class name. Its objectName is that name without the first
    // letter, so TFormT06_GRUP_Relat1 becomes FormT06_GRUP_Relat1.
    std::unique_ptr<TModeloRelatorio> screen(createReport(classe));
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), classe.mid(1));
    QCOMPARE(screen->windowTitle(), caption);
    screen->show();
    // Showing the screen opens one modal session, and closing it with Esc must end exactly one.
    QCOMPARE(m_app->sink.modalBegins, 1);
    screen->BotaoVisualiza->click();
    QVERIFY2(m_app->sink.messages.isEmpty(), qPrintable(m_app->texts().join('|')));
    QCOMPARE(m_previewTexts.size(), 1);
    QCOMPARE(m_previewTitles[0], title);
    const QString text = m_previewTexts[0];
    QVERIFY2(text.contains(title) && text.contains(QStringLiteral("Empresa Teste")) &&
                 text.contains(QStringLiteral("Kelvadro 1.2.2")) &&
                 text.contains(QStringLiteral("Rodapé da empresa")),
             qPrintable(text));
    for (const QString &p : present)
        QVERIFY2(text.contains(p), qPrintable(p + QStringLiteral("\n") + text));
    for (const QString &a : absent)
        QVERIFY2(!text.contains(a), qPrintable(a));
    QCOMPARE(screen->printJobName, title);
    // A preview leaves the screen open; Esc closes it and clears the table's order.
    QVERIFY(screen->isVisible());
    // Sets an order on the report table before Esc, so the check below can see that closing the
    // screen clears it.
    DM->RelMemTable->setIndexFieldNames(DM->RelMemTable->fieldDefs().at(1).name);
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    QVERIFY(!screen->isVisible());
    QCOMPARE(m_app->sink.modalEnds, 1);
    QVERIFY(DM->RelMemTable->IndexFieldNames().isEmpty());
}

void TestModeloRelatorio::allDeactivatedShowsNotFound()
{
    // The process id keeps the file name from clashing with other runs. The file must never be
    // created.
    const QString xlsx = QDir::temp().filePath(
        QStringLiteral("kelvadro_cc_%1.xlsx").arg(QCoreApplication::applicationPid()));
    int dialogs = 0;
    TModeloRelatorio::hooks().file = [&](const QString &, const QString &) {
        ++dialogs;
        return xlsx;
    };
    std::unique_ptr<TModeloRelatorio> screen(createReport(QStringLiteral("TFormT07_CENC_Relat1")));
    screen->show();
    // Each of the three outputs runs the query first. With no active cost centre, each one only
    // shows the error, keeps the screen open and puts the focus on Visualiza. No dialog opens and
    // no cursor override is left behind.
    for (QPushButton *b : {screen->BotaoVisualiza, screen->BotaoImprime, screen->BotaoExcel}) {
        m_app->clear();
        b->click();
        QCOMPARE(m_app->texts(), QStringList{QStringLiteral("Centros de custo não encontrados.")});
        QCOMPARE(m_app->sink.messages[0].type, TMsgDlgType::mtError);
        QCOMPARE(screen->focusWidget(), screen->BotaoVisualiza);
        QVERIFY(screen->isVisible());
    }
    QVERIFY(m_previews.isEmpty());
    QCOMPARE(dialogs, 0);
    QVERIFY(!QFile::exists(xlsx));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// With no printer, Imprime asks the file hook for a path, using the dialog title and the filter
// "*.pdf". It writes the PDF there and closes the screen. The file is then checked with the
// external pdfinfo and pdftotext tools.
void TestModeloRelatorio::printWithoutPrinterWritesPdfAndCloses()
{
    setConfig(false, 30);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grupos.pdf"));
    QStringList asked;
    TModeloRelatorio::hooks().file = [&](const QString &titulo, const QString &filtro) {
        asked << titulo + QLatin1Char('|') + filtro;
        return pdf;
    };
    TFormT06_GRUP_Relat1 screen;
    screen.show();
    screen.BotaoImprime->click();
    QCOMPARE(asked, QStringList{QStringLiteral("Imprimir em arquivo PDF|*.pdf")});
    QVERIFY(!screen.isVisible());
    QVERIFY2(run(QStringLiteral("pdfinfo"), {pdf})
                 .contains(QRegularExpression(QStringLiteral("Title:\\s+Relação dos Grupos\n"))),
             qPrintable(run(QStringLiteral("pdfinfo"), {pdf})));
    const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
    for (const char *s : {"Relação dos Grupos", "Empresa Teste", "ALFA", "BETA",
                          "Total de registros:", "Rodapé da empresa"})
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    // The configured top margin of 30 mm puts the first header line about 31 mm down.
    const QString bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, "-"});
    const auto m =
        QRegularExpression(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>Empresa</word>")).match(bbox);
    QVERIFY(m.hasMatch());
    // pdftotext's coordinates are in points, so yMin is multiplied by 25.4/72 to get millimetres.
    // For example, 90 points is 31.75 mm, inside the accepted range for the 30 mm margin.
    const double mm = m.captured(1).toDouble() * 25.4 / 72.0;
    QVERIFY2(mm > 30.5 && mm < 34, qPrintable(QString::number(mm)));
}

void TestModeloRelatorio::previewTakesTheMainWindowsPlace()
{
    // The widget named Form000 is the window whose geometry a partial-screen preview takes over.
    QWidget main;
    main.setObjectName(QStringLiteral("Form000"));
    main.setGeometry(40, 50, 700, 500);
    main.show();
    for (bool parcial : {true, false}) {
        setConfig(parcial, 12);
        m_previews.clear();
        QRect geometry;
        Qt::WindowStates state;
        // Temporarily records the geometry and state instead of the page text. These locals are
        // captured by reference, which is why the recording hook is put back at the end.
        TModeloRelatorio::hooks().preview = [&](ReportPreviewWindow *w) {
            m_previews << w;
            geometry = w->geometry();
            state = w->windowState();
        };
        TFormT06_GRUP_Relat1 screen;
        screen.show();
        screen.BotaoVisualiza->click();
        QCOMPARE(m_previews.size(), 1);
        // With the partial-screen setting the preview copies the main window's geometry and is not
        // maximized. Otherwise it opens maximized.
        if (parcial) {
            QVERIFY(!(state & Qt::WindowMaximized));
            QCOMPARE(geometry, main.geometry());
        } else {
            QVERIFY(state & Qt::WindowMaximized);
        }
    }
    TModeloRelatorio::hooks().preview = [this](ReportPreviewWindow *w) {
        m_previews << w;
        m_previewTexts << w->document().pageText(0);
        m_previewTitles << w->windowTitle();
    };
}

void TestModeloRelatorio::periodScreenDefaultsAndFilter()
{
    // Closes both cached group lists, so the check below shows that showing the screen loaded the
    // one the combo uses.
    DM->MemGrupo_Inc->Close();
    DM->MemGrupo_Alt->Close();
    ReportScreen screen(definicaoTeste());
    screen.show();
    const QDate today = QDate::currentDate();
    QCOMPARE(screen.frData1->date(), today.addDays(-30));
    QCOMPARE(screen.frData2->date(), today);
    QCOMPARE(screen.focusWidget(), screen.frData1);
    // The closed cached list was loaded on show; the combo starts with no choice.
    QComboBox *combo = screen.lookup(LookupList::Group);
    QCOMPARE(combo->objectName(), QStringLiteral("frLookupGrupo"));
    QCOMPARE(screen.refreshButton(LookupList::Group)->toolTip(),
             QStringLiteral("Reler lista de grupos"));
    QVERIFY(DM->MemGrupo_Inc->Active());
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The blank first item means no choice. GAMA is missing because it is deactivated.
    QCOMPARE(items, (QStringList{QString(), "ALFA", "BETA"}));
    QVERIFY(combo->currentText().isEmpty());

    // No choice: no condition, every active group.
    QVERIFY(!screen.textSqlPiece().contains(QStringLiteral("T06_NumGrupo =")));
    screen.BotaoVisualiza->click();
    QVERIFY2(m_previewTexts.value(0).contains(QStringLiteral("ALFA")) &&
                 m_previewTexts.value(0).contains(QStringLiteral("BETA")),
             qPrintable(m_app->texts().join('|')));

    // A choice adds its key.
    combo->setCurrentIndex(combo->findText(QStringLiteral("BETA")));
    QVERIFY(screen.textSqlPiece().contains(QStringLiteral(" and T06_NumGrupo = %1\r").arg(m_beta)));
    screen.BotaoVisualiza->click();
    QCOMPARE(m_previewTexts.size(), 2);
    QVERIFY(m_previewTexts[1].contains(QStringLiteral("BETA")));
    QVERIFY(!m_previewTexts[1].contains(QStringLiteral("ALFA")));
    QVERIFY(m_previewTexts[1].contains(QStringLiteral("Total de registros: 1")));

    // The refresh button reloads the list and keeps the choice.
    QVERIFY(grava(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "DELTA",
                  false) > 0);
    QCOMPARE(combo->findText(QStringLiteral("DELTA")), -1);
    screen.refreshButton(LookupList::Group)->click();
    // DELTA appears only after the refresh button, and the choice of BETA survives the reload.
    QVERIFY(combo->findText(QStringLiteral("DELTA")) > 0);
    QCOMPARE(combo->currentText(), QStringLiteral("BETA"));
    QVERIFY(m_app->sink.messages.isEmpty());
}

void TestModeloRelatorio::periodChecksSendNoQuery_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("message");
    // Data rows: an end one day before the start, and a span of 370 days. Each must be refused
    // with its message by all three buttons.
    QTest::newRow("end before start")
        << -1 << "A data final tem que ser igual ou posterior à inicial.";
    QTest::newRow("more than 369 days")
        << 370 << "O intervalo entre as datas não pode ser superior a 1 ano.";
}

void TestModeloRelatorio::periodChecksSendNoQuery()
{
    QFETCH(int, days);
    QFETCH(QString, message);
    ReportScreen screen(definicaoTeste());
    screen.show();
    // A marker structure: a query would replace it.
    DM->RelMemTable->ClearFields();
    DM->RelMemTable->AddField(QStringLiteral("Marca"), FieldType::Integer);
    DM->RelMemTable->Open();
    // The dates are fixed so the span depends only on the days column.
    screen.frData1->setDate(QDate(2026, 1, 10));
    screen.frData2->setDate(QDate(2026, 1, 10).addDays(days));
    for (QPushButton *b : {screen.BotaoVisualiza, screen.BotaoImprime, screen.BotaoExcel}) {
        m_app->clear();
        b->click();
        QCOMPARE(m_app->texts(), QStringList{message});
    }
    // The marker field is still there, so none of the buttons ran a query.
    QVERIFY(DM->RelMemTable->FindFieldIndex(QStringLiteral("Marca")) >= 0);
    QVERIFY(m_previews.isEmpty());
    QVERIFY(screen.isVisible());
}

void TestModeloRelatorio::requiredChoice()
{
    ReportScreen screen(definicaoTeste(QStringLiteral("É necessário informar o grupo desejado.")));
    screen.show();
    screen.BotaoVisualiza->click();
    QCOMPARE(m_app->texts(),
             QStringList{QStringLiteral("É necessário informar o grupo desejado.")});
    // With the choice missing, the focus goes to the first date, not to the combo.
    QCOMPARE(screen.focusWidget(), screen.frData1);
    QVERIFY(m_previews.isEmpty());
    m_app->clear();
    QComboBox *combo = screen.lookup(LookupList::Group);
    combo->setCurrentIndex(combo->findText(QStringLiteral("ALFA")));
    screen.BotaoVisualiza->click();
    QVERIFY(m_app->texts().isEmpty());
    QCOMPARE(m_previews.size(), 1);
}

void TestModeloRelatorio::materialStripFilter()
{
    ReportDefinition d = definicaoTeste();
    d.materialBox = QStringLiteral(" No. Material ou Cód. de Barras (opcional) ");
    d.focusOnMaterial = true;
    // The material condition is inserted at index 2, after the group lookup piece and before
    // "Order by".
    d.sql.insert(2, sqlMaterial(QStringLiteral(" and 77 = ")));
    ReportScreen screen(d);
    screen.show();
    QVERIFY(screen.Frame_Material1);
    QCOMPARE(screen.Frame_Material1->GroupBox6->title(), d.materialBox);
    // Blank code field: no condition, whatever number the strip last held.
    screen.Frame_Material1->frNumMaterial->setValue(77);
    screen.Frame_Material1->frCodBarras->setText(QStringLiteral("   "));
    QVERIFY(!screen.textSqlPiece().contains(QStringLiteral("77 =")));
    // A code typed: the number its look-up found.
    screen.Frame_Material1->frCodBarras->setText(QStringLiteral("7891234567890"));
    QVERIFY(screen.textSqlPiece().contains(QStringLiteral(" and 77 = 77\r")));
    // Run, a code typed and never left is looked up first: one the server does not know runs
    // no report, whatever number the strip held, and the focus goes back to the code.
    const int antes = m_previews.size();
    screen.BotaoVisualiza->click();
    QCOMPARE(m_previews.size(), antes);
    QCOMPARE(m_app->texts(),
             QStringList{
                 QStringLiteral("Código de barras/número do material inexistente ou desativado.")});
    QVERIFY(screen.Frame_Material1->frCodBarras->text().isEmpty());
    QCOMPARE(screen.focusWidget(), screen.Frame_Material1->frCodBarras);
}

// The title is the definition's title followed by both dates as dd/MM/yyyy. It is rebuilt on every
// run, as the print job name and each preview's window title show. A period of one day is
// accepted.
void TestModeloRelatorio::titlesFollowThePeriod()
{
    ReportScreen screen(definicaoTeste());
    screen.show();
    screen.frData1->setDate(QDate(2026, 3, 1));
    screen.frData2->setDate(QDate(2026, 3, 31));
    screen.BotaoVisualiza->click();
    QCOMPARE(screen.printJobName, QStringLiteral("Relação de Teste de 01/03/2026 a 31/03/2026"));
    screen.frData1->setDate(QDate(2026, 3, 1));
    screen.frData2->setDate(QDate(2026, 3, 1));
    screen.BotaoVisualiza->click();
    QCOMPARE(m_previewTitles, (QStringList{"Relação de Teste de 01/03/2026 a 31/03/2026",
                                           "Relação de Teste de 01/03/2026 a 01/03/2026"}));
    // The new title must also be printed on the page, not only used as the window title.
    QVERIFY(m_previewTexts[1].contains(m_previewTitles[1]));
    QCOMPARE(screen.printJobName, m_previewTitles[1]);
}

KTEST_MAIN(TestModeloRelatorio)
#include "tst_modelorelatorio.moc"
