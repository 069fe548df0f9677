// The main data module's ways to the user (message, toast, overlay through the installed
// sink) and its small utilities.
#include <QDir>
#include <QFile>
#include <QtTest>

#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "tests/client/tst_datahelpers.h"
#include "tests/common/testmain.h"

#include <memory>

// Each test gets a fresh program folder, message sink and data module from init, and loses them in
// cleanup, so no answer or recorded message carries over between rows.
class TestTdm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void myMessageButtons_data();
    void myMessageButtons();
    void toastAndOverlayReachTheSink();
    void urlEncode_data();
    void urlEncode();
    void duplicateTable();
    void copyFile();
    void createFolder();

private:
    std::unique_ptr<TempProgramFolder> m_dir;
    std::unique_ptr<ScriptedSink> m_sink;
    std::unique_ptr<TDM> m_dm;
};

// The data module is built last, after the folder and sink it works with already exist.
void TestTdm::init()
{
    m_dir = std::make_unique<TempProgramFolder>();
    m_sink = std::make_unique<ScriptedSink>();
    m_dm = std::make_unique<TDM>();
}

void TestTdm::cleanup()
{
    // Destroyed in reverse order of creation, so the data module never outlives its folder or
    // sink.
    m_dm.reset();
    m_sink.reset();
    m_dir.reset();
}

// Only "OK", in either case, asks a plain OK; every other text, "Sim" and the empty one included,
// asks Yes/No.
void TestTdm::myMessageButtons_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("yesNo");
    QTest::newRow("OK") << "OK" << false;
    QTest::newRow("ok") << "ok" << false;
    QTest::newRow("YesNo") << "YesNo" << true;
    QTest::newRow("Sim") << "Sim" << true;
    QTest::newRow("empty") << "" << true;
}

void TestTdm::myMessageButtons()
{
    QFETCH(QString, botao);
    QFETCH(bool, yesNo);
    // The sink replies 6 to a Yes/No question and 1 to an OK one; MyMessage must hand that reply
    // back unchanged.
    m_sink->answers = {yesNo ? 6 : 1};
    QCOMPARE(m_dm->MyMessage("Confirma a exclusão ?", botao, TMsgDlgType::mtConfirmation, this),
             yesNo ? 6 : 1);
    QCOMPARE(m_sink->messages.size(), 1);
    QCOMPARE(m_sink->messages[0].yesNo, yesNo);
    QCOMPARE(m_sink->messages[0].text, QString("Confirma a exclusão ?"));
    QCOMPARE(m_sink->messages[0].type, TMsgDlgType::mtConfirmation);
    if (yesNo) {
        // A different reply, 7, shows that the result is the sink's answer and not a fixed value
        // per kind of question.
        m_sink->answers = {7};
        QCOMPARE(m_dm->MyMessage("?", botao, TMsgDlgType::mtConfirmation, this), 7);
    }
}

void TestTdm::toastAndOverlayReachTheSink()
{
    m_dm->MsgSucesso(QVariant("Inclusão realizada com sucesso."));
    // A non-text value arrives as its text form: 42 is recorded as "42".
    m_dm->MsgSucesso(QVariant(42));
    QCOMPARE(m_sink->successes, (QStringList{"Inclusão realizada com sucesso.", "42"}));
    m_dm->ModalBegin();
    m_dm->ModalEnd();
    QCOMPARE(m_sink->modalBegins, 1);
    QCOMPARE(m_sink->modalEnds, 1);
    m_dm->ShowMessage("simples");
    QCOMPARE(m_sink->plains, QStringList{"simples"});
}

void TestTdm::urlEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("query");
    QTest::addColumn<QString>("encoded");
    // Letters, digits and "-._" pass through unchanged; a blank becomes "+" only in a query and
    // "%20" in a path.
    QTest::newRow("kept") << "Az09-._" << false << "Az09-._";
    QTest::newRow("blank in a query") << "a b" << true << "a+b";
    QTest::newRow("blank in a path") << "a b" << false << "a%20b";
    QTest::newRow("symbols, two upper-case digits") << "/&=\n" << false << "%2F%26%3D%0A";
    // Each character's code value is written in hex, not its UTF-8 bytes: "ç" is E7 and "€" is
    // 20AC, four digits.
    QTest::newRow("accent") << "ç" << false << "%E7";
    QTest::newRow("beyond one byte") << "€" << false << "%20AC";
}

