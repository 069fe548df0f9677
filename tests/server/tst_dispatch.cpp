// The dispatcher on a fresh database: every event's main path and its refusals.
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QTest>
#include <set>
#include <thread>

using namespace proto;

namespace {

// Opens a connection of its own on each call; the table name is joined straight into the SQL, and
// every call here passes a fixed name.
long long count(srv::Server &s, const std::string &table)
{
    auto c = s.database().connect();
    return c->scalar("select count(*) from " + table).toInt();
}

// Tells a record number from a reason: "12" passes, while "0", "-3", "1.5" and "" do not. A
// leading zero such as "007" still passes.
bool isPositiveNumber(const std::string &s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s != "0";
}

Dataset newUser(const std::string &name, const std::string &password = "X1")
{
    // T01_NumUsuario is left null and the number is taken from the save's answer; the first user
    // saved after ADMIN gets "2" in failedSaveLeavesNoRowAndNoLogRow.
    return oneRow({{"T01_NumUsuario", Value()},
                   {"T01_Usuario", name},
                   {"T01_Senha", password},
                   {"T01_Desativado", false}});
}

} // namespace

// Each test starts its own TestServer and checks results by counting rows in T01_USUARI,
// T03_CONFIG and T98_TABLOG.
class TestDispatch : public QObject {
    Q_OBJECT
private slots:
    void newDatabaseIsSeededOnce();
    void consultaAnswersRowsAndEmptyResposta();
    void refusals_data();
    void refusals();
    void badDatasetText_data();
    void badDatasetText();
    void failedSaveLeavesNoRowAndNoLogRow();
    void toolsEvents();
    void concurrentSavesTakeDistinctNumbers();
    void framedReplyIsTheEncodedAnswer_data();
    void framedReplyIsTheEncodedAnswer();
    void integerParametersAreNeverCut_data();
    void integerParametersAreNeverCut();
    void databaseFailuresAreToldInPortuguese();
};

void TestDispatch::newDatabaseIsSeededOnce()
{
    TestServer ts;
    // A new database holds one user and one configuration row.
    QCOMPARE(count(ts.server(), "T01_USUARI"), 1LL);
    QCOMPARE(count(ts.server(), "T03_CONFIG"), 1LL);
    // Opening the same database again (a restart) adds nothing.
    srv::Server again(srv::ServerOptions{ts.dbPath()});
    QCOMPARE(count(again, "T01_USUARI"), 1LL);
    QCOMPARE(count(again, "T03_CONFIG"), 1LL);
    // Seeding writes no log rows, so the log starts empty.
    QCOMPARE(count(again, "T98_TABLOG"), 0LL);
}

void TestDispatch::consultaAnswersRowsAndEmptyResposta()
{
    TestServer ts;
    auto out = ts.consulta(FlagUsuarios);
    // A successful query answers an empty Resposta and puts its rows, as JSON, in Tabela.
    QCOMPARE(out["Resposta"].toString(), std::string());
    Dataset ds = datasetFromJson(out["Tabela"].toString());
    QCOMPARE(ds.rows.size(), std::size_t(1));
    QCOMPARE(ds.value(0, "T01_Usuario").toString(), std::string("ADMIN"));
}

// Each case must answer a reason in "Resposta", never a record number or "OK".
void TestDispatch::refusals_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("expected"); // part of the reason

    // GroupGeral is turned into a QString so that it can fill the group column like the literal
    // group names.
    const QString geral = QString::fromUtf8(GroupGeral.data(), GroupGeral.size());
    // An unknown group gets the same reason as an unknown event in a known group.
    QTest::newRow("unknown group") << "TDM.Nada"
                                   << "Consulta" << 1 << "Evento desconhecido";
    QTest::newRow("unknown event") << geral << "Apaga" << 1 << "Evento desconhecido";
    QTest::newRow("consulta unknown code") << geral << "Consulta" << 555 << "555";
    QTest::newRow("grava unknown code") << geral << "Grava" << 555 << "555";
    QTest::newRow("exclui unknown code") << geral << "Exclui" << 555 << "555";
    // Code 3 is the configuration row; tst_config also sees its delete refused.
    QTest::newRow("exclui code without delete") << geral << "Exclui" << 3 << "Exclusão";
    QTest::newRow("grava code without save") << geral << "Grava" << 5 << "Gravação";
}

