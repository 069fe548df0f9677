// Materials (4), the material strip's look-up (5) and photos (9) through the dispatcher.
#include "tests/common/referencingrow.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QTest>

using namespace proto;

namespace {

// Builds the single row that a save of a material sends. A null key asks for a new material, which
// seed shows numbered 1, 2 and 3 in turn. The stock fields are fixed, and later checks read back
// EstqMinimo 2, EstqIdeal 10, Local "A1" and the null Obs2. A null desativado is read back as
// false.
Dataset material(Value key, const std::string &name, Value grupo, const std::string &codBarra,
                 Value desativado = Value())
{
    return oneRow({{"T04_NumMaterial", key},
                   {"T04_Material", name},
                   {"T04_Desativado", desativado},
                   {"T04_NumGrupo", grupo},
                   {"T04_EstqMinimo", 2.0},
                   {"T04_EstqIdeal", 10.0},
                   {"T04_Peso", 0.5},
                   {"T04_Unidade", "PC"},
                   {"T04_CodBarra", codBarra},
                   {"T04_NCM", "73181500"},
                   {"T04_Obs1", ""},
                   {"T04_Obs2", Value()},
                   {"T04_Local", "A1"}});
}

// Builds the photo table that goes with each material save, one row per picture, with a null
// material number. Zero pictures give an empty table, which photosReplace shows removes a stored
// picture. Two pictures are refused.
Dataset photos(std::initializer_list<std::string> pictures)
{
    Dataset ds;
    ds.tableName = "MemTable2";
    ds.addField("T05_NumMaterial", FieldType::Integer);
    ds.addField("T05_Foto1", FieldType::Blob);
    for (const auto &p : pictures)
        ds.rows.push_back({Value(), Value(Blob{p})});
    return ds;
}

// Two groups, and materials 1 (PARAFUSO, bar code 7891000000017), 2 (PORCA, deactivated) and
// 3 (ARRUELA, whose bar code is "1").
void seed(TestServer &ts)
{
    // Groups go first because a save naming a group that does not exist is refused (see
    // groupReferences). Each save answers with the new key as text.
    QCOMPARE(ts.grava(FlagGrupos, oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "FERRAGENS"}})),
             std::string("1"));
    QCOMPARE(ts.grava(FlagGrupos, oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "ELETRICA"}})),
             std::string("2"));
    auto none = photos({});
    QCOMPARE(ts.grava(FlagMateriais, material(Value(), "PARAFUSO", 1, "7891000000017"), &none),
             std::string("1"));
    QCOMPARE(ts.grava(FlagMateriais, material(Value(), "PORCA", 1, "7891000000024", true), &none),
             std::string("2"));
    QCOMPARE(ts.grava(FlagMateriais, material(Value(), "ARRUELA", 2, "1"), &none),
             std::string("3"));
}

// Keeps the row order, so the comparisons also check ordering. The expected lists follow the
// material names alphabetically: 3 ARRUELA, 1 PARAFUSO, 2 PORCA.
std::vector<std::int64_t> numbers(const Dataset &ds)
{
    std::vector<std::int64_t> out;
    for (std::size_t r = 0; r < ds.rows.size(); ++r)
        out.push_back(ds.value(r, "T04_NumMaterial").toInt());
    return out;
}

using Numbers = std::vector<std::int64_t>;

} // namespace

