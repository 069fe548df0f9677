// The document list reports against the real server program over the reports' stock history:
// one printed list per family read back from its PDF (titles, group captions and footers,
// totals), the optional filters and the return check box, the period checks, the "not
// found" message, and the spreadsheet export of every list read back.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QtTest>

#include "client/reportengine/reportpreview.h"
#include "client/reportengine/reportrender.h"
#include "client/reports/entrylists.h"
#include "client/reports/exitlists.h"
#include "client/reports/losslists.h"
#include "client/reports/orderlists.h"
#include "client/reports/tmenurelatorios1.h"
#include "client/templates/reportscreen.h"
#include "client/templates/tframe_material.h"
#include "tests/client/tst_datahelpers.h"
#include "tests/client/tst_readback.h"
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include "tests/server/reportsql_fixture.h"

#include <functional>
#include <memory>

using namespace report;

namespace {

using readback::run;

// Runs of blanks as one: the printed columns stand wherever the layout puts them.
QString plain(const QString &text)
{
    // Works on a copy because replace changes its string. Only spaces and tabs are collapsed, and
    // newlines are kept: "Total   Geral:\t32,45" becomes "Total Geral: 32,45".
    return QString(text).replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" "));
}

QString seis(std::int64_t n)
{
    // Pads to six digits with zeros, so 42 gives "000042", as in captions like "MARTELO (000042)".
    // A longer number is not cut.
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Picks the combo's row whose text is `nome`.
void escolhe(ReportScreen &s, LookupList lista, const QString &nome)
{
    QComboBox *c = s.lookup(lista);
    // If nome is not in the combo, findText gives -1, and setCurrentIndex(-1) leaves no row chosen
    // instead of failing.
    c->setCurrentIndex(c->findText(nome));
}

// The strip as after the user typed a material number and left the field.
void material(ReportScreen &s, std::int64_t numero)
{
    // Both the barcode text and the number spin box are set, with the number cast to int.
    s.Frame_Material1->frCodBarras->setText(QString::number(numero));
    s.Frame_Material1->frNumMaterial->setValue(int(numero));
}

} // namespace

class TestListReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void printedListReadsBack_data();
    void printedListReadsBack();
    void filtersAndReturns_data();
    void filtersAndReturns();
    void periodChecks_data();
    void periodChecks();
    void headerLabelSize_data();
    void headerLabelSize();
    void nothingFoundWritesNoFile();
    void exportReadsBack();
    void everyListExportsItsCells_data();
    void everyListExportsItsCells();

private:
    // A screen on the fixture's month, shown as its opener shows it.
    std::unique_ptr<ReportScreen> tela(ReportDefinition (*definition)());
    // Clears earlier captures and clicks Visualiza. It returns the first captured preview text, or
    // an empty string if no preview was produced.
    QString preview(ReportScreen &s);

    // The database that f fills, whose file the server process is started on.
    TestServer m_ts;
    reportsql::ReportFixture f;
    // Destroyed in cleanupTestCase after the data modules and the sink.
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedSink> m_sink;
    std::unique_ptr<DataModules> m_dm;
    // The full text of each preview, one entry per preview, appended by the preview hook.
    QStringList m_previas;
};

