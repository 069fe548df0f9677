// Against the real server on a fresh database: the main paths of the remote calls, the
// background load of the cached lists (progress ends at exactly 100), the reloads and the
// row copies after a save.
#include <QSignalSpy>
#include <QtTest>

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "protocol/tablecodes.h"
#include "tests/client/tst_datahelpers.h"
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"

#include <memory>

using namespace FuncTAB_GERAL;

namespace {

// Saves one new register row (name column and deactivation flag) and returns its number.
int saveRegister(int flag, const QString &key, const QString &nameColumn, const QString &flagColumn,
                 const QString &name, bool deactivated)
{
    // The key field is left null so the server assigns the number, which GravaTabela returns in
    // numero. Users also need a password column. toInt gives 0 when numero stays empty.
    MemTable t;
    t.AddField(key, FieldType::Integer);
    t.AddField(nameColumn, FieldType::String, 40);
    t.AddField(flagColumn, FieldType::Boolean);
    if (flag == proto::FlagUsuarios)
        t.AddField("T01_Senha", FieldType::String, 20);
    t.Open();
    t.Append();
    t.FieldByName(nameColumn).setAsString(name);
    t.FieldByName(flagColumn).setAsBoolean(deactivated);
    if (flag == proto::FlagUsuarios)
        t.FieldByName("T01_Senha").setAsString("SENHA");
    t.Post();
    QString numero;
    GravaTabela(&t, flag, "tst_lookups", numero);
    return numero.toInt();
}

QStringList column(MemTable *t, const QString &name)
{
    QStringList out;
    // A closed table gives an empty list, so callers that must tell closed from empty also check
    // Active(). The walk leaves the cursor at the end.
    if (!t->Active())
        return out;
    for (t->First(); !t->Eof(); t->Next())
        out << t->FieldByName(name).AsString();
    return out;
}

} // namespace

// One server, program folder, message sink and set of data modules serve all slots in declaration
// order. The seed rows of initTestCase, and the rows later slots add, stay in the database.
// refreshes reloads the lists that failedLoadStaysBelow100 leaves closed.
class TestLookups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainPaths();
    void backgroundLoadReaches100();
    void consecutiveCallsKeepTheirConnection();
    void failedLoadStaysBelow100();
    void refreshes();
    void rowRefreshByName();
    void rowCopiesAfterSave();

private:
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<TempProgramFolder> m_dir;
    std::unique_ptr<ScriptedSink> m_sink;
    std::unique_ptr<DataModules> m_modules;
};

void TestLookups::initTestCase()
{
    m_server = std::make_unique<ServerProcess>();
    VERIFY_RUNNING(*m_server);
    m_dir = std::make_unique<TempProgramFolder>();
    // Points the program folder at the test server, so every call in these slots goes to it.
    m_dir->pointAt(m_server->port());
    m_sink = std::make_unique<ScriptedSink>();
    m_modules = std::make_unique<DataModules>();
    DM->vNumUsuario = 1;
    DM->vUsuario = "ADMIN";
    // vCabecalho becomes the prefix of query errors, as mainPaths checks.
    DM->vCabecalho = "Kelvadro 1.2.2";

    // Seed data: BROCAS, MARIA and ANTIGO are deactivated, so they appear only in the edit lists.
    // ADMIN is expected as a user without being seeded here.
    saveRegister(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "PARAFUSOS",
                 false);
    saveRegister(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "BROCAS", true);
    saveRegister(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "ARRUELAS",
                 false);
    saveRegister(proto::FlagFornecedores, "T08_NumFornec", "T08_Fornecedor", "T08_Desativado",
                 "ACME", false);
    saveRegister(proto::FlagCentrosCusto, "T07_NumCC", "T07_CentroCusto", "T07_Desativado",
                 "OFICINA", false);
    saveRegister(proto::FlagFuncionarios, "T22_NumFunc", "T22_Funcionario", "T22_Desativado",
                 "MARIA", true);
    saveRegister(proto::FlagUsuarios, "T01_NumUsuario", "T01_Usuario", "T01_Desativado", "ANTIGO",
                 true);
}

void TestLookups::cleanupTestCase()
{
    m_modules.reset();
}