// Every slot builds and seeds its own TestServer, so no state carries from one test to the next.
class TestMaterials : public QObject {
    Q_OBJECT

private slots:
    // The filter is matched against name initials, material number or bar code, and desativados
    // decides whether deactivated materials are listed.
    void consultaMateriais_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<bool>("desativados");
        QTest::addColumn<Numbers>("expected");
        QTest::newRow("all") << "" << true << Numbers{3, 1, 2};
        QTest::newRow("active only") << "" << false << Numbers{3, 1};
        QTest::newRow("initials") << "P" << true << Numbers{1, 2};
        QTest::newRow("initials, active") << "P" << false << Numbers{1};
        QTest::newRow("number") << "2" << true << Numbers{2};
        // Material 2 is PORCA, which is deactivated, and no other material matches "2", so nothing
        // is left.
        QTest::newRow("number, deactivated left out") << "2" << false << Numbers{};
        QTest::newRow("bar code") << "7891000000017" << false << Numbers{1};
        // "1" matches ARRUELA by its bar code and PARAFUSO by its number, giving both.
        QTest::newRow("bar code or number") << "1" << true << Numbers{3, 1};
        QTest::newRow("nothing") << "X" << true << Numbers{};
    }
    void consultaMateriais()
    {
        QFETCH(QString, filtro);
        QFETCH(bool, desativados);
        QFETCH(Numbers, expected);
        TestServer ts;
        seed(ts);
        auto ds = ts.rows(FlagMateriais, filtro.toStdString(), desativados);
        QCOMPARE(numbers(ds), expected);
        // These columns include some that a save never sends (T04_Saldo, T04_UltCusto) and the
        // group name T06_Grupo from the groups table, so the listing must return them itself.
        for (auto col : {"T04_Material", "T04_NumMaterial", "T04_CodBarra", "T04_Saldo",
                         "T06_Grupo", "T04_NumGrupo", "T04_Desativado", "T04_UltCusto"})
            QVERIFY2(ds.hasField(col), col);
    }

    void browseRow()
    {
        TestServer ts;
        seed(ts);
        // Called with only two arguments; "3" matches ARRUELA by number and nothing else.
        auto ds = ts.rows(FlagMateriais, "3");
        QCOMPARE(ds.rows.size(), std::size_t(1));
        QCOMPARE(ds.value(0, "T06_Grupo"), Value("ELETRICA"));
        QCOMPARE(ds.value(0, "T04_Unidade"), Value("PC"));
        QCOMPARE(ds.value(0, "T04_EstqIdeal").toDouble(), 10.0);
        // Obs2 was saved as null but reads back as an empty string.
        QCOMPARE(ds.value(0, "T04_Obs2"), Value(""));
        // A null flag is stored as false.
        QCOMPARE(ds.value(0, "T04_Desativado"), Value(false));
    }

    // Covers the strip's look-up by number or bar code. "000003" still finds material 3, and
    // deactivated materials are not found either way. Material 4 is one that this test saves and
    // then deletes.
    void materialCodigo_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<qint64>("expected"); // 0: no row
        QTest::newRow("number") << "1" << qint64(1);
        QTest::newRow("number, zero-padded") << "000003" << qint64(3);
        QTest::newRow("bar code") << "7891000000017" << qint64(1);
        QTest::newRow("deactivated by number") << "2" << qint64(0);
        QTest::newRow("deactivated by bar code") << "7891000000024" << qint64(0);
        QTest::newRow("missing") << "99" << qint64(0);
        QTest::newRow("zero") << "0" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("deleted") << "4" << qint64(0);
    }
    void materialCodigo()
    {
        QFETCH(QString, filtro);
        QFETCH(qint64, expected);
        TestServer ts;
        seed(ts);
        auto none = photos({});
        // PREGO becomes material 4 and is deleted at once, so the "deleted" row has a real deleted
        // material to miss.
        QCOMPARE(ts.grava(FlagMateriais, material(Value(), "PREGO", 1, "55"), &none),
                 std::string("4"));
        QCOMPARE(ts.exclui(FlagMateriais, 4), std::string("OK"));

        auto ds = ts.rows(FlagMaterialCodigo, filtro.toStdString(), false);
        std::vector<std::string> cols;
        for (const auto &f : ds.fields)
            cols.push_back(f.name);
        // The column list and its order are checked even when no row comes back, so an empty
        // answer still carries its fields.
        QCOMPARE(cols, (std::vector<std::string>{"T04_Material", "T04_NumMaterial", "T04_Local",
                                                 "T04_Saldo", "T04_EstqMinimo", "T04_CustoMedio",
                                                 "T04_UltCusto"}));
        if (expected == 0) {
            QCOMPARE(ds.rows.size(), std::size_t(0));
            return;
        }
        QCOMPARE(ds.rows.size(), std::size_t(1));
        QCOMPARE(ds.value(0, "T04_NumMaterial").toInt(), expected);
        QCOMPARE(ds.value(0, "T04_Local"), Value("A1"));
        QCOMPARE(ds.value(0, "T04_EstqMinimo").toDouble(), 2.0);
        // No entry items exist for the seeded materials, so the average cost is 0.
        QCOMPARE(ds.value(0, "T04_CustoMedio").toDouble(), 0.0);
    }

    // The strip's cost is the average over the live entry items, not a stored figure.
    void materialCodigoCustoMedio()
    {
        TestServer ts;
        seed(ts);
        auto conn = ts.server().database().connect();
        // The stored figure of 99 must not show, which proves the cost is computed rather than
        // read from the column.
        conn->exec("update T04_MATERI set T04_CustoMedio = 99 where T04_NumMaterial = 1");
        conn->exec("insert into T12_ENTRA1 (T12_NumEntrada, T12_Data) values (1, '2026-01-05')");
        // The third item carries T13_Exclusao, so its 5 units at 500 are left out. Only items 1
        // and 2 enter the average.
        conn->exec("insert into T13_ENTRA2 (T13_NumEntrada, T13_SeqEntrada, T13_NumMaterial, "
                   "T13_Qtd, T13_Valor, T13_Total, T13_Exclusao) values "
                   "(1, 1, 1, 3, 3.5, 10, null), (1, 2, 1, 3, 1, 3, null), "
                   "(1, 3, 1, 5, 100, 500, '2026-01-06 10:00:00')");
        auto ds = ts.rows(FlagMaterialCodigo, "1", false);
        QCOMPARE(ds.rows.size(), std::size_t(1));
        // (10 + 3) / (3 + 3) = 2.1666..., rounded to 5 decimals.
        QCOMPARE(ds.value(0, "T04_CustoMedio").toDouble(), 2.16667);
    }

    // A save writes the register's columns only: balances and costs keep what the stock
    // computation stored.
    void saveKeepsBalances()
    {
        TestServer ts;
        seed(ts);
        auto conn = ts.server().database().connect();
        // Sets balances and costs straight in the table, since a save cannot set them.
        conn->exec("update T04_MATERI set T04_Saldo = 7, T04_Entradas = 9, T04_Saidas = 2, "
                   "T04_Emprest = 1, T04_UltCusto = 3.5, T04_CustoMedio = 3.25 "
                   "where T04_NumMaterial = 1");
        // Key 1 makes this an update. The name and group (1 to 2) change, so the checks can tell
        // that the register columns were written.
        auto ds = material(1, "PARAFUSO SEXTAVADO", 2, "7891000000017", false);
        std::initializer_list<std::pair<const char *, double>> sent{{"T04_Saldo", 999.0},
                                                                    {"T04_UltCusto", 88.0},
                                                                    {"T04_Entradas", 5.0},
                                                                    {"T04_CustoMedio", 1.0}};
        // Each sent figure differs from the stored one (999 vs 7, 88 vs 3.5, 5 vs 9, 1 vs 3.25),
        // so the reads below show which value won. Each value is written to the row's last cell,
        // right after its field is added.
        for (auto [col, v] : sent) {
            ds.addField(col, FieldType::Float);
            ds.rows[0].back() = v;
        }
        auto none = photos({});
        QCOMPARE(ts.grava(FlagMateriais, ds, &none), std::string("1"));
        // Reads the table directly, past the dispatcher, to see what was actually stored.
        auto row = ts.sql("select * from T04_MATERI where T04_NumMaterial = 1");
        QCOMPARE(row.value(0, "T04_Material"), Value("PARAFUSO SEXTAVADO"));
        QCOMPARE(row.value(0, "T04_NumGrupo").toInt(), 2);
        QCOMPARE(row.value(0, "T04_Saldo").toDouble(), 7.0);
        QCOMPARE(row.value(0, "T04_Entradas").toDouble(), 9.0);
        QCOMPARE(row.value(0, "T04_Saidas").toDouble(), 2.0);
        QCOMPARE(row.value(0, "T04_Emprest").toDouble(), 1.0);
        QCOMPARE(row.value(0, "T04_UltCusto").toDouble(), 3.5);
        QCOMPARE(row.value(0, "T04_CustoMedio").toDouble(), 3.25);

        // A new material starts with zero balances whatever the client sends.
        auto fresh = material(Value(), "BUCHA", 1, "");
        fresh.addField("T04_Saldo", FieldType::Float);
        fresh.rows[0].back() = 50.0;
        QCOMPARE(ts.grava(FlagMateriais, fresh, &none), std::string("4"));
        QCOMPARE(ts.sql("select T04_Saldo from T04_MATERI where T04_NumMaterial = 4")
                     .value(0, "T04_Saldo")
                     .toDouble(),
                 0.0);
    }

    void photosReplace()
    {
        TestServer ts;
        seed(ts);
        auto first = photos({"JPEG-1"});
        QCOMPARE(ts.grava(FlagMateriais, material(Value(), "BROCA", 1, ""), &first),
                 std::string("4"));
        // The photo look-up takes the zero-padded number. The picture was sent with a null
        // material number and is stored under the new key 4.
        auto ds = ts.rows(FlagFotos, "000004", false);
        QCOMPARE(ds.rows.size(), std::size_t(1));
        QCOMPARE(ds.value(0, "T05_NumMaterial").toInt(), 4);
        QCOMPARE(ds.value(0, "T05_Foto1"), Value(Blob{"JPEG-1"}));

        auto second = photos({"JPEG-2"});
        // This time the photo row names material 4 itself, and the stored picture is replaced
        // rather than a second one added.
        second.rows[0][0] = 4;
        QCOMPARE(ts.grava(FlagMateriais, material(4, "BROCA", 1, ""), &second), std::string("4"));
        ds = ts.rows(FlagFotos, "000004", false);
        QCOMPARE(ds.rows.size(), std::size_t(1));
        QCOMPARE(ds.value(0, "T05_Foto1"), Value(Blob{"JPEG-2"}));

        // Two pictures are refused and the stored one stays.
        auto two = photos({"A", "B"});
        // The refusal answers with something other than the key.
        QVERIFY(ts.grava(FlagMateriais, material(4, "BROCA", 1, ""), &two) != "4");
        // An unpadded "4" finds the same photo row.
        QCOMPARE(ts.rows(FlagFotos, "4").value(0, "T05_Foto1"), Value(Blob{"JPEG-2"}));

        // An empty photo table removes the picture; other materials keep theirs.
        auto other = photos({"JPEG-3"});
        // Material 1 gets a picture first, so the removal below can be shown to touch only
        // material 4.
        QCOMPARE(ts.grava(FlagMateriais, material(1, "PARAFUSO", 1, ""), &other), std::string("1"));
        auto none = photos({});
        QCOMPARE(ts.grava(FlagMateriais, material(4, "BROCA", 1, ""), &none), std::string("4"));
        QCOMPARE(ts.rows(FlagFotos, "000004").rows.size(), std::size_t(0));
        QCOMPARE(ts.rows(FlagFotos, "000001").rows.size(), std::size_t(1));
        // A filter that is not a number finds no photo.
        QCOMPARE(ts.rows(FlagFotos, "abc").rows.size(), std::size_t(0));
    }

    void groupReferences()
    {
        TestServer ts;
        seed(ts);
        auto none = photos({});
        // A material must name an existing group.
        QVERIFY(ts.grava(FlagMateriais, material(Value(), "SEM GRUPO", 9, ""), &none) != "4");
        QVERIFY(ts.grava(FlagMateriais, material(Value(), "SEM GRUPO", Value(), ""), &none) != "4");
        // Changing an existing material to a missing group is refused, and material 1 keeps group
        // 1, as checked two lines below.
        QVERIFY(ts.grava(FlagMateriais, material(1, "PARAFUSO", 9, ""), &none) != "1");
        // Looked up by initials, so neither refused save left a row behind.
        QCOMPARE(ts.rows(FlagMateriais, "SEM").rows.size(), std::size_t(0));
        QCOMPARE(ts.rows(FlagMateriais, "PARAFUSO").value(0, "T04_NumGrupo").toInt(), 1);

        // A group in use by a material cannot be deleted.
        auto resp = ts.exclui(FlagGrupos, 2);
        QCOMPARE(resp,
                 std::string("Este grupo não pode ser excluído: há materiais que o utilizam."));
        QCOMPARE(ts.rows(FlagGrupos, "ELETRICA").rows.size(), std::size_t(1));
        // Once its only material is deleted it can.
        QCOMPARE(ts.exclui(FlagMateriais, 3), std::string("OK"));
        QCOMPARE(ts.exclui(FlagGrupos, 2), std::string("OK"));
        // Saving with a deleted group is refused.
        QVERIFY(ts.grava(FlagMateriais, material(Value(), "NOVO", 2, ""), &none) != "4");
    }

    void softDeleteAndLog()
    {
        TestServer ts;
        seed(ts);
        // The delete keeps the row with T04_Exclusao set, as the count below shows, but hides it
        // from both the listing and the strip's look-up.
        QCOMPARE(ts.exclui(FlagMateriais, 1), std::string("OK"));
        QCOMPARE(ts.rows(FlagMateriais, "PARAFUSO").rows.size(), std::size_t(0));
        QCOMPARE(ts.rows(FlagMaterialCodigo, "7891000000017").rows.size(), std::size_t(0));
        // Deleting again, or saving over the deleted key, is refused.
        QVERIFY(ts.exclui(FlagMateriais, 1) != "OK");
        auto none = photos({});
        QVERIFY(ts.grava(FlagMateriais, material(1, "PARAFUSO", 1, ""), &none) != "1");
        QCOMPARE(ts.sql("select count(*) as n from T04_MATERI where T04_Exclusao is not null")
                     .value(0, "n")
                     .toInt(),
                 1);
        // Its number is not given again.
        QCOMPARE(ts.grava(FlagMateriais, material(Value(), "NOVO", 1, ""), &none),
                 std::string("4"));

        // One log entry per inclusion and per exclusion, in T98_NumLog order. The refused delete
        // and the refused save add none.
        auto log = ts.sql("select T98_Chave, T98_Descricao from T98_TABLOG "
                          "where T98_Tabela = 'Material' order by T98_NumLog");
        std::vector<std::string> got;
        for (std::size_t r = 0; r < log.rows.size(); ++r)
            got.push_back(std::to_string(log.value(r, "T98_Chave").toInt()) + " " +
                          log.value(r, "T98_Descricao").toString());
        QCOMPARE(got, (std::vector<std::string>{
                          "1 Inclusão do material PARAFUSO", "2 Inclusão do material PORCA",
                          "3 Inclusão do material ARRUELA", "1 Exclusão do material PARAFUSO",
                          "4 Inclusão do material NOVO"}));
    }

    // Materials named by live document items cannot be deleted.
    void documentReferences_data()
    {
        // Each row names a document item table, its material column, and the word the refusal must
        // contain.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("word");
        QTest::newRow("pedido") << "T11_PEDID2"
                                << "T11_NumMaterial"
                                << "pedidos";
        QTest::newRow("entrada") << "T13_ENTRA2"
                                 << "T13_NumMaterial"
                                 << "entradas";
        QTest::newRow("requisicao") << "T15_REQUI2"
                                    << "T15_NumMaterial"
                                    << "requisições";
        QTest::newRow("saida") << "T17_SAIDA2"
                               << "T17_NumMaterial"
                               << "saídas";
        QTest::newRow("perda") << "T19_PERDA2"
                               << "T19_NumMaterial"
                               << "perdas";
        QTest::newRow("emprestimo") << "T21_EMPRE2"
                                    << "T21_NumMaterial"
                                    << "empréstimos";
    }
    void documentReferences()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, word);
        TestServer ts;
        seed(ts);
        auto conn = ts.server().database().connect();
        std::string t = table.toStdString(), c = column.toStdString();
        // Makes material 1 referenced from the given table through the given column.
        insertReferencing(*conn, t, c, 1);
        auto resp = ts.exclui(FlagMateriais, 1);
        QVERIFY2(resp.find(word.toStdString()) != std::string::npos, resp.c_str());
        // PARAFUSO is still listed after the refusal.
        QCOMPARE(ts.rows(FlagMateriais, "PARAFUSO").rows.size(), std::size_t(1));
        // ARRUELA has no reference, so it is still deleted; the refusal applies per material.
        QCOMPARE(ts.exclui(FlagMateriais, 3), std::string("OK"));
    }
};

KTEST_GUILESS_MAIN(TestMaterials)
#include "tst_materials.moc"
