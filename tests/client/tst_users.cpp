// The users register and the access rights against a real server: the administrator's
// protections, insert and edit with the password, the list report and the rights dialog
// whose denials the next login applies.
#include "tests/client/tst_registers_helpers.h"
#include "tests/common/testmain.h"

#include "client/app/tform000.h"
#include "client/data/funcsis_ferram.h"
#include "client/templates/reportregisterlists.h"
#include "client/users/functab_usuari.h"
#include "client/users/tformt01_usua_acess1.h"
#include "client/users/tformt01_usua_altera.h"
#include "client/users/tformt01_usua_exclui.h"
#include "client/users/tformt01_usua_inclui.h"
#include "client/users/usuariodef.h"

#include <QAction>
#include <QApplication>

using namespace regtest;

namespace {

// Opens the users list at a fixed size, shown, with no filter applied, so it has no current row
// yet; rightsNeedASelection relies on that, and listaTodos filters it to fill it.
std::unique_ptr<TFormT01_USUA_Exclui> browse()
{
    auto t = std::make_unique<TFormT01_USUA_Exclui>();
    t->resize(1000, 700);
    t->show();
    return t;
}

// The marked options of the rights dialog as "category|caption".
QStringList marcadas(TFormT01_USUA_Acess1 &dlg)
{
    QStringList out;
    MemTable *t = dlg.MemTable1;
    // Walks the whole table with its own cursor, so afterwards the cursor sits past the last row
    // and a Locate is needed before reading fields again.
    for (t->First(); !t->Eof(); t->Next())
        if (t->FieldByName("Check").AsBoolean())
            out << t->FieldByName("Categoria").AsString() + "|" +
                       t->FieldByName("Opcao").AsString();
    return out;
}

} // namespace