void TestLookups::mainPaths()
{
    const int n = saveRegister(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado",
                               "CABOS", false);
    QVERIFY(n > 0);
    MemTable t;
    // Queries by the prefix CAB, which is expected to match only this group.
    ConsultaTabela(&t, proto::FlagGrupos, "CAB", "tst_lookups", true);
    QCOMPARE(t.RecordCount(), 1);
    QCOMPARE(t.FieldByName("T06_NumGrupo").AsInteger(), n);
    QCOMPARE(t.FieldByName("T06_Grupo").AsString(), QString("CABOS"));

    ExcluiRegistro(n, proto::FlagGrupos, "tst_lookups", 0);
    // After the delete, the same query leaves the table open but empty.
    ConsultaTabela(&t, proto::FlagGrupos, "CAB", "tst_lookups", true);
    QVERIFY(t.IsEmpty());
    QVERIFY(t.Active());

    // A refusal of the server becomes the error's text (prefixed for queries).
    try {
        // A statement naming a missing table makes the server refuse. The error text is the
        // header, a carriage return, then the server's reason.
        ConsultaTabela(&t, proto::FlagSQL, "select nada from tabela_que_nao_existe", "tst", false);
        QFAIL("no error");
    } catch (const KelvadroError &e) {
        QVERIFY(e.message().startsWith("Kelvadro 1.2.2\r"));
        QVERIFY(e.message().size() > QString("Kelvadro 1.2.2\r").size());
    }
    // Deleting user 1 is refused by the server and surfaces as KelvadroError.
    QVERIFY_THROWS_EXCEPTION(KelvadroError, ExcluiRegistro(1, proto::FlagUsuarios, "tst", 0));
}

void TestLookups::backgroundLoadReaches100()
{
    QSignalSpy progress(DM2, &TDM2::progressChanged);
    QSignalSpy done(DM2, &TDM2::tablesLoadedChanged);
    QSignalSpy started(DM2, &TDM2::loadingStarted);
    // Counts the connections opened and the signals sent across one full load.
    const long opened = proto::Client::connectionsOpened();
    DM2->CarregaTabelas();
    // CarregaTabelas returns before the load ends: it announces the start and leaves tablesLoaded
    // false until done fires.
    QCOMPARE(started.count(), 1);
    QVERIFY(!DM2->tablesLoaded());
    QVERIFY(done.wait(60000));
    QCOMPARE(DM2->loadProgress(), 100);
    QVERIFY(DM2->tablesLoaded());
    // The futures end just after their last queued update reaches the main thread.
    QTRY_VERIFY(DM2->TaskConsulta1.isFinished() && DM2->TaskConsulta4.isFinished());
    // Each step only goes up, and the last is exactly 100.
    int last = -1;
    for (const QList<QVariant> &args : progress) {
        QVERIFY(args.at(0).toInt() > last);
        last = args.at(0).toInt();
    }
    QCOMPARE(last, 100);
    QCOMPARE(progress.count(), 11); // the 0 at the start and one step per list
    // Each of the four loading threads keeps its connection for its queries.
    const long loadConnections = proto::Client::connectionsOpened() - opened;
    qInfo("connections opened for the look-up load (10 queries): %ld", loadConnections);
    QVERIFY(loadConnections <= 4);

    // Active rows only in the insert lists, all rows in the edit lists, in name order.
    QCOMPARE(column(DM->MemGrupo_Inc, "T06_Grupo"), (QStringList{"ARRUELAS", "PARAFUSOS"}));
    QCOMPARE(column(DM->MemGrupo_Alt, "T06_Grupo"),
             (QStringList{"ARRUELAS", "BROCAS", "PARAFUSOS"}));
    QCOMPARE(column(DM->MemFornec_Inc, "T08_Fornecedor"), QStringList{"ACME"});
    QCOMPARE(column(DM->MemCenCusto_Alt, "T07_CentroCusto"), QStringList{"OFICINA"});
    // An insert list whose only rows are deactivated is still open, just empty.
    QVERIFY(column(DM->MemFuncio_Inc, "T22_Funcionario").isEmpty());
    QVERIFY(DM->MemFuncio_Inc->Active());
    QCOMPARE(column(DM->MemFuncio_Alt, "T22_Funcionario"), QStringList{"MARIA"});
    QCOMPARE(column(DM->MemUsuario_Inc, "T01_Usuario"), QStringList{"ADMIN"});
    QCOMPARE(column(DM->MemUsuario_Alt, "T01_Usuario"), (QStringList{"ADMIN", "ANTIGO"}));
}

void TestLookups::consecutiveCallsKeepTheirConnection()
{
    MemTable t;
    const long opened = proto::Client::connectionsOpened();
    // One hundred calls from the same thread reuse connections, so at most four new ones may open.
    for (int i = 0; i < 100; ++i)
        ConsultaTabela(&t, proto::FlagGrupos, "PAR", "tst_lookups", true);
    const long connections = proto::Client::connectionsOpened() - opened;
    qInfo("connections opened for 100 consecutive calls: %ld", connections);
    QVERIFY(connections <= 4);
    QCOMPARE(t.RecordCount(), 1);
}