void TestTdm::urlEncode()
{
    QFETCH(QString, text);
    QFETCH(bool, query);
    QTEST(TDM::URLEncode(text, query), "encoded");
}

// DuplicaTabela replaces the destination's fields with the source's as well as its rows, provided
// the source has a row.
void TestTdm::duplicateTable()
{
    MemTable src, dest;
    dest.AddField("Velho", FieldType::Integer);
    dest.Open();
    dest.Append();
    dest.FieldByName("Velho").setAsInteger(1);
    dest.Post();
    src.AddField("Novo", FieldType::String);
    src.Open();
    // An empty source leaves the destination untouched.
    m_dm->DuplicaTabela(&src, &dest);
    QCOMPARE(dest.FieldByName("Velho").AsInteger(), 1);
    src.Append();
    src.FieldByName("Novo").setAsString("X");
    src.Post();
    m_dm->DuplicaTabela(&src, &dest);
    // "Velho" is gone; only the source's one field remains.
    QCOMPARE(dest.FieldCount(), 1);
    QCOMPARE(dest.FieldByName("Novo").AsString(), QString("X"));
}

void TestTdm::copyFile()
{
    const QString origem = m_dir->path() + "origem.jpg";
    QFile f(origem);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("um");
    f.close();
    // An empty source returns an empty name without copying or asking.
    QCOMPARE(m_dm->CopiaArquivo("", "x.jpg", "", "Já existe."), QString());
    QVERIFY(QDir().mkpath(m_dir->path() + "Fotos"));

    // The target folder is relative to the program folder; an empty new name keeps the source's
    // file name, which is also returned.
    QCOMPARE(m_dm->CopiaArquivo(origem, "", "Fotos", "Já existe."), QString("origem.jpg"));
    QVERIFY(QFile::exists(m_dir->path() + "Fotos/origem.jpg"));
    QVERIFY(m_sink->messages.isEmpty());

    // The target exists: asked; No copies nothing.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("dois");
    f.close();
    m_sink->answers = {7};
    QCOMPARE(m_dm->CopiaArquivo(origem, "", "Fotos", "Já existe."), QString());
    QCOMPARE(m_sink->messages[0].text, QString("Já existe.\rDesejar sobrepor ao existente ?"));
    QCOMPARE(m_sink->messages[0].yesNo, true);
    m_sink->answers = {6};
    // A given name is used for the copy and returned instead of the source's.
    QCOMPARE(m_dm->CopiaArquivo(origem, "logo.jpg", "Fotos", "Já existe."), QString("logo.jpg"));
    m_sink->answers = {6};
    QCOMPARE(m_dm->CopiaArquivo(origem, "", "Fotos", "Já existe."), QString("origem.jpg"));
    QFile copied(m_dir->path() + "Fotos/origem.jpg");
    QVERIFY(copied.open(QIODevice::ReadOnly));
    // Yes overwrites: the copy now holds the second content.
    QCOMPARE(copied.readAll(), QByteArray("dois"));

    // A copy that fails is reported.
    m_sink->messages.clear();
    // The folder does not exist, so the copy fails and the result is empty.
    QCOMPARE(m_dm->CopiaArquivo(origem, "", "NaoExiste", "Já existe."), QString());
    QCOMPARE(m_sink->messages.size(), 1);
    QVERIFY(m_sink->messages[0].text.startsWith("Não foi possível copiar para a pasta "));
}

void TestTdm::createFolder()
{
    // Two levels at once: the missing parent "a" is created too.
    const QString nova = m_dir->path() + "a/b";
    m_dm->CriaNovaPasta(nova);
    QVERIFY(QDir(nova).exists());
    m_dm->CriaNovaPasta(nova); // already there: nothing to do
    QFile file(m_dir->path() + "arquivo");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    try {
        // A folder cannot be made beneath a plain file, so this must throw.
        m_dm->CriaNovaPasta(m_dir->path() + "arquivo/sub");
        QFAIL("no error");
    } catch (const KelvadroError &e) {
        QVERIFY(e.message().startsWith("Não foi possível criar a pasta "));
        QVERIFY(e.message().endsWith("\rVerifique se você possui permissões para isso e tente "
                                     "novamente. "));
    }
}

KTEST_GUILESS_MAIN(TestTdm)
#include "tst_tdm.moc"