void TestDispatch::refusals()
{
    QFETCH(QString, group);
    QFETCH(QString, event);
    QFETCH(int, flag);
    QFETCH(QString, expected);
    TestServer ts;
    // Every parameter any of these events reads is present, so each refusal comes from the group,
    // event or code and not from a missing parameter.
    Params in{{"Flag", flag},   {"Tabela", toJson(newUser("ZE"))},
              {"Usuario", "1"}, {"NumUsuario", 1},
              {"Numero", 2},    {"Rotina", "Teste"}};
    auto out = ts.call(group.toStdString(), event.toStdString(), in);
    std::string resposta = out["Resposta"].toString();
    QVERIFY2(QString::fromStdString(resposta).contains(expected), resposta.c_str());
    QVERIFY(!isPositiveNumber(resposta));
    // No refusal adds a user: ADMIN is still the only one.
    QCOMPARE(count(ts.server(), "T01_USUARI"), 1LL);
}

void TestDispatch::badDatasetText_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("tabela2");
    QTest::addColumn<QString>("usuario");
    // The cases are malformed JSON, an empty Tabela, a broken Tabela2 detail, a missing user
    // number and a user number that is not a number.
    QTest::newRow("not json") << "{nada"
                              << ""
                              << "1";
    QTest::newRow("empty") << ""
                           << ""
                           << "1";
    QTest::newRow("bad detail") << QString::fromStdString(toJson(newUser("ZE"))) << "[1,2"
                                << "1";
    QTest::newRow("no user number") << QString::fromStdString(toJson(newUser("ZE"))) << ""
                                    << "";
    QTest::newRow("user number not a number") << QString::fromStdString(toJson(newUser("ZE"))) << ""
                                              << "abc";
}

void TestDispatch::badDatasetText()
{
    QFETCH(QString, tabela);
    QFETCH(QString, tabela2);
    QFETCH(QString, usuario);
    TestServer ts;
    Params in{{"Flag", FlagUsuarios},
              {"Tabela", tabela.toStdString()},
              {"Tabela2", tabela2.toStdString()},
              {"Usuario", usuario.toStdString()},
              {"Rotina", "Teste"}};
    std::string resposta = ts.call(GroupGeral, EvGrava, in)["Resposta"].toString();
    QVERIFY2(!resposta.empty() && !isPositiveNumber(resposta), resposta.c_str());
    QCOMPARE(count(ts.server(), "T01_USUARI"), 1LL);
    // Neither the user row nor its log row may be written when the input is refused.
    QCOMPARE(count(ts.server(), "T98_TABLOG"), 0LL);
}

// The log row is written after the user row: when it fails, the user row must go too, and
// the answer must be a reason, not the new number.
void TestDispatch::failedSaveLeavesNoRowAndNoLogRow()
{
    TestServer ts;
    {
        auto c = ts.server().database().connect();
        // Without the log table, the log write fails after the user row has been inserted. The
        // connection closes at the brace, before the save starts.
        c->exec("drop table T98_TABLOG");
    }
    std::string resposta = ts.grava(FlagUsuarios, newUser("MARIA"));
    QVERIFY2(!resposta.empty() && !isPositiveNumber(resposta), resposta.c_str());
    // Still only ADMIN, so the inserted user row was taken back along with the failed log write.
    QCOMPARE(count(ts.server(), "T01_USUARI"), 1LL);

    // "AtualizaDatabase" brings the missing table back; then the same save works.
    auto out = ts.call(GroupFerramentas, EvAtualizaDatabase, {});
    QCOMPARE(out["Resposta"].toString(), std::string("OK"));
    // The same user now saves as number 2, right after ADMIN, together with its log row.
    QCOMPARE(ts.grava(FlagUsuarios, newUser("MARIA")), std::string("2"));
    QCOMPARE(count(ts.server(), "T98_TABLOG"), 1LL);
}

void TestDispatch::toolsEvents()
{
    TestServer ts;
    // Only the server program can replace itself: a server without its updater says so
    // instead of "OK" for nothing done.
    QVERIFY(ts.call(GroupFerramentas, EvAtualizaServidor, {})["Resposta"].toString() != "OK");
    // Running the update twice must succeed both times and seed nothing more, as the counts below
    // check.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(ts.call(GroupFerramentas, EvAtualizaDatabase, {})["Resposta"].toString(),
                 std::string("OK"));
    QCOMPARE(count(ts.server(), "T01_USUARI"), 1LL);
    QCOMPARE(count(ts.server(), "T03_CONFIG"), 1LL);
}