void TestLookups::failedLoadStaysBelow100()
{
    int closedPort = 0;
    {
        // A stub server is started and stopped only to get a port where nothing listens.
        StubServer gone;
        closedPort = gone.port();
    }
    m_dir->pointAt(closedPort);
    QSignalSpy done(DM2, &TDM2::tablesLoadedChanged);
    DM2->CarregaTabelas();
    // Waits for all four load tasks. Any exception raised while waiting is swallowed, since the
    // failure itself is what is being tested.
    for (QFuture<QString> *f :
         {&DM2->TaskConsulta1, &DM2->TaskConsulta2, &DM2->TaskConsulta3, &DM2->TaskConsulta4}) {
        try {
            f->waitForFinished();
        } catch (...) {
        }
    }
    // Delivers the progress updates that the tasks queued to the main thread before the progress
    // is read.
    QCoreApplication::sendPostedEvents();
    QVERIFY(DM2->loadProgress() < 100);
    QVERIFY(!DM2->tablesLoaded());
    QCOMPARE(done.count(), 0);
    // The failed load leaves the lists closed and shows no message.
    QVERIFY(!DM->MemGrupo_Inc->Active());
    QVERIFY(!DM->MemUsuario_Alt->Active());
    QVERIFY(m_sink->messages.isEmpty()); // silent
    // Points back at the test server for the later slots.
    m_dir->pointAt(m_server->port());
}

void TestLookups::refreshes()
{
    // Each reload queries the server again. The insert lists keep deactivated rows out and the
    // edit lists hold all rows, as after the full load.
    DM2->RefreshGrupo();
    QCOMPARE(column(DM->MemGrupo_Inc, "T06_Grupo"), (QStringList{"ARRUELAS", "PARAFUSOS"}));
    QCOMPARE(column(DM->MemGrupo_Alt, "T06_Grupo").size(), 3);
    // The users' and employees' reloads keep deactivated rows out of the insert lists too.
    DM2->RefreshUsuario();
    QCOMPARE(column(DM->MemUsuario_Inc, "T01_Usuario"), QStringList{"ADMIN"});
    QCOMPARE(column(DM->MemUsuario_Alt, "T01_Usuario"), (QStringList{"ADMIN", "ANTIGO"}));
    DM2->RefreshFuncionario();
    QVERIFY(DM->MemFuncio_Inc->Active());
    QVERIFY(column(DM->MemFuncio_Inc, "T22_Funcionario").isEmpty());
    QCOMPARE(column(DM->MemFuncio_Alt, "T22_Funcionario"), QStringList{"MARIA"});
    DM2->RefreshCenCusto();
    DM2->RefreshFornecedor();
    QCOMPARE(column(DM->MemFornec_Alt, "T08_Fornecedor"), QStringList{"ACME"});
}

// The browse row takes the server's values by column name, whatever order its own columns
// stand in.
void TestLookups::rowRefreshByName()
{
    // Saved as deactivated, so the refresh must bring both the new name and the flag.
    const int n = saveRegister(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado",
                               "MOLAS", true);
    MemTable browse;
    // Columns in the reverse order of the saved table.
    browse.AddField("T06_Desativado", FieldType::Boolean);
    browse.AddField("T06_Grupo", FieldType::String, 30);
    browse.AddField("T06_NumGrupo", FieldType::Integer);
    browse.Open();
    browse.Append();
    browse.FieldByName("T06_NumGrupo").setAsInteger(n);
    browse.FieldByName("T06_Grupo").setAsString("ANTES");
    browse.FieldByName("T06_Desativado").setAsBoolean(false);
    browse.Post();
    DM2->AtualizaRegistro(&browse, n, proto::FlagGrupos);
    QCOMPARE(browse.FieldByName("T06_NumGrupo").AsInteger(), n);
    QCOMPARE(browse.FieldByName("T06_Grupo").AsString(), QString("MOLAS"));
    QCOMPARE(browse.FieldByName("T06_Desativado").AsBoolean(), true);
    // After the refresh the table is back in browse state, not left in edit.
    QCOMPARE(browse.State(), MemTable::dsBrowse);
}