void TestListReports::initTestCase()
{
    try {
        // The data must be built before the server starts on the database file; a build error
        // fails the whole class.
        f.build(m_ts);
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    m_server = std::make_unique<ServerProcess>(QString::fromStdString(m_ts.dbPath()));
    VERIFY_RUNNING(*m_server);
    m_folder = std::make_unique<TempProgramFolder>();
    // The program folder is pointed at the port of the running server before the data modules are
    // created.
    m_folder->pointAt(m_server->port());
    m_sink = std::make_unique<ScriptedSink>();
    m_dm = std::make_unique<DataModules>();
    DM->vNumUsuario = 1;
    // headerLabelSize looks for these two values among the printed labels.
    DM->vCliente = QStringLiteral("Empresa Teste");
    DM->vCabecalho = QStringLiteral("Kelvadro 1.2.2");
    DM->vCasasDecQtd = 2;
    DM->vCasasDecVal = 2;
    // With no printer, BotaoImprime goes through the file hook and writes a PDF.
    TModeloRelatorio::hooks().hasPrinter = [] { return false; };
    // Preview windows are not shown. Instead, the text of every page is joined into one string and
    // stored.
    TModeloRelatorio::hooks().preview = [this](ReportPreviewWindow *w) {
        QString texto;
        for (int p = 0; p < w->document().pageCount(); ++p)
            texto += w->document().pageText(p);
        m_previas << texto;
    };
}

void TestListReports::cleanupTestCase()
{
    // Puts back the default hooks, so nothing from this class stays in place.
    TModeloRelatorio::hooks() = {};
    m_dm.reset();
    m_sink.reset();
    m_server.reset();
}

void TestListReports::init()
{
    m_sink->messages.clear();
    m_previas.clear();
    // Each test that writes a file sets its own hook; reset here, a hook cannot leak into the next
    // case.
    TModeloRelatorio::hooks().file = nullptr;
}

std::unique_ptr<ReportScreen> TestListReports::tela(ReportDefinition (*definition)())
{
    auto s = std::make_unique<ReportScreen>(definition());
    s->show();
    // March 2026 is the fixture's month.
    s->frData1->setDate(QDate(2026, 3, 1));
    s->frData2->setDate(QDate(2026, 3, 31));
    return s;
}

QString TestListReports::preview(ReportScreen &s)
{
    m_previas.clear();
    s.BotaoVisualiza->click();
    return m_previas.value(0);
}

void TestListReports::printedListReadsBack_data()
{
    // caso indexes the casos array in printedListReadsBack, so these rows must stay in the same
    // order.
    QTest::addColumn<int>("caso");
    QTest::newRow("entradas por data") << 0;
    QTest::newRow("entradas por fornecedor") << 1;
    QTest::newRow("saídas por material") << 2;
    QTest::newRow("saídas por usuário") << 3;
    QTest::newRow("pedidos") << 4;
    QTest::newRow("perdas por material") << 5;
    QTest::newRow("empréstimos por data") << 6;
}

// Printed to a PDF file (no printer), read back with pdftotext.
void TestListReports::printedListReadsBack()
{
    QFETCH(int, caso);
    struct Caso {
        ReportDefinition (*definition)();
        QString title;
        QStringList texts;
    };
    // The period the screen was opened on, appended to each expected title.
    const QString marco = QStringLiteral(" de 01/03/2026 a 31/03/2026");
    const Caso casos[] = {
        {definitionT12_ENTR_Datas1,
         QStringLiteral("Relação das Entradas por Data") + marco,
         {QStringLiteral("Entrada Material Documento Qtd. / Valor Total"),
          QStringLiteral("31/03/2026"), QStringLiteral("Total na Data:"),
          QStringLiteral("Valor Total: 196,80"), QStringLiteral("Total de registros: 7")}},
        {definitionT12_ENTR_Fornec,
         QStringLiteral("Relação das Entradas por Fornecedor") + marco,
         {QStringLiteral("ACME LTDA"), QStringLiteral("BETA COMERCIO"),
          QStringLiteral("Total do Fornecedor: 81,00"), QStringLiteral("valor Total: 196,80")}},
        {definitionT16_SAID_Mater1,
         QStringLiteral("Relação das Saídas por Material") + marco,
         {QStringLiteral("MARTELO (") + seis(f.mMartelo) + QStringLiteral(") - NCM 8205.20.00"),
          QStringLiteral("Saída Data/Doc. Funcionário / Centro de Custo Qtd. / Valor Total"),
          QStringLiteral("Total do Material: 4,00 20,00"), QStringLiteral("Total Geral:"),
          QStringLiteral("32,45"), QStringLiteral("Total de registros: 3")}},
        {definitionT16_SAID_Usuari,
         QStringLiteral("Relação das Saídas por Usuário") + marco,
         {QStringLiteral("MARIA"), QStringLiteral("Total do Funcionário: 22,50"),
          QStringLiteral("Total Geral: 32,45")}},
        {definitionT10_PEDI_Relat1,
         QStringLiteral("Relação das Notas de Pedidos") + marco,
         {QStringLiteral("Pedido Data Fornecedor / Observações"),
          QStringLiteral("Total de registros: 2")}},
        {definitionT18_PERD_Relat2,
         QStringLiteral("Relação das Perdas por Material") + marco,
         {QStringLiteral("DETERGENTE"), QStringLiteral("Total do Material:"),
          QStringLiteral("Total Geral: 4,00 11,50"), QStringLiteral("Total de registros: 3")}},
        {definitionT20_EMPR_Datas1,
         QStringLiteral("Relação dos Empréstimos por Data") + marco,
         {QStringLiteral("Emprést. Funcionário / Material Quantidade Devolução"),
          QStringLiteral("MARIA"), QStringLiteral("Total de registros: 2")}},
    };
    const Caso &c = casos[caso];
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    // Every save dialog answers with the temporary PDF path, whatever arguments it gets.
    TModeloRelatorio::hooks().file = [&](const QString &, const QString &) { return pdf; };
    auto s = tela(c.definition);
    s->BotaoImprime->click();
    QVERIFY2(m_sink->messages.isEmpty(), qPrintable(m_sink->messages.value(0).text));
    // The screen is hidden after a successful print.
    QVERIFY(!s->isVisible());
    // The document title in the PDF metadata must also carry the period.
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QStringLiteral("Title:")) && plain(info).contains(c.title),
             qPrintable(info));
    const QString texto = plain(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    QVERIFY2(texto.contains(c.title), qPrintable(texto));
    for (const QString &t : c.texts)
        QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral("\n---\n") + texto));
}

