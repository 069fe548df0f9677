// The report template's spreadsheet export of RelMemTable (filled here: the server adds
// nothing to it), read back with openpyxl: every column, captions row, blank row, numbers as
// numbers, dates as date cells, codes as text; a name without extension gets ".xlsx"; never
// over an existing file; the messages of each outcome.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "client/data/tdm.h"
#include "client/templates/modelorelatorio.h"
#include "tests/client/tst_datahelpers.h"
#include "tests/client/tst_readback.h"
#include "tests/common/testmain.h"

#include <memory>

using readback::cell;
using readback::numberFormat;
using readback::readSheet;

namespace {

// Compared whole, "\r" line breaks included.
const QString Sucesso = QStringLiteral(
    "Arquivo gerado com sucesso.\rQuando for o caso, será necessário formatar as colunas\r"
    "numéricas que sejam data para o formato numérico de data.");
const QString JaExiste = QStringLiteral("Já existe um arquivo com este nome. Operação cancelada.");
// Only the start of the error message; writeFailureIsReported expects more text after it.
const QString ErroExcel = QStringLiteral("Ocorreu um erro gerar ao gerar o relatório no excel.\r");

} // namespace

// `m_sink` collects the messages shown, `m_dir` is a fresh folder per test, and `m_dialogs` counts
// the save dialogs asked for.
class TestReportExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void exportsEveryColumn();
    void neverOverwrites_data();
    void neverOverwrites();
    void addsTheExtension();
    void cancelledDialogDoesNothing();
    void writeFailureIsReported();

private:
    QString exporta(const QString &name);
    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<ScriptedSink> m_sink;
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_dialogs = 0;
};

void TestReportExport::initTestCase()
{
    // The program folder and the message sink come before DM is built.
    m_folder = std::make_unique<TempProgramFolder>();
    m_sink = std::make_unique<ScriptedSink>();
    DM = new TDM;
    // Columns of every kind, among them two the report would not print.
    MemTable *t = DM->RelMemTable;
    t->AddField(QStringLiteral("T04_NumMaterial"), FieldType::Integer);
    t->AddField(QStringLiteral("T04_CodBarras"), FieldType::String, 20);
    t->AddField(QStringLiteral("T12_NF"), FieldType::String, 10);
    t->AddField(QStringLiteral("T04_Material"), FieldType::String, 40);
    t->AddField(QStringLiteral("T13_Qtd"), FieldType::Float);
    t->AddField(QStringLiteral("T12_Data"), FieldType::Date);
    t->AddField(QStringLiteral("T04_Desativado"), FieldType::Boolean);
    t->AddField(QStringLiteral("T12_Obs1"), FieldType::String, 60);
    t->AddField(QStringLiteral("T98_Data"), FieldType::DateTime);
    t->Open();
    // Row 1 has a null memo and a time of day. Row 2 has an empty NF, a quote in the name and a
    // negative quantity. Both rows have codes with leading zeros.
    const QVariantList rows[] = {
        {17, "7891234567890", "000123", QString::fromUtf8("CAFÉ TORRADO"), 1234.5,
         QDate(2026, 3, 1), false, QVariant(), QDateTime(QDate(2026, 3, 1), QTime(14, 30, 5))},
        {1000000, "0012", "", "A'B", -0.125, QDate(2025, 12, 31), true, "obs",
         QDateTime(QDate(2025, 12, 31), QTime(0, 0))},
    };
    for (const QVariantList &r : rows) {
        t->Append();
        for (int c = 0; c < r.size(); ++c)
            t->Fields(c).setValue(r[c]);
        t->Post();
    }
    // No file hook until a test installs one through exporta.
    TModeloRelatorio::hooks().file = nullptr;
}

void TestReportExport::cleanupTestCase()
{
    // The hooks go back to their defaults before DM is deleted.
    TModeloRelatorio::hooks() = {};
    delete DM;
    DM = nullptr;
}

void TestReportExport::init()
{
    // Replacing the pointer removes the previous test's folder, so each test starts in an empty
    // one.
    m_dir = std::make_unique<QTemporaryDir>();
    m_sink->messages.clear();
    m_dialogs = 0;
}

// Runs the template's export with the save dialog answering `name`.
QString TestReportExport::exporta(const QString &name)
{
    // Counts every dialog. Only the title "Gravar em formato XLS" gets the name; any other title
    // gets an empty answer, as on cancel.
    TModeloRelatorio::hooks().file = [this, name](const QString &titulo, const QString &) {
        ++m_dialogs;
        if (titulo != QStringLiteral("Gravar em formato XLS"))
            return QString();
        return name;
    };
    TModeloRelatorio screen;
    // The checks read the results once click() returns, so the export is done by then.
    screen.BotaoExcel->click();
    TModeloRelatorio::hooks().file = nullptr;
    // The name comes back as typed; callers add ".xlsx" themselves where they expect it.
    return name;
}

