// The configuration row (code 3): defaults, saves, refused values and the log row.
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QTest>

using namespace proto;

// Each test builds its own TestServer, then reads or saves the single configuration row through
// rows() and grava() with FlagConfiguracao.
class TestConfig : public QObject {
    Q_OBJECT
private slots:
    void defaultRow();
    void saveWholeRow();
    void saveKeepsColumnsNotSent();
    void refusedValues_data();
    void refusedValues();
};

void TestConfig::defaultRow()
{
    TestServer ts;
    Dataset ds = ts.rows(FlagConfiguracao);
    // The defaults are exactly one row of ten columns, and the checks below pin the values a new
    // configuration starts with.
    QCOMPARE(ds.rows.size(), std::size_t(1));
    QCOMPARE(ds.fields.size(), std::size_t(10));
    QCOMPARE(ds.value(0, "T03_Rodape").toString(), std::string());
    QCOMPARE(ds.value(0, "T03_MargemSup").toInt(), 10);
    QCOMPARE(ds.value(0, "T03_CasasDecV").toInt(), 2);
    QCOMPARE(ds.value(0, "T03_CasasDecQ").toInt(), 2);
    for (const char *b : {"T03_RelTelaParcial", "T03_SomenteUsuarioAltera", "T03_CriarAtalho",
                          "T03_AvisoEstqMin", "T03_UsarCustoMedio"}) {
        // The value must be a real boolean, not only a false one, so a column answered as the
        // integer 0 fails here.
        QVERIFY2(ds.value(0, b).is<bool>(), b);
        QVERIFY2(!ds.value(0, b).toBool(), b);
    }
    // Only the column's presence is checked; its default value is not fixed by this test.
    QVERIFY(ds.hasField("T03_ArqFoto"));
}

void TestConfig::saveWholeRow()
{
    TestServer ts;
    // The screen sends the row it read with its controls' values written in.
    Dataset row = ts.rows(FlagConfiguracao);
    // Each value is written by fieldIndex into the row that was read, so the columns keep the
    // server's order and the rows can be compared whole below.
    auto set = [&](const char *name, Value v) { row.rows[0][row.fieldIndex(name)] = v; };
    set("T03_Rodape", "Almoxarifado Central – São Paulo");
    set("T03_MargemSup", 25);
    set("T03_RelTelaParcial", true);
    set("T03_CasasDecV", 3);
    set("T03_CasasDecQ", 0);
    set("T03_SomenteUsuarioAltera", true);
    set("T03_CriarAtalho", true);
    set("T03_AvisoEstqMin", true);
    set("T03_UsarCustoMedio", true);
    set("T03_ArqFoto", "logo.jpg");
    QCOMPARE(ts.grava(FlagConfiguracao, row), std::string("1"));
    Dataset back = ts.rows(FlagConfiguracao);
    QCOMPARE(back.rows.size(), std::size_t(1));
    // Comparing the whole row proves that every one of the ten values survives the save, including
    // the dash and accented letters in the footer.
    QCOMPARE(back.rows[0], row.rows[0]);

    auto c = ts.server().database().connect();
    Dataset log = c->query("select T98_Tabela, T98_Chave, T98_NumUsuario from T98_TABLOG");
    // A single save leaves exactly one log row, naming the table in Portuguese and user number 1.
    QCOMPARE(log.rows.size(), std::size_t(1));
    QCOMPARE(log.value(0, "T98_Tabela").toString(), std::string("Configuração"));
    QCOMPARE(log.value(0, "T98_NumUsuario").toInt(), 1);
}

void TestConfig::saveKeepsColumnsNotSent()
{
    TestServer ts;
    // Each save sends a row with one column only, so the second save must not put the first column
    // back to its default.
    QCOMPARE(ts.grava(FlagConfiguracao, oneRow({{"T03_CasasDecQ", 4}})), std::string("1"));
    QCOMPARE(ts.grava(FlagConfiguracao, oneRow({{"T03_Rodape", "Rodapé"}})), std::string("1"));
    Dataset ds = ts.rows(FlagConfiguracao);
    QCOMPARE(ds.value(0, "T03_CasasDecQ").toInt(), 4);
    QCOMPARE(ds.value(0, "T03_Rodape").toString(), std::string("Rodapé"));
    // This column was sent by neither save, so it still holds its default of 10.
    QCOMPARE(ds.value(0, "T03_MargemSup").toInt(), 10);
}

void TestConfig::refusedValues_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("value");
    // 9 and 91 sit just outside the margins that the other tests accept (the default 10 and the
    // saved 25).
    QTest::newRow("margin 9") << "T03_MargemSup" << 9;
    QTest::newRow("margin 91") << "T03_MargemSup" << 91;
    QTest::newRow("value decimals 6") << "T03_CasasDecV" << 6;
    QTest::newRow("quantity decimals -1") << "T03_CasasDecQ" << -1;
    // For the footer the number is a length: a text of 61 characters.
    QTest::newRow("footer of 61") << "T03_Rodape" << 61;
}

void TestConfig::refusedValues()
{
    QFETCH(QString, column);
    QFETCH(int, value);
    TestServer ts;
    Dataset before = ts.rows(FlagConfiguracao);
    Value v = column == "T03_Rodape" ? Value(std::string(std::size_t(value), 'x')) : Value(value);
    // A valid column travels with the refused one, so a partial write would show as a changed row
    // at the comparison below.
    Dataset row = oneRow({{"T03_CriarAtalho", true}, {column.toStdString(), v}});
    std::string r = ts.grava(FlagConfiguracao, row);
    QVERIFY2(r != "1" && !r.empty(), r.c_str());
    // The whole dataset must equal the one read before the save, so nothing of a refused save is
    // kept.
    QCOMPARE(ts.rows(FlagConfiguracao), before);
    // The configuration row cannot be deleted: the delete answers something other than OK.
    QVERIFY(ts.exclui(FlagConfiguracao, 1) != "OK");
}

KTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