void TestListReports::filtersAndReturns_data()
{
    // caso indexes the casos array in filtersAndReturns.
    QTest::addColumn<int>("caso");
    QTest::newRow("fornecedor escolhido") << 0;
    QTest::newRow("grupo escolhido") << 1;
    QTest::newRow("material na faixa") << 2;
    QTest::newRow("funcionário e devolvidos") << 3;
    QTest::newRow("notas das entradas") << 4;
}

// The optional choices narrow the list; the notes memo joins both note columns.
void TestListReports::filtersAndReturns()
{
    QFETCH(int, caso);
    struct Caso {
        ReportDefinition (*definition)();
        std::function<void(ReportScreen &)> escolha;
        QStringList presentes;
        QStringList ausentes;
    };
    const Caso casos[] = {
        {definitionT12_ENTR_Fornec,
         [](ReportScreen &s) { escolhe(s, LookupList::Supplier, QStringLiteral("ACME LTDA")); },
         {QStringLiteral("ACME LTDA"), QStringLiteral("Total de registros: 3")},
         {QStringLiteral("BETA COMERCIO")}},
        {definitionT16_SAID_Grupos,
         [](ReportScreen &s) { escolhe(s, LookupList::Group, QStringLiteral("FERRAMENTAS")); },
         {QStringLiteral("FERRAMENTAS"), QStringLiteral("Total de registros: 2")},
         {QStringLiteral("LIMPEZA")}},
        {definitionT12_ENTR_Mater1,
         [this](ReportScreen &s) { material(s, f.mMartelo); },
         {QStringLiteral("MARTELO (") + seis(f.mMartelo) + QStringLiteral(") - NCM 8205.20.00"),
          QStringLiteral("Total Geral: 18,00 102,00")},
         {QStringLiteral("DETERGENTE")}},
        {definitionT20_EMPR_Funcio,
         [](ReportScreen &s) {
             // The return box is checked when the screen opens. A failing QVERIFY here only
             // returns from the lambda; the failure is still recorded.
             QVERIFY(s.checkBox(QStringLiteral("CheckDevolucao"))->isChecked());
             s.checkBox(QStringLiteral("CheckDevolucao"))->setChecked(false);
         },
         {QStringLiteral("ANA"), QStringLiteral("CARLOS"), QStringLiteral("Total de registros: 3"),
          QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))},
         {}},
        {definitionT12_ENTR_Relat1,
         [](ReportScreen &) {},
         {QStringLiteral("PRIMEIRA ENTRADA"), QStringLiteral("Total de registros: 4")},
         {}},
    };
    const Caso &c = casos[caso];
    auto s = tela(c.definition);
    c.escolha(*s);
    const QString texto = plain(preview(*s));
    QVERIFY2(m_sink->messages.isEmpty(), qPrintable(m_sink->messages.value(0).text));
    for (const QString &t : c.presentes)
        QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral("\n---\n") + texto));
    // The ausentes texts must be missing from the preview, which shows that the choice narrowed
    // the list.
    for (const QString &t : c.ausentes)
        QVERIFY2(!texto.contains(t), qPrintable(t));
}