void TestReportExport::exportsEveryColumn()
{
    const QString file = exporta(m_dir->filePath(QStringLiteral("lista.xlsx")));
    QCOMPARE(m_dialogs, 1);
    QCOMPARE(m_sink->messages.size(), 1);
    QCOMPARE(m_sink->messages[0].text, Sucesso);
    QCOMPARE(m_sink->messages[0].type, TMsgDlgType::mtInformation);

    // Four rows: captions, a blank row and the two table rows. `cell` gives "type:value".
    const QJsonArray rows = readSheet(file);
    QCOMPARE(rows.size(), 4);
    const QStringList captions{"T04_NumMaterial", "T04_CodBarras", "T12_NF",
                               "T04_Material",    "T13_Qtd",       "T12_Data",
                               "T04_Desativado",  "T12_Obs1",      "T98_Data"};
    QCOMPARE(rows[0].toArray().size(), captions.size());
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(cell(rows, 0, c), QStringLiteral("str:") + captions[c]);
        QCOMPARE(cell(rows, 1, c), QStringLiteral("NoneType:"));
    }
    // Codes stay text with their zeros. Booleans are the texts "False" and "True". A date becomes
    // a datetime at midnight.
    const QStringList first{"int:17",
                            "str:7891234567890",
                            "str:000123",
                            QString::fromUtf8("str:CAFÉ TORRADO"),
                            "float:1234.5",
                            "datetime:2026-03-01 00:00:00",
                            "str:False",
                            "NoneType:",
                            "datetime:2026-03-01 14:30:05"};
    // The empty NF and the null memo both come back as empty cells.
    const QStringList second{"int:1000000", "str:0012",     "NoneType:",
                             "str:A'B",     "float:-0.125", "datetime:2025-12-31 00:00:00",
                             "str:True",    "str:obs",      "datetime:2025-12-31 00:00:00"};
    for (int c = 0; c < captions.size(); ++c) {
        QCOMPARE(cell(rows, 2, c), first[c]);
        // An empty text is an empty cell.
        QCOMPARE(cell(rows, 3, c), second[c]);
    }
    // Dates show day/month/year, and the time where the value holds one; the rest keep the
    // general format.
    QCOMPARE(numberFormat(rows, 2, 5), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(numberFormat(rows, 3, 5), QStringLiteral("dd/mm/yyyy"));
    QCOMPARE(numberFormat(rows, 2, 8), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    // A midnight DateTime counts as holding no time, so it gets the date-only format.
    QCOMPARE(numberFormat(rows, 3, 8), QStringLiteral("dd/mm/yyyy"));
    for (int c : {0, 1, 3, 4})
        QCOMPARE(numberFormat(rows, 2, c), QStringLiteral("General"));
    // An empty string means every cell agrees with the table.
    QCOMPARE(readback::differsFromTable(rows, *DM->RelMemTable), QString());
}

void TestReportExport::neverOverwrites_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("typed");
    QTest::newRow("same name") << QStringLiteral("rel.xlsx") << QStringLiteral("rel.xlsx");
    // An existing "rel.xls" blocks "rel" as well as an existing "rel.xlsx" does.
    QTest::newRow("typed without .xls") << QStringLiteral("rel.xls") << QStringLiteral("rel");
    QTest::newRow("typed without .xlsx") << QStringLiteral("rel.xlsx") << QStringLiteral("rel");
    QTest::newRow("no extension") << QStringLiteral("rel") << QStringLiteral("rel");
}

void TestReportExport::neverOverwrites()
{
    QFETCH(QString, existing);
    QFETCH(QString, typed);
    const QString path = m_dir->filePath(existing);
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("conteudo anterior");
    }
    exporta(m_dir->filePath(typed));
    QCOMPARE(m_sink->messages.size(), 1);
    QCOMPARE(m_sink->messages[0].text, JaExiste);
    QCOMPARE(m_sink->messages[0].type, TMsgDlgType::mtInformation);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("conteudo anterior"));
    // Nothing else was written next to it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{existing});
}

// A spreadsheet program knows the file by its extension.
void TestReportExport::addsTheExtension()
{
    const QString file = exporta(m_dir->filePath(QStringLiteral("relatorio")));
    QCOMPARE(m_sink->messages.size(), 1);
    QCOMPARE(m_sink->messages[0].text, Sucesso);
    // `file` was returned without the extension, hence the suffix when reading it back.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"relatorio.xlsx"});
    QCOMPARE(readSheet(file + QStringLiteral(".xlsx")).size(), 4);
    // An extension typed is kept as it is.
    m_sink->messages.clear();
    exporta(m_dir->filePath(QStringLiteral("outro.planilha")));
    // value(0) gives an empty message when none was shown, so the comparison fails instead of
    // indexing past the end.
    QCOMPARE(m_sink->messages.value(0).text, Sucesso);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{"outro.planilha", "relatorio.xlsx"}));
}

void TestReportExport::cancelledDialogDoesNothing()
{
    // An empty answer is a cancelled dialog: no message and no file.
    exporta(QString());
    QCOMPARE(m_dialogs, 1);
    QVERIFY(m_sink->messages.isEmpty());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestReportExport::writeFailureIsReported()
{
    // The subfolders do not exist, so writing must fail.
    const QString file = exporta(m_dir->filePath(QStringLiteral("nao/existe/rel.xlsx")));
    QCOMPARE(m_sink->messages.size(), 1);
    QVERIFY2(m_sink->messages[0].text.startsWith(ErroExcel) &&
                 m_sink->messages[0].text.size() > ErroExcel.size(),
             qPrintable(m_sink->messages[0].text));
    QCOMPARE(m_sink->messages[0].type, TMsgDlgType::mtError);
    // A failed write leaves no file behind.
    QVERIFY(!QFile::exists(file));
}

KTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