// One server fixture serves every test: initTestCase starts it and creates MARIA once, init runs
// before each test, and cleanupTestCase drops the window before the fixture.
class TestUsers : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;
    // The window of this run, whose folder holds the lock files, put back as Form000 after the
    // login test.
    std::unique_ptr<JanelaTeste> janela;
    // MARIA's user number from initTestCase, looked for again by rightsButtonOpensTheDialog.
    int maria = 0;

    // Filtering with an empty text fills the list with every user, so rows can then be located by
    // number.
    std::unique_ptr<TFormT01_USUA_Exclui> listaTodos()
    {
        auto tela = browse();
        filtra(tela.get(), QString());
        return tela;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<AppFixture>();
        VERIFY_RUNNING(f->server);
        maria = f->criaUsuario("MARIA", "M1");
        janela = std::make_unique<JanelaTeste>();
    }
    void init()
    {
        // Empties the collected messages and logs in as user 1, the administrator's row, so each
        // test compares only the messages it caused.
        f->clear();
        DM->vNumUsuario = 1;
    }
    void cleanupTestCase()
    {
        janela.reset();
        f.reset();
    }

    // What the administrator's row refuses, by who is logged in.
    void administratorRules_data()
    {
        // Columns: the number logged in, the objectName of the button clicked on the
        // administrator's row, and the single message, with its dialog type, that must follow.
        QTest::addColumn<int>("logado");
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("tipo");
        QTest::newRow("outro altera o administrador")
            << 2 << "BotaoAltera"
            << "Por segurança, somente o administrador pode alterar as suas próprias informações."
            << int(TMsgDlgType::mtError);
        QTest::newRow("exclusão do administrador")
            << 1 << "BotaoExclui"
            << "O administrador do programa não pode ser excluído." << int(TMsgDlgType::mtError);
        QTest::newRow("restrições ao administrador")
            << 1 << "BotaoAcessos"
            << "Este usuário é o administrador do programa e não pode ter restrições de acesso."
            << int(TMsgDlgType::mtInformation);
    }
    // Selects the administrator's row, number 1, clicks the row's button, and requires exactly
    // that one message and no split pane opened for editing.
    void administratorRules()
    {
        QFETCH(int, logado);
        QFETCH(QString, botao);
        QFETCH(QString, mensagem);
        QFETCH(int, tipo);
        DM->vNumUsuario = logado;
        auto tela = listaTodos();
        QVERIFY(tela->MemTable1->Locate("T01_NumUsuario", 1));
        clica(tela->findChild<QPushButton *>(botao));
        QCOMPARE(f->texts(), QStringList{mensagem});
        QCOMPARE(int(f->sink.messages.first().type), tipo);
        QVERIFY(!tela->splitOpen());
    }

    // The administrator edits himself: the password in clear behind "#", no deactivation.
    void administratorEditsHimself()
    {
        auto tela = listaTodos();
        QVERIFY(tela->MemTable1->Locate("T01_NumUsuario", 1));
        clica(tela->BotaoAltera);
        auto *edicao = hosted<TFormT01_USUA_Altera>(tela.get());
        QVERIFY(edicao);
        // The password is shown deciphered to the administrator himself, but masked by the echo
        // mode.
        QCOMPARE(edicao->frSenha->text(), QStringLiteral("ADMIN"));
        QCOMPARE(edicao->frSenha->echoMode(), QLineEdit::Password);
        QVERIFY(edicao->frDesativado->isHidden());
        QCOMPARE(edicao->frNome->maxLength(), 20);
        clica(tela->BotaoFecharSplit);
        // Left unsaved, the list holds the stored (enciphered) text again.
        QVERIFY(tela->MemTable1->Locate("T01_NumUsuario", 1));
        QVERIFY(tela->MemTable1->FieldByName("T01_Senha").AsString() != "ADMIN");
    }

    void rightsNeedASelection()
    {
        auto tela = browse();
        // The unfiltered list has no current user, so the button stops at this message.
        clica(tela->BotaoAcessos);
        QCOMPARE(f->texts(), QStringList{"Não há usuário selecionado."});
    }

    // Validation in its order, each failure focusing its field; a save stores the password
    // enciphered and copies the user into the cached lists.
    void insertValidatesAndEnciphers()
    {
        // Loads the cached users before the save, which must then hold PEDRO without another
        // refresh.
        DM2->RefreshUsuario();
        auto tela = browse();
        clica(tela->BotaoInclui);
        auto *inclusao = hosted<TFormT01_USUA_Inclui>(tela.get());
        QVERIFY(inclusao);
        QVERIFY(!inclusao->frDesativado->isChecked());
        // Click focus keeps the box out of the tab order while still letting the mouse check it.
        QCOMPARE(inclusao->frDesativado->focusPolicy(), Qt::ClickFocus);
        // With both fields empty the name is checked first; the password is checked only once a
        // name has been typed.
        clica(inclusao->BotaoOK);
        QCOMPARE(f->texts(), QStringList{"É necessário informar o nome do usuário."});
        QCOMPARE(inclusao->focusWidget(), inclusao->frNome);
        QTest::keyClicks(inclusao->frNome, QStringLiteral("pedro"));
        f->clear();
        clica(inclusao->BotaoOK);
        QCOMPARE(f->texts(), QStringList{"É necessário informar a senha do usuário."});
        QCOMPARE(inclusao->focusWidget(), inclusao->frSenha);
        QTest::keyClicks(inclusao->frSenha, QStringLiteral("p1x"));
        f->clear();
        clica(inclusao->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QCOMPARE(f->sink.successes, QStringList{"Inclusão realizada com sucesso."});
        // Typed as "pedro", the name is stored upper-cased.
        QVERIFY(DM->MemUsuario_Alt->Locate("T01_Usuario", "PEDRO"));

        MemTable guarded;
        // Reads PEDRO's row back through the server into a table of its own, apart from the cached
        // lists.
        FuncTAB_GERAL::ConsultaTabela(&guarded, proto::FlagUsuarios, "PEDRO", "teste", true);
        QCOMPARE(guarded.RecordCount(), 1);
        const QString cifrada = guarded.FieldByName("T01_Senha").AsString();
        QVERIFY(cifrada != "P1X");
        // Deciphering with "D" gives "P1X": the password typed as "p1x" was upper-cased before
        // being enciphered, and the login takes it upper-cased too.
        QCOMPARE(FuncSIS_FERRAM::Criptografa("D", cifrada), QStringLiteral("P1X"));
        QCOMPARE(FuncTAB_USUARI::AutenticaUsuario("PEDRO", "P1X").toInt(),
                 guarded.FieldByName("T01_NumUsuario").AsInteger());
    }

    // An empty filter lists every user, deactivated ones too, and so does the list report.
    void listsIncludeDeactivated()
    {
        // Writes a user INATIVO, whose row the report below shows with T01_Desativado set.
        regtest::grava(kregisters::users(), 0, "INATIVO", true, {{"T01_Senha", "X"}});
        auto tela = listaTodos();
        QVERIFY(coluna(tela->MemTable1, "T01_Usuario").contains("INATIVO"));
        QVERIFY(coluna(tela->MemTable1, "T01_Usuario").contains("ADMIN"));
        TFormT01_USUA_Relat1 relatorio;
        // Validacao fills DM->RelMemTable with the rows the report prints.
        QVERIFY(relatorio.Validacao());
        QVERIFY(DM->RelMemTable->Locate("T01_Usuario", "INATIVO"));
        QVERIFY(DM->RelMemTable->FieldByName("T01_Desativado").AsBoolean());
        QCOMPARE(relatorio.windowTitle(), QStringLiteral("Relatório dos Usuários"));
    }

    // A new user's rights: every deniable option, unmarked, categories cut to 20 characters.
    // A denial of a caption standing in two categories shows on the first; the next login
    // disables both.
    void rightsSavedAndAppliedAtNextLogin()
    {
        // A fresh user, so nothing is denied yet.
        const int joana = f->criaUsuario("JOANA", "J9");
        {
            TFormT01_USUA_Acess1 dlg;
            dlg.vNumUsuario = joana;
            dlg.FormShow();
            // 97 rows, the same count that Marcar marks below.
            QCOMPARE(dlg.MemTable1->RecordCount(), 104 - 7);
            QVERIFY(marcadas(dlg).isEmpty());
            // "Por  Data" with two spaces; its category shows the cut, since "06 Relatórios de
            // Ent" is exactly 20 characters.
            QVERIFY(dlg.MemTable1->Locate("Opcao", "Por  Data"));
            QCOMPARE(dlg.MemTable1->FieldByName("Categoria").AsString(),
                     QStringLiteral("06 Relatórios de Ent"));
            QVERIFY(!dlg.MemTable1->Locate("Opcao", "Configuração do Sistema"));
            // The loans' "Por Data": the last row of that caption.
            int linha = -1;
            for (int i = 0; i < dlg.MemTable1->RecordCount(); ++i)
                if (dlg.MemTable1->valueAt(i, 2).toString() == "Por Data")
                    linha = i;
            QVERIFY(dlg.MemTable1->valueAt(linha, 1).toString().startsWith("10 "));
            // A click on the caption column, column 2, marks that row alone.
            dlg.DBGrid1CellClick(dlg.DBGrid1->model()->index(linha, 2));
            QCOMPARE(marcadas(dlg), QStringList{"10 Relatórios de Emp|Por Data"});
            dlg.BotaoMarcar->click();
            QCOMPARE(marcadas(dlg).size(), 97);
            dlg.BotaoDesmarcar->click();
            QVERIFY(marcadas(dlg).isEmpty());
            // A click on column 0 marks the row again, so the saved rights hold this single
            // denial.
            dlg.DBGrid1CellClick(dlg.DBGrid1->model()->index(linha, 0));
            dlg.BotaoOKClick();
            QCOMPARE(f->texts(),
                     QStringList{"Gravação realizada com sucesso.\r\rAs alterações nas "
                                 "permissões estarão disponíveis\rna próxima vez que acessar o "
                                 "programa."});
            // After its notice, OK ends the dialog accepted.
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        TFormT01_USUA_Acess1 reaberto;
        reaberto.vNumUsuario = joana;
        reaberto.FormShow();
        // Reopened, the denial shows on the first category with that caption, 07, not on the
        // loans' row 10 where it was marked.
        QCOMPARE(marcadas(reaberto), QStringList{"07 Relatórios de Saí|Por Data"});

        // The next start: its own single-copy lock, beside the window of this run.
        TForm000::setLockFilePath(janela->file(QStringLiteral("proxima.lock")));
        TForm000 proxima;
        TForm000::setLockFilePath(janela->file(QStringLiteral("trava.lock")));
        // Stands in for the login dialog: authenticates JOANA directly and sets the session fields
        // as a login would.
        proxima.runLogin = [] {
            DM->vNumUsuario = FuncTAB_USUARI::AutenticaUsuario("JOANA", "J9").toInt();
            DM->vUsuario = "JOANA";
            DM->vLogin = true;
        };
        proxima.FormShow();
        // Both categories' "Por Data" are disabled by the one denial, while REL6_EntradasData,
        // never denied, stays enabled.
        QVERIFY(!proxima.action("REL7_SaidasData")->isEnabled());
        QVERIFY(!proxima.action("REL10_EmprestData")->isEnabled());
        QVERIFY(proxima.action("REL6_EntradasData")->isEnabled());
        // Puts this run's window back as Form000 for the tests that follow.
        Form000 = janela.get();
    }

    // The rights button: the notice, then the dialog for the selected user.
    void rightsButtonOpensTheDialog()
    {
        auto tela = listaTodos();
        QVERIFY(tela->MemTable1->Locate("T01_NumUsuario", maria));
        int numero = 0;
        // Each modal window opened by the click comes here: the rights dialog's user number is
        // kept, and the window is rejected so the click returns.
        quandoModal([&](QWidget *w) {
            if (auto *dlg = qobject_cast<TFormT01_USUA_Acess1 *>(w))
                numero = dlg->vNumUsuario;
            static_cast<QDialog *>(w)->reject();
        });
        clica(tela->BotaoAcessos);
        // The dialog was opened for the selected row, MARIA, not for the logged-in administrator.
        QCOMPARE(numero, maria);
        QCOMPARE(f->texts(), QStringList{"Você deverá marcar apenas as opções que o usuário NÃO "
                                         "poderá acessar.\r\rPor padrão todas as opções já estão "
                                         "disponíveis para acesso."});
    }
};

KTEST_MAIN(TestUsers)
#include "tst_users.moc"