void TestListReports::periodChecks_data()
{
    QTest::addColumn<int>("caso");
    // aceita true means a preview was produced and no message was raised; false means the
    // opposite.
    QTest::addColumn<bool>("aceita");
    // Only the losses by material take a period longer than 369 days.
    QTest::newRow("perdas por material") << 0 << true;
    QTest::newRow("perdas") << 1 << false;
    QTest::newRow("saídas por data") << 2 << false;
}

void TestListReports::periodChecks()
{
    QFETCH(int, caso);
    QFETCH(bool, aceita);
    ReportDefinition (*const definicoes[])() = {
        definitionT18_PERD_Relat2, definitionT18_PERD_Relat1, definitionT16_SAID_Datas1};
    auto s = tela(definicoes[caso]);
    // The start moves to 1 January 2025, while the end stays on 31 March 2026, 454 days later,
    // beyond the 369-day limit.
    s->frData1->setDate(QDate(2025, 1, 1));
    const QString texto = preview(*s);
    QCOMPARE(!texto.isEmpty(), aceita);
    QCOMPARE(m_sink->messages.isEmpty(), aceita);
}

void TestListReports::headerLabelSize_data()
{
    QTest::addColumn<int>("caso");
    // The expected point size of the three header labels; the losses list is expected at 9.
    QTest::addColumn<double>("pontos");
    QTest::newRow("pedidos") << 0 << 10.0;
    QTest::newRow("requisições") << 1 << 10.0;
    QTest::newRow("perdas") << 2 << 9.0;
}

// The orders' and requisitions' lists print the template's header labels at 10 points.
void TestListReports::headerLabelSize()
{
    QFETCH(int, caso);
    QFETCH(double, pontos);
    ReportDefinition (*const definicoes[])() = {
        definitionT10_PEDI_Relat1, definitionT14_REQU_Relat1, definitionT18_PERD_Relat1};
    auto s = tela(definicoes[caso]);
    // prepareReport is called directly rather than through a button, so validation is run first by
    // hand.
    QVERIFY(s->Validacao());
    const auto doc = s->prepareReport();
    int labels = 0;
    // Only the first page is searched.
    for (const TextOp &t : doc->pages.at(0).texts) {
        // The three header labels are the client name, the header text and the report title
        // ppRelator.
        if (t.text == DM->vCliente || t.text == DM->vCabecalho || t.text == s->ppRelator) {
            QCOMPARE(double(t.pointSize), pontos);
            ++labels;
        }
    }
    // Exactly three labels must match; a label printed twice or left out changes the count.
    QCOMPARE(labels, 3);
}

void TestListReports::nothingFoundWritesNoFile()
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("nada.xlsx"));
    int dialogos = 0;
    TModeloRelatorio::hooks().file = [&](const QString &, const QString &) {
        ++dialogos;
        return xlsx;
    };
    auto s = tela(definitionT16_SAID_Relat1);
    // May 2026 has no exits in the fixture.
    s->frData1->setDate(QDate(2026, 5, 1));
    s->frData2->setDate(QDate(2026, 5, 31));
    s->BotaoExcel->click();
    QCOMPARE(m_sink->messages.size(), 1);
    QCOMPARE(m_sink->messages[0].text, QStringLiteral("Notas de saída não encontradas."));
    // The save dialog is never opened, and no file is written, when nothing is found.
    QCOMPARE(dialogos, 0);
    QVERIFY(!QFile::exists(xlsx));
    // Focus goes back to the start date after the message.
    QCOMPARE(s->focusWidget(), s->frData1);
}