void TestDispatch::concurrentSavesTakeDistinctNumbers()
{
    TestServer ts;
    // The 8 threads share one TestServer and make 10 saves each, 80 in all.
    constexpr int Threads = 8, Each = 10;
    std::vector<std::vector<std::string>> answers(Threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < Threads; ++t)
        pool.emplace_back([&, t] {
            for (int i = 0; i < Each; ++i)
                answers[t].push_back(ts.grava(
                    FlagUsuarios, newUser("U" + std::to_string(t) + "_" + std::to_string(i))));
        });
    for (auto &th : pool)
        th.join();
    std::set<std::string> numbers;
    for (auto &list : answers)
        for (auto &a : list) {
            QVERIFY2(isPositiveNumber(a), a.c_str());
            numbers.insert(a);
        }
    // 80 distinct numbers means no two concurrent saves got the same one. The tables then hold
    // ADMIN plus 80 users and one log row per save.
    QCOMPARE(numbers.size(), std::size_t(Threads * Each));
    QCOMPARE(count(ts.server(), "T01_USUARI"), 1LL + Threads * Each);
    QCOMPARE(count(ts.server(), "T98_TABLOG"), 0LL + Threads * Each);
}

void TestDispatch::framedReplyIsTheEncodedAnswer_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("filtro");
    // Cases with -1 expect a reason in Resposta and no row count.
    QTest::addColumn<int>("rows"); // -1: an answer without rows
    QTest::newRow("query") << "Consulta" << int(FlagUsuarios) << "" << 1;
    // Enough rows for the reply to be written on several threads.
    QTest::newRow("large sql") << "Consulta" << int(FlagSQL)
                               << "With Recursive n(i) As (Select 1 Union All Select i + 1 From n "
                                  "Where i < 40000) Select i, 'Nome \"' || i || '\" ação' As Nome, "
                                  "i * 0.5 As V From n"
                               << 40000;
    // Declared columns: written and compressed while the query runs.
    QTest::newRow("large table")
        << "Consulta" << int(FlagSQL)
        << "Select T06_NumGrupo, T06_Grupo, T06_Desativado From T06_GRUPOS "
           "Order by T06_NumGrupo"
        << 5000;
    // A delete statement is refused as SQL; an unknown code and another event's path must also
    // frame exactly what handle() answers.
    QTest::newRow("sql refused") << "Consulta" << int(FlagSQL) << "Delete From T01_USUARI" << -1;
    QTest::newRow("unknown code") << "Consulta" << 555 << "" << -1;
    QTest::newRow("other event") << "Exclui" << 555 << "" << -1;
}

void TestDispatch::framedReplyIsTheEncodedAnswer()
{
    // What the HTTP layer sends is the framed text of what handle() answers, whichever path
    // wrote it.
    QFETCH(QString, event);
    QFETCH(int, flag);
    QFETCH(QString, filtro);
    QFETCH(int, rows);
    TestServer ts;
    {
        auto db = ts.server().database().connect();
        // All 5000 groups go in within one transaction. Every third group, where i % 3 is 0, is
        // stored as disabled, and the names carry quotes and accents to exercise escaping.
        db->begin();
        for (int i = 1; i <= 5000; ++i)
            db->exec("Insert Into T06_GRUPOS (T06_NumGrupo, T06_Grupo, T06_Desativado) "
                     "Values (?, ?, ?)",
                     {Value(std::int64_t(i)), Value("Grupo \"" + std::to_string(i) + "\" ação"),
                      Value(i % 3 == 0)});
        db->commit();
    }
    const Params in{{"Flag", flag},        {"Filtro", filtro.toStdString()},
                    {"Desativados", true}, {"Numero", 2},
                    {"NumUsuario", 1},     {"Usuario", "ADMIN"}};
    const std::string ev = event.toStdString();
    // The framed reply, once unframed, must match byte for byte the encoding of what call()
    // answers for the same input.
    const std::string sent = unframeReply(ts.server().framedReply(GroupGeral, ev, in));
    QCOMPARE(sent, encodeParams(ts.call(GroupGeral, ev, in)));
    // The sent text is decoded against the event's outgoing parameters, the way a client would
    // read it.
    const Params out = decodeParams(sent, *findEvent(GroupGeral, ev), Direction::Out);
    // Resposta is empty exactly in the cases that expect rows.
    QCOMPARE(out.at("Resposta").toString().empty(), rows >= 0);
    if (rows >= 0)
        QCOMPARE(datasetFromJson(out.at("Tabela").toString()).rows.size(), std::size_t(rows));
}

