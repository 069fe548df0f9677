// The active-only cached lists that insert screens and report filters offer, against a real
// server: whatever fills them (a "Reler lista" button, a save on an insert screen, an edit that
// deactivates or reactivates a row), a deactivated row is never in them and an active one is.
#include "tests/client/tst_registers_helpers.h"
#include "tests/common/testmain.h"

#include "client/registers/tformt06_grup_exclui.h"
#include "client/registers/tformt07_cenc_exclui.h"
#include "client/registers/tformt08_forn_exclui.h"
#include "client/registers/tformt22_func_exclui.h"
#include "client/reports/exitlists.h"
#include "client/templates/reportscreen.h"
#include "client/users/tformt01_usua_altera.h"
#include "client/users/tformt01_usua_exclui.h"
#include "client/users/tformt01_usua_inclui.h"
#include "client/users/usuariodef.h"

#include <QComboBox>
#include <QToolButton>

using namespace regtest;

namespace {

// One register under test, described by three things: an accessor for its definition, a factory
// for its browse screen, and the TDM2 member that refills its cached lists.
struct Membro {
    const RegisterDef &(*def)();
    // Returns a new form that the caller owns; editMovesRowInAndOut wraps it in a unique_ptr.
    std::function<RegisterDeleteForm *()> browse;
    // Pointer to member function, called on DM2 as (DM2->*m.reload)() to refill the cached lists
    // of that register.
    void (TDM2::*reload)();
};

// There is no bounds check, so i must be 0 to 4. The array order fixes the numbers used in the
// _data rows: 3 means employees and 4 means users, which reloadButtonsOfferActiveRowsOnly relies
// on when it picks its report definition.
const Membro &membro(int i)
{
    // Built once, on the first call, and shared by every row.
    static const Membro membros[] = {
        {&kregisters::groups, [] { return new TFormT06_GRUP_Exclui; }, &TDM2::RefreshGrupo},
        {&kregisters::costCentres, [] { return new TFormT07_CENC_Exclui; }, &TDM2::RefreshCenCusto},
        {&kregisters::suppliers, [] { return new TFormT08_FORN_Exclui; }, &TDM2::RefreshFornecedor},
        {&kregisters::employees, [] { return new TFormT22_FUNC_Exclui; },
         &TDM2::RefreshFuncionario},
        {&kregisters::users, [] { return new TFormT01_USUA_Exclui; }, &TDM2::RefreshUsuario},
    };
    return membros[i];
}

// A row of the register, active or not; users get a password.
int gravaLinha(const RegisterDef &d, const QString &nome, bool desativado)
{
    // Extra column/value pairs handed to grava along with the name and the deactivated flag.
    QList<QPair<QString, QString>> outros;
    // Only the users register gets the T01_Senha pair; the other registers are saved with no extra
    // columns.
    if (d.flag == proto::FlagUsuarios)
        outros << qMakePair(QStringLiteral("T01_Senha"), QStringLiteral("S1"));
    // The int returned by grava is the key that editMovesRowInAndOut later finds with
    // Locate(d.key, chave).
    return grava(d, 0, nome, desativado, outros);
}

void checkBox(DBCheckBox *caixa)
{
    // Clicks 8 pixels in from the left edge, at half the height. Callers check isChecked() right
    // after, so a click that does not toggle the box fails at once.
    QTest::mouseClick(caixa, Qt::LeftButton, {}, QPoint(8, caixa->height() / 2));
}

// Reads the combo afresh on each call, so the texts taken after the reload button reflect what is
// in the combo then.
QStringList itens(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

class TestInsertLists : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;

private slots:
    void initTestCase()
    {
        // A single fixture serves the whole class: the server is started and the admin logs in
        // once, before every test function.
        f = std::make_unique<AppFixture>();
        VERIFY_RUNNING(f->server);
        f->entraComoAdmin();
    }
    void cleanupTestCase() { f.reset(); }
    // Runs before each function and each data row, so the empty-texts checks only see messages
    // from the current case.
    void init() { f->clear(); }

    // "Reler lista de funcionários" and "Reler lista de usuários" on a report filter: the
    // deactivated employee and user are not offered, before and after the reload.
    void reloadButtonsOfferActiveRowsOnly_data()
    {
        // membro indexes membro(); lista holds a report::LookupList stored as int; botao is the
        // objectName of the tool button.
        QTest::addColumn<int>("membro");
        QTest::addColumn<int>("lista");
        QTest::addColumn<QString>("botao");
        QTest::newRow("funcionários")
            << 3 << int(report::LookupList::Employee) << "BotaoRefreshFuncionario";
        QTest::newRow("usuários") << 4 << int(report::LookupList::User) << "BotaoRefreshUsuario";
    }
    void reloadButtonsOfferActiveRowsOnly()
    {
        QFETCH(int, membro);
        QFETCH(int, lista);
        QFETCH(QString, botao);
        // The :: prefix is needed because the local membro from QFETCH hides the namespace
        // function.
        const RegisterDef &d = ::membro(membro).def();
        // The register number goes into the names, so the two data rows never write the same name.
        const QString ativo = QStringLiteral("RELER ATIVO %1").arg(membro);
        const QString inativo = QStringLiteral("RELER INATIVO %1").arg(membro);
        gravaLinha(d, ativo, false);
        gravaLinha(d, inativo, true);
        (DM->*d.insertList)->Close();

        // Only rows 3 and 4 exist: 3 opens the employees' exit filter, and every other value opens
        // the users' filter.
        ReportScreen tela(membro == 3 ? report::definitionT16_SAID_Funcio()
                                      : report::definitionT16_SAID_Usuari());
        tela.show();
        QComboBox *combo = tela.lookup(report::LookupList(lista));
        QVERIFY(combo);
        // The combo is checked first as it was filled when the screen opened, and checked again
        // after the reload.
        QVERIFY(itens(combo).contains(ativo));
        QVERIFY(!itens(combo).contains(inativo));

        auto *reload = tela.findChild<QToolButton *>(botao);
        QVERIFY(reload);
        clica(reload);
        // On failure, every message is joined with '|' and shown.
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QVERIFY(itens(combo).contains(ativo));
        QVERIFY(!itens(combo).contains(inativo));
        // The insert list lacks the deactivated row, while the edit list still holds it after the
        // same reload.
        QVERIFY(!(DM->*d.insertList)->Locate(d.name, inativo));
        QVERIFY((DM->*d.editList)->Locate(d.name, inativo));
    }

    // Edited to active, a row is offered again at once; edited to deactivated, it leaves the
    // list; the full list holds it throughout.
    void editMovesRowInAndOut_data()
    {
        QTest::addColumn<int>("membro");
        QTest::newRow("grupos") << 0;
        QTest::newRow("centros de custo") << 1;
        QTest::newRow("fornecedores") << 2;
        QTest::newRow("funcionários") << 3;
        QTest::newRow("usuários") << 4;
    }
    void editMovesRowInAndOut()
    {
        QFETCH(int, membro);
        const Membro &m = ::membro(membro);
        const RegisterDef &d = m.def();
        const QString nome = QStringLiteral("REATIVA%1").arg(membro);
        // The row is saved deactivated, and its key is kept to look it up in both lists.
        const int chave = gravaLinha(d, nome, true);
        (DM2->*m.reload)();
        // Both pointers are held through every save below, so the later Locate calls read these
        // same tables after each edit.
        MemTable *inc = DM->*d.insertList;
        MemTable *alt = DM->*d.editList;
        QVERIFY(!inc->Locate(d.key, chave));
        QVERIFY(alt->Locate(d.key, chave));

        std::unique_ptr<RegisterDeleteForm> tela(m.browse());
        tela->resize(1000, 700);
        tela->show();
        // Filtering by the unique name leaves one row, which is the row that BotaoAltera edits.
        filtra(tela.get(), nome);
        QCOMPARE(tela->MemTable1->RecordCount(), 1);
        clica(tela->BotaoAltera);
        auto *edicao = hosted<RegisterEditForm>(tela.get());
        QVERIFY(edicao);
        // The edit form opens with the stored deactivated flag set.
        QVERIFY(edicao->frDesativado->isChecked());

        checkBox(edicao->frDesativado);
        QVERIFY(!edicao->frDesativado->isChecked());
        clica(edicao->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QCOMPARE(f->sink.successes,
                 QStringList{QStringLiteral("Alteração realizada com sucesso.")});
        // Clearing the box puts the row into the insert list right after the save, without an
        // explicit reload.
        QVERIFY(inc->Locate(d.key, chave));
        QCOMPARE(inc->FieldByName(d.name).AsString(), nome);
        // The name is counted in both lists, so the save must neither duplicate the row nor drop
        // it.
        QCOMPARE(coluna(inc, d.name).count(nome), 1);
        QCOMPARE(coluna(alt, d.name).count(nome), 1);
        QVERIFY(alt->Locate(d.key, chave));
        QVERIFY(!alt->FieldByName(d.disabledColumn).AsBoolean());

        // Renamed while active: the insert list shows the new name, once.
        QTest::keyClicks(edicao->frNome, QStringLiteral(" b"));
        f->clear();
        clica(edicao->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        // The new name replaces the old entry in the insert list; it is not added next to it.
        QCOMPARE(coluna(inc, d.name).count(nome + " B"), 1);
        QCOMPARE(coluna(inc, d.name).count(nome), 0);

        checkBox(edicao->frDesativado);
        QVERIFY(edicao->frDesativado->isChecked());
        // Clearing before each save means every check sees only the messages of that save.
        f->clear();
        clica(edicao->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QVERIFY(!inc->Locate(d.key, chave));
        QVERIFY(alt->Locate(d.key, chave));
        QVERIFY(alt->FieldByName(d.disabledColumn).AsBoolean());
        // Closes the pane that hosts the edit form.
        clica(tela->BotaoFecharSplit);
    }

    // A user saved on the insert screen as barred from the program is not offered to pick.
    void deactivatedNewUserStaysOut()
    {
        DM2->RefreshUsuario();
        TFormT01_USUA_Exclui tela;
        tela.resize(1000, 700);
        tela.show();
        clica(tela.BotaoInclui);
        auto *inclusao = hosted<TFormT01_USUA_Inclui>(&tela);
        QVERIFY(inclusao);
        // Typed in lower case; the lists are then searched for "BARRADO".
        QTest::keyClicks(inclusao->frNome, QStringLiteral("barrado"));
        QTest::keyClicks(inclusao->frSenha, QStringLiteral("b1"));
        checkBox(inclusao->frDesativado);
        QVERIFY(inclusao->frDesativado->isChecked());
        clica(inclusao->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QCOMPARE(f->sink.successes, QStringList{QStringLiteral("Inclusão realizada com sucesso.")});
        QVERIFY(!DM->MemUsuario_Inc->Locate("T01_Usuario", "BARRADO"));
        QVERIFY(DM->MemUsuario_Alt->Locate("T01_Usuario", "BARRADO"));
        QVERIFY(DM->MemUsuario_Alt->FieldByName("T01_Desativado").AsBoolean());

        // The next user, left active, is offered.
        QTest::keyClicks(inclusao->frNome, QStringLiteral("liberado"));
        QTest::keyClicks(inclusao->frSenha, QStringLiteral("l1"));
        f->clear();
        clica(inclusao->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QVERIFY(DM->MemUsuario_Inc->Locate("T01_Usuario", "LIBERADO"));
    }
};

KTEST_MAIN(TestInsertLists)
#include "tst_insertlists.moc"
