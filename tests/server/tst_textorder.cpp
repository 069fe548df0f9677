// Texts sort and group in Portuguese order through the real server: accented capitals next to
// their letters, not after "Z"; distinct names stay distinct in groups, equality and LIKE.
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QTest>

using namespace proto;

namespace {

// Saved in this order; listed in Portuguese order.
const char *const Names[] = {"ZINCO", "JOSÉ", "ÂNGELA",           "abacaxi",
                             "ZÉLIA", "JOSE", "ÁGUA E SANEAMENTO"};
// This is the expected list joined with '|'. The lower-case "abacaxi" comes first, accented
// capitals sit beside their base letter, and the unaccented JOSE precedes JOSÉ.
const QString Sorted = "abacaxi|ÁGUA E SANEAMENTO|ÂNGELA|JOSE|JOSÉ|ZÉLIA|ZINCO";

// The text form of one column is joined across all rows with '|'. An empty dataset gives an empty
// string.
QString column(const Dataset &ds, int col)
{
    QStringList parts;
    for (std::size_t r = 0; r < ds.rows.size(); ++r)
        parts << QString::fromStdString(ds.rows[r][std::size_t(col)].toString());
    return parts.join('|');
}

} // namespace

class TestTextOrder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void groupList();
    void clientTexts_data();
    void clientTexts();

private:
    Dataset consulta(int flag, const std::string &filtro);
    std::unique_ptr<ServerProcess> m_server;
};

// A non-empty Resposta is only logged. A failed query therefore shows up as a mismatch in the
// compared columns.
Dataset TestTextOrder::consulta(int flag, const std::string &filtro)
{
    auto out = m_server->call(GroupGeral, EvConsulta,
                              {{"Flag", flag},
                               {"Filtro", filtro},
                               {"Desativados", true},
                               {"Rotina", "Teste"},
                               {"Usuario", "ADMIN"}});
    if (!out["Resposta"].toString().empty())
        qWarning("%s", out["Resposta"].toString().c_str());
    return datasetFromJson(out["Tabela"].toString());
}

void TestTextOrder::initTestCase()
{
    m_server = std::make_unique<ServerProcess>();
    VERIFY_RUNNING(*m_server);
    // Names are saved unsorted, so any order seen later comes from the collation and not from
    // insertion. The null T06_NumGrupo leaves the key to the server, and the answer must be that
    // positive key.
    for (const char *name : Names) {
        auto saved = m_server->call(
            GroupGeral, EvGrava,
            {{"Flag", FlagGrupos},
             {"Tabela", toJson(oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", name}}))},
             {"Usuario", "1"},
             {"Rotina", "Teste"}});
        QVERIFY2(std::stoll(saved["Resposta"].toString()) > 0,
                 saved["Resposta"].toString().c_str());
    }
}

void TestTextOrder::groupList()
{
    // The empty filter lists every group, and the server's own ordering must already be
    // Portuguese.
    const Dataset ds = consulta(FlagGrupos, "");
    QCOMPARE(column(ds, ds.fieldIndex("T06_Grupo")), Sorted);
}

// Each row is SQL sent as a free query, the expected first column, and an optional second column.
// An empty second column is not checked.
void TestTextOrder::clientTexts_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The descending row expects the sorted list read backwards.
    QStringList reversed = Sorted.split('|');
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("order by a column")
        << "SELECT T06_Grupo FROM T06_GRUPOS ORDER BY T06_Grupo" << Sorted << QString();
    // Keywords in any letter case, with blanks, line breaks or comments between the words.
    QTest::newRow("mixed case") << "SELECT T06_Grupo FROM T06_GRUPOS ORder BY T06_Grupo" << Sorted
                                << QString();
    QTest::newRow("mixed case, other")
        << "select T06_Grupo from T06_GRUPOS oRDER bY 1" << Sorted << QString();
    QTest::newRow("comment between the words")
        << "select T06_Grupo from T06_GRUPOS ordeR/* nome */\n\tBy T06_Grupo -- fim" << Sorted
        << QString();
    // The groups come out in Portuguese order even without ORDER BY, and each name counts once.
    QTest::newRow("group by in mixed case")
        << "select T06_Grupo, count(*) from T06_GRUPOS gRoUp\r\nbY T06_Grupo" << Sorted
        << "1|1|1|1|1|1|1";
    QTest::newRow("descending, by position")
        << "SELECT T06_Grupo FROM T06_GRUPOS ORDER BY 1 DESC" << reversed.join('|') << QString();
    QTest::newRow("order by an alias")
        << "SELECT T06_Grupo AS Nome, T06_NumGrupo FROM T06_GRUPOS ORDER BY Nome, T06_NumGrupo"
        << Sorted << QString();
    // Every name twice: grouping keeps "JOSE" and "JOSÉ" apart and counts each.
    QTest::newRow("group by")
        << "SELECT N, COUNT(*) FROM (SELECT T06_Grupo AS N FROM T06_GRUPOS UNION ALL "
           "SELECT T06_Grupo FROM T06_GRUPOS) GROUP BY N"
        << Sorted << "2|2|2|2|2|2|2";
    QTest::newRow("order of a union")
        << "SELECT T06_Grupo FROM T06_GRUPOS WHERE T06_NumGrupo < 4 UNION "
           "SELECT T06_Grupo FROM T06_GRUPOS WHERE T06_NumGrupo >= 4 ORDER BY 1"
        << Sorted << QString();
    // The parts' own order is merged: the collation goes on the first part's named column.
    QTest::newRow("order of a union by name, parts sorted apart")
        << "SELECT T06_Grupo AS Nome, T06_NumGrupo FROM T06_GRUPOS WHERE T06_NumGrupo < 4 UNION "
           "SELECT T06_Grupo, T06_NumGrupo FROM T06_GRUPOS WHERE T06_NumGrupo >= 4 "
           "ORDER BY 1, Nome DESC"
        << Sorted << QString();
    // Equality is not folded: 'JOSE' finds JOSE but not JOSÉ.
    QTest::newRow("equality is exact")
        << "SELECT T06_Grupo FROM T06_GRUPOS WHERE T06_Grupo = 'JOSE'"
        << "JOSE" << QString();
    // LIKE is case-sensitive and accent-sensitive. 'JOS%' matches both spellings, 'jos%' matches
    // neither, and that second column reads 0 in both rows.
    QTest::newRow("like is exact")
        << "SELECT T06_Grupo, T06_Grupo LIKE 'jos%' FROM T06_GRUPOS WHERE T06_Grupo LIKE 'JOS%' "
           "ORDER BY T06_Grupo"
        << "JOSE|JOSÉ"
        << "0|0";
    QTest::newRow("distinct names") << "SELECT COUNT(DISTINCT T06_Grupo) FROM T06_GRUPOS"
                                    << "7" << QString();
}

void TestTextOrder::clientTexts()
{
    QFETCH(QString, select);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const Dataset ds = consulta(FlagSQL, select.toStdString());
    QCOMPARE(column(ds, 0), first);
    if (!second.isEmpty())
        QCOMPARE(column(ds, 1), second);
}

KTEST_GUILESS_MAIN(TestTextOrder)
#include "tst_textorder.moc"