// Parameters are read in 64 bits and whole: nothing is cut or rounded into another value.
void TestDispatch::integerParametersAreNeverCut_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<qint64>("flag");
    QTest::addColumn<QString>("numero2");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("expected"); // part of the reason
    // 2^32 + 99 and 2^32 + 6 would be codes 99 and 6 once cut to 32 bits.
    QTest::newRow("consulta as code 99") << "Consulta" << qint64(4294967395) << "0"
                                         << "1"
                                         << "Código de tabela desconhecido: 4294967395.";
    // 4294967302 is 2^32 + 6.
    QTest::newRow("exclui of a group") << "Exclui" << qint64(4294967302) << "0"
                                       << "1"
                                       << "Código de tabela desconhecido";
    QTest::newRow("grava of a group") << "Grava" << qint64(4294967302) << "0"
                                      << "1"
                                      << "Código de tabela desconhecido";
    // A negative code is refused too, not wrapped into a valid one.
    QTest::newRow("negative code") << "Consulta" << qint64(-99) << "0"
                                   << "1"
                                   << "Código de tabela desconhecido";
    QTest::newRow("second key with a fraction") << "Exclui" << qint64(FlagGrupos) << "1.5"
                                                << "1"
                                                << "Numero2";
    // 99999999999999999999 is above the largest 64-bit integer, 9223372036854775807.
    QTest::newRow("second key beyond 64 bits")
        << "Exclui" << qint64(FlagGrupos) << "99999999999999999999"
        << "1"
        << "Numero2";
    QTest::newRow("user number with a fraction") << "Grava" << qint64(FlagGrupos) << "0"
                                                 << "1.7"
                                                 << "Usuario";
    QTest::newRow("user number as a word") << "Grava" << qint64(FlagGrupos) << "0"
                                           << "um"
                                           << "Usuario";
}

void TestDispatch::integerParametersAreNeverCut()
{
    QFETCH(QString, event);
    QFETCH(qint64, flag);
    QFETCH(QString, numero2);
    QFETCH(QString, usuario);
    QFETCH(QString, expected);
    TestServer ts;
    // One group is saved first, so a delete, save or query that was wrongly taken would change the
    // single row counted at the end.
    QCOMPARE(ts.grava(FlagGrupos, oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "G"}})),
             std::string("1"));
    Params in{{"Flag", std::int64_t(flag)},
              {"Filtro", "SOBRE"},
              {"Tabela", toJson(oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "H"}}))},
              {"Usuario", usuario.toStdString()},
              {"NumUsuario", 1},
              {"Numero", 1},
              {"Numero2", numero2.toStdString()},
              {"Rotina", "Teste"}};
    auto out = ts.call(GroupGeral, event.toStdString(), in);
    std::string resposta = out["Resposta"].toString();
    QVERIFY2(QString::fromStdString(resposta).contains(expected), resposta.c_str());
    // A refused call answers no table.
    QVERIFY(out["Tabela"].toString().empty());
    QCOMPARE(ts.rows(FlagGrupos).rows.size(), std::size_t(1));
}

// The user reads a cause to act on; the SQL and the engine's words go to the server's log.
void TestDispatch::databaseFailuresAreToldInPortuguese()
{
    TestServer ts;
    {
        auto c = ts.server().database().connect();
        // The trigger aborts every insert into T06_GRUPOS with the engine's own constraint
        // message.
        c->exec("create trigger T06_Falha before insert on T06_GRUPOS"
                " begin select raise(abort, 'constraint failed'); end");
    }
    std::string resposta =
        ts.grava(FlagGrupos, oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "G"}}));
    // The answer must be exactly this fixed sentence, so neither "constraint failed" nor the SQL
    // reaches the user.
    QCOMPARE(QString::fromStdString(resposta),
             QString("Erro no banco de dados do servidor; os detalhes foram registrados no log "
                     "do servidor."));
}

KTEST_GUILESS_MAIN(TestDispatch)
#include "tst_dispatch.moc"