// Every column of the result in select-list order; numbers as numbers, codes as text.
void TestListReports::exportReadsBack()
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("entradas.xlsx"));
    TModeloRelatorio::hooks().file = [&](const QString &, const QString &) { return xlsx; };
    auto s = tela(definitionT12_ENTR_Datas1);
    s->BotaoExcel->click();
    const QJsonArray rows = readback::readSheet(xlsx);
    // Row 0 holds the column names and the data starts at row 2; 7 data rows match "Total de
    // registros: 7" in the printed list.
    QCOMPARE(rows.size(), 2 + 7);
    const QStringList colunas{"T12_NumEntrada", "T12_Data", "T12_NumFornec", "T12_Obs1",
                              "T08_Fornecedor", "T12_Obs2", "T04_Material",  "T12_NF",
                              "T13_Valor",      "T13_Qtd",  "T13_Total"};
    QCOMPARE(rows[0].toArray().size(), colunas.size());
    for (int c = 0; c < colunas.size(); ++c)
        QCOMPARE(readback::cell(rows, 0, c), QStringLiteral("str:") + colunas[c]);
    // The entry number comes back as an integer cell.
    QCOMPARE(readback::cell(rows, 2, 0), QStringLiteral("int:") + QString::number(f.e1));
    QCOMPARE(readback::cell(rows, 2, 1), QStringLiteral("datetime:2026-03-02 00:00:00"));
    // The date is a datetime cell with a day/month/year number format.
    QCOMPARE(readback::numberFormat(rows, 2, 1), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(readback::cell(rows, 2, 7), QStringLiteral("str:NF100"));
    // Totals and quantities may come back as float or int cells, so both are accepted.
    QVERIFY(readback::cell(rows, 2, 10).startsWith(QStringLiteral("float:")) ||
            readback::cell(rows, 2, 10).startsWith(QStringLiteral("int:")));
    QVERIFY(readback::cell(rows, 2, 9).startsWith(QStringLiteral("float:")) ||
            readback::cell(rows, 2, 9).startsWith(QStringLiteral("int:")));
}

void TestListReports::everyListExportsItsCells_data()
{
    QTest::addColumn<int>("painel");
    QTest::addColumn<int>("botao");
    int listas = 0;
    const QVector<MenuPanelDef> &paineis = menuPanels();
    for (int p = 0; p < paineis.size(); ++p) {
        for (int b = 0; b < paineis[p].buttons.size(); ++b) {
            // Buttons with no definition are skipped; each remaining button becomes one row, named
            // after the button.
            if (!paineis[p].buttons[b].definition)
                continue;
            QTest::newRow(paineis[p].buttons[b].buttonName) << p << b;
            ++listas;
        }
    }
    // The count is fixed, so adding or removing a list in the menu fails here.
    QCOMPARE(listas, 23);
}

// Each list of the menu, exported on the fixture's month: every cell of the sheet holds the
// value of RelMemTable with its kind, dates as date cells.
void TestListReports::everyListExportsItsCells()
{
    QFETCH(int, painel);
    QFETCH(int, botao);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("lista.xlsx"));
    TModeloRelatorio::hooks().file = [&](const QString &, const QString &) { return xlsx; };
    auto s = tela(menuPanels()[painel].buttons[botao].definition);
    s->BotaoExcel->click();
    // If no file was written, the first message explains why.
    QVERIFY2(QFile::exists(xlsx), qPrintable(m_sink->messages.value(0).text));
    // RelMemTable holds the result that the export was built from, and the sheet is compared
    // against it.
    const MemTable &t = *DM->RelMemTable;
    QVERIFY(t.RecordCount() > 0);
    bool temData = false;
    // Each list is expected to have at least one date column, so the date-cell kind is always
    // checked.
    for (const MemFieldDef &d : t.fieldDefs())
        temData = temData || d.type == FieldType::Date;
    QVERIFY2(temData, "the list has a date column");
    // differsFromTable returns an empty string when every cell matches the table, and otherwise
    // describes the first difference.
    QCOMPARE(readback::differsFromTable(readback::readSheet(xlsx), t), QString());
}

KTEST_MAIN(TestListReports)
#include "tst_listreports.moc"