void TestLookups::rowCopiesAfterSave()
{
    // Starts from freshly loaded group lists.
    DM2->RefreshGrupo();
    // The insert screen's row, saved with the number the server gave it.
    MemTable tela;
    tela.AddField("T06_NumGrupo", FieldType::Integer);
    tela.AddField("T06_Grupo", FieldType::String, 30);
    tela.AddField("T06_Desativado", FieldType::Boolean);
    tela.Open();
    // Empties the screen table, saves one new row, then writes the number the server gave back
    // into its key, so the copies carry it.
    auto novo = [&tela](const QString &nome, bool desativado) {
        tela.EmptyDataSet();
        tela.Append();
        tela.FieldByName("T06_Grupo").setAsString(nome);
        tela.FieldByName("T06_Desativado").setAsBoolean(desativado);
        tela.Post();
        QString numero;
        GravaTabela(&tela, proto::FlagGrupos, "TFormT06_GRUP_Inclui", numero);
        tela.Edit();
        tela.FieldByName("T06_NumGrupo").setAsString(numero);
        tela.Post();
        return numero;
    };
    const QString numero = novo("BUCHAS", false);
    // Copies the saved row into the insert list, in its place by name, and into the edit list.
    DM2->IncluiRegistro(&tela, DM->MemGrupo_Inc, DM->MemGrupo_Alt);
    QCOMPARE(column(DM->MemGrupo_Inc, "T06_Grupo"),
             (QStringList{"ARRUELAS", "BUCHAS", "PARAFUSOS"}));
    QVERIFY(DM->MemGrupo_Alt->Locate("T06_NumGrupo", numero.toInt()));

    // Saved as deactivated: gone from the insert list, changed in the edit list.
    tela.Edit();
    tela.FieldByName("T06_Grupo").setAsString("BUCHAS INOX");
    tela.FieldByName("T06_Desativado").setAsBoolean(true);
    tela.Post();
    // The last argument matches the row's deactivation. true takes the row out of the insert list,
    // while the edit list gets the new name in place of the old one.
    DM2->AlteraRegistro(&tela, DM->MemGrupo_Inc, DM->MemGrupo_Alt, "T06_NumGrupo", numero, true);
    QCOMPARE(column(DM->MemGrupo_Inc, "T06_Grupo"), (QStringList{"ARRUELAS", "PARAFUSOS"}));
    QVERIFY(column(DM->MemGrupo_Alt, "T06_Grupo").contains("BUCHAS INOX"));
    QVERIFY(!column(DM->MemGrupo_Alt, "T06_Grupo").contains("BUCHAS"));

    // Reactivated: back in the insert list at once, in its place by name.
    tela.Edit();
    tela.FieldByName("T06_Desativado").setAsBoolean(false);
    tela.Post();
    DM2->AlteraRegistro(&tela, DM->MemGrupo_Inc, DM->MemGrupo_Alt, "T06_NumGrupo", numero, false);
    QCOMPARE(column(DM->MemGrupo_Inc, "T06_Grupo"),
             (QStringList{"ARRUELAS", "BUCHAS INOX", "PARAFUSOS"}));
    QCOMPARE(column(DM->MemGrupo_Alt, "T06_Grupo").count("BUCHAS INOX"), 1);
    // Saved again while active: still one copy in each list.
    DM2->AlteraRegistro(&tela, DM->MemGrupo_Inc, DM->MemGrupo_Alt, "T06_NumGrupo", numero, false);
    QCOMPARE(column(DM->MemGrupo_Inc, "T06_Grupo").count("BUCHAS INOX"), 1);
    QCOMPARE(column(DM->MemGrupo_Alt, "T06_Grupo").count("BUCHAS INOX"), 1);

    // A row saved as deactivated goes to the full list only.
    const QString outro = novo("BROCHAS", true);
    // The extra true marks the row as deactivated, so it goes only to the edit list.
    DM2->IncluiRegistro(&tela, DM->MemGrupo_Inc, DM->MemGrupo_Alt, true);
    QVERIFY(!column(DM->MemGrupo_Inc, "T06_Grupo").contains("BROCHAS"));
    QVERIFY(DM->MemGrupo_Alt->Locate("T06_NumGrupo", outro.toInt()));

    // A closed list is left alone.
    DM->MemFornec_Inc->Close();
    // With a closed insert list and no edit list, the call leaves the list closed.
    DM2->IncluiRegistro(&tela, DM->MemFornec_Inc, nullptr);
    QVERIFY(!DM->MemFornec_Inc->Active());
}

KTEST_GUILESS_MAIN(TestLookups)
#include "tst_lookups.moc"
