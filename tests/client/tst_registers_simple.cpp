// The four simple registers (groups, cost centres, suppliers, employees) on a real server:
// their validations and messages, insert and edit with the cached lists kept in step, the
// supplier's required filter, the print button and the side menu's tabs.
#include "tests/client/tst_registers_helpers.h"
#include "tests/common/testmain.h"

#include "client/app/tform000.h"
#include "client/app/tmenucadastgeral.h"
#include "client/data/kelvadroerror.h"
#include "client/registers/functab_fornec.h"
#include "client/registers/listreports.h"
#include "client/registers/tformt06_grup_exclui.h"
#include "client/registers/tformt07_cenc_exclui.h"
#include "client/registers/tformt08_forn_exclui.h"
#include "client/registers/tformt22_func_exclui.h"
#include "client/templates/reportscreen.h"

#include <QTabWidget>
#include <QToolButton>

using namespace regtest;

namespace {

// Maps a member index to its register definition: 0 groups, 1 cost centres, 2 suppliers, and every
// other index employees. The order matches the rows of addMembers and the entries of kMsgNome.
const RegisterDef &defDe(int i)
{
    switch (i) {
    case 0:
        return kregisters::groups();
    case 1:
        return kregisters::costCentres();
    case 2:
        return kregisters::suppliers();
    default:
        return kregisters::employees();
    }
}

// Builds the browse screen for a member index, using the same order as defDe. The screen is shown
// at 1000×700 because clica refuses hidden widgets; supplierGridWidths resizes it from this size.
std::unique_ptr<RegisterDeleteForm> browse(int i)
{
    std::unique_ptr<RegisterDeleteForm> t;
    switch (i) {
    case 0:
        t = std::make_unique<TFormT06_GRUP_Exclui>();
        break;
    case 1:
        t = std::make_unique<TFormT07_CENC_Exclui>();
        break;
    case 2:
        t = std::make_unique<TFormT08_FORN_Exclui>();
        break;
    default:
        t = std::make_unique<TFormT22_FUNC_Exclui>();
        break;
    }
    t->resize(1000, 700);
    t->show();
    return t;
}

// Adds one row per register under the "membro" column, which the calling _data function must
// declare first. Each row's value is the index used by defDe, browse and kMsgNome.
void addMembers()
{
    QTest::newRow("grupos") << 0;
    QTest::newRow("centros de custo") << 1;
    QTest::newRow("fornecedores") << 2;
    QTest::newRow("funcionarios") << 3;
}

// The blank-name refusal of each register, indexed the same way as defDe.
const QString kMsgNome[] = {QStringLiteral("É necessário informar o nome do grupo."),
                            QStringLiteral("É necessário informar o nome do centro de custo."),
                            QStringLiteral("É necessário informar o nome do fornecedor."),
                            QStringLiteral("É necessário informar o nome do funcionário.")};

} // namespace

// Drives the register screens against the server held by f. init clears f before every test
// function and data row, so f->texts() and f->sink.successes show only that run's messages.
class TestRegistersSimple : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;

private slots:
    // One fixture serves the whole class. If VERIFY_RUNNING fails on the server, no test function
    // runs.
    void initTestCase()
    {
        f = std::make_unique<AppFixture>();
        VERIFY_RUNNING(f->server);
        f->entraComoAdmin();
    }
    void cleanupTestCase() { f.reset(); }
    void init() { f->clear(); }

    // The etapa column is FuncTAB_FORNEC::vEtapa after the check. The rows show the order the
    // check uses: a refused name stops at 1, a refused CNPJ at 2, and an accepted row or a refused
    // email reaches 3. With both CNPJ and email wrong, the CNPJ is reported first.
    void validaFornecedor_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("mensagem"); // empty: accepted
        QTest::addColumn<int>("etapa");
        const QString nome = QStringLiteral("É necessário informar o nome do fornecedor.");
        const QString cnpj = QStringLiteral("O CNPJ (ou CPF) informado não é válido.");
        const QString email = QStringLiteral("O email informado não é válido.");
        // A name made only of blanks counts as missing.
        QTest::newRow("nome em branco") << "   "
                                        << ""
                                        << "" << nome << 1;
        QTest::newRow("tudo em branco aceito") << "ACME"
                                               << ""
                                               << ""
                                               << "" << 3;
        QTest::newRow("CNPJ pontuado") << "ACME"
                                       << "11.222.333/0001-81"
                                       << ""
                                       << "" << 3;
        QTest::newRow("CNPJ errado") << "ACME"
                                     << "11.222.333/0001-80"
                                     << "" << cnpj << 2;
        // A CPF is accepted in the CNPJ field.
        QTest::newRow("CPF no campo do CNPJ") << "ACME"
                                              << "529.982.247-25"
                                              << ""
                                              << "" << 3;
        QTest::newRow("CPF errado") << "ACME"
                                    << "52998224726"
                                    << "" << cnpj << 2;
        QTest::newRow("CNPJ antes do email") << "ACME"
                                             << "123"
                                             << "x" << cnpj << 2;
        QTest::newRow("CNPJ alfanumérico") << "ACME"
                                           << "12.ABC.345/01DE-35"
                                           << ""
                                           << "" << 3;
        QTest::newRow("CNPJ só de letras") << "ACME"
                                           << "ABC"
                                           << "" << cnpj << 2;
        QTest::newRow("email bom") << "ACME"
                                   << ""
                                   << "ab@cd.com"
                                   << "" << 3;
        QTest::newRow("email sem arroba") << "ACME"
                                          << ""
                                          << "abcd.com" << email << 3;
        // An address with a single letter between the @ and the dot is refused.
        QTest::newRow("email com uma letra antes do ponto") << "ACME"
                                                            << ""
                                                            << "ab@c.com" << email << 3;
    }
    // Calls the supplier check directly on a posted MemTable row, with no screen. refuse turns the
    // thrown KelvadroError into its message, or gives "" when nothing is thrown.
    void validaFornecedor()
    {
        QFETCH(QString, nome);
        QFETCH(QString, cnpj);
        QFETCH(QString, email);
        QFETCH(QString, mensagem);
        QFETCH(int, etapa);
        MemTable t;
        linhaNova(t, kregisters::suppliers());
        t.FieldByName("T08_Fornecedor").setAsString(nome);
        t.FieldByName("T08_CNPJ").setAsString(cnpj);
        t.FieldByName("T08_Email").setAsString(email);
        t.Post();
        QCOMPARE(refuse([&] { FuncTAB_FORNEC::ValidaFornecedor(&t); }), mensagem);
        // vEtapa is read after the call, so it shows how far the check got even when it threw.
        QCOMPARE(FuncTAB_FORNEC::vEtapa, etapa);
    }

    // A name of blanks is refused on the insert and on the edit screen, focus on the name.
    void blankNameRefused_data()
    {
        QTest::addColumn<int>("membro");
        addMembers();
    }
    void blankNameRefused()
    {
        QFETCH(int, membro);
        const RegisterDef &d = defDe(membro);
        // The prefix differs per member, so the filter below finds exactly the row just saved.
        const QString prefixo = QStringLiteral("BRANCO%1").arg(membro);
        const int chave = grava(d, 0, prefixo + QStringLiteral(" ORIGINAL"));
        auto tela = browse(membro);
        filtra(tela.get(), prefixo);
        QCOMPARE(tela->MemTable1->RecordCount(), 1);

        clica(tela->BotaoInclui);
        QCOMPARE(tela->PanelSplitCaption->text(), QStringLiteral("Inclusão"));
        auto *inclusao = hosted<RegisterInsertForm>(tela.get());
        QVERIFY(inclusao);
        QCOMPARE(inclusao->objectName(), d.screenPrefix + QStringLiteral("_Inclui"));
        QCOMPARE(inclusao->LabelNome->text(), d.nameLegend);
        // Three blanks are typed into the empty insert name.
        QTest::keyClicks(inclusao->frNome, QStringLiteral("   "));
        clica(inclusao->BotaoOK);
        QCOMPARE(f->texts(), QStringList{kMsgNome[membro]});
        QCOMPARE(f->sink.messages.first().type, TMsgDlgType::mtError);
        QCOMPARE(inclusao->focusWidget(), inclusao->frNome);
        // The insert row stays in edit state after the refusal, so what was typed is not lost.
        QCOMPARE(inclusao->MemTable1->State(), MemTable::dsEdit);
        QVERIFY(f->sink.successes.isEmpty());
        // Escape closes the slide-in panel without saving.
        QTest::keyClick(inclusao->frNome, Qt::Key_Escape);
        QVERIFY(!tela->splitOpen());

        f->clear();
        clica(tela->BotaoAltera);
        auto *edicao = hosted<RegisterEditForm>(tela.get());
        QVERIFY(edicao);
        QCOMPARE(edicao->objectName(), d.screenPrefix + QStringLiteral("_Altera"));
        // Selecting all first makes the two blanks replace the saved name instead of being
        // appended to it.
        edicao->frNome->selectAll();
        QTest::keyClicks(edicao->frNome, QStringLiteral("  "));
        clica(edicao->BotaoOK);
        QCOMPARE(f->texts(), QStringList{kMsgNome[membro]});
        QCOMPARE(edicao->focusWidget(), edicao->frNome);
        // The browse's own table is still in edit after the refused edit.
        QCOMPARE(tela->MemTable1->State(), MemTable::dsEdit);
        // "Retorna" brings back what the server holds.
        clica(tela->BotaoFecharSplit);
        // The row is looked up by its key, and must show the name saved by grava, not the blanks.
        QVERIFY(tela->MemTable1->Locate(d.key, chave));
        QCOMPARE(tela->MemTable1->FieldByName(d.name).AsString(), prefixo + " ORIGINAL");
    }

    // The supplier screens focus the field of the failed step.
    void supplierFieldFocus_data()
    {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("campo"); // empty: saved
        // An empty campo means the insert must be saved. Otherwise it names the field that must
        // hold the focus after the single error message.
        QTest::newRow("CNPJ") << "11.222.333/0001-80"
                              << ""
                              << "frCNPJ";
        QTest::newRow("email") << ""
                               << "ab@c.com"
                               << "frEmail";
        // Both fields are wrong here, and the focus goes to the CNPJ because it is checked first.
        QTest::newRow("os dois") << "999"
                                 << "x"
                                 << "frCNPJ";
        QTest::newRow("CPF e email bons") << "529.982.247-25"
                                          << "compras@acme.com.br"
                                          << "";
    }
    void supplierFieldFocus()
    {
        QFETCH(QString, cnpj);
        QFETCH(QString, email);
        QFETCH(QString, campo);
        auto tela = browse(2);
        clica(tela->BotaoInclui);
        auto *inclusao = hosted<TFormT08_FORN_Inclui>(tela.get());
        QVERIFY(inclusao);
        // 18 characters is exactly the length of a punctuated CNPJ such as "11.222.333/0001-81".
        QCOMPARE(inclusao->fields.frCNPJ->maxLength(), 18);
        QCOMPARE(inclusao->fields.frEstado->count(), 29);
        // The name comes from the data tag. The saved row is looked up below by the upper-case
        // prefix "FOCO CPF", and its full name is expected in capitals.
        QTest::keyClicks(inclusao->frNome, QStringLiteral("foco ") + QTest::currentDataTag());
        QTest::keyClicks(inclusao->fields.frCNPJ, cnpj);
        // The email is typed in capitals. The saved row is still expected to hold the data's
        // lower-case text.
        QTest::keyClicks(inclusao->fields.frEmail, email.toUpper());
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // screen's handler as a user's pick would. The saved state is then expected to be "MG".
        inclusao->fields.frEstado->setCurrentIndex(2);
        emit inclusao->fields.frEstado->activated(2);
        clica(inclusao->BotaoOK);
        // Accepted case: no message, one success text, and the row readable back from the server.
        if (campo.isEmpty()) {
            QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
            QCOMPARE(f->sink.successes,
                     QStringList{QStringLiteral("Inclusão realizada com sucesso.")});
            MemTable servidor;
            FuncTAB_GERAL::ConsultaTabela(&servidor, 8, QStringLiteral("FOCO CPF"),
                                          QStringLiteral("teste"), true);
            QCOMPARE(servidor.RecordCount(), 1);
            QCOMPARE(servidor.FieldByName("T08_Fornecedor").AsString(),
                     QStringLiteral("FOCO CPF E EMAIL BONS"));
            QCOMPARE(servidor.FieldByName("T08_Email").AsString(), email); // typed in lower case
            QCOMPARE(servidor.FieldByName("T08_CNPJ").AsString(), cnpj);
            QCOMPARE(servidor.FieldByName("T08_Estado").AsString(), QStringLiteral("MG"));
        } else {
            // Refused case: exactly one message, and the focus on the field named by campo.
            QCOMPARE(f->texts().size(), 1);
            QCOMPARE(inclusao->focusWidget()->objectName(), campo);
        }
    }

    // An alphanumeric CNPJ typed in small letters is taken in capitals and saved; its edit
    // refuses a wrong check digit and a text without a number, and saves the right one.
    void supplierAlphanumericCnpj()
    {
        auto tela = browse(2);
        clica(tela->BotaoInclui);
        auto *inclusao = hosted<TFormT08_FORN_Inclui>(tela.get());
        QVERIFY(inclusao);
        QTest::keyClicks(inclusao->frNome, QStringLiteral("alfanumerico"));
        QTest::keyClicks(inclusao->fields.frCNPJ, QStringLiteral("12.abc.345/01de-35"));
        // The field turns the small letters into capitals as they are typed.
        QCOMPARE(inclusao->fields.frCNPJ->text(), QStringLiteral("12.ABC.345/01DE-35"));
        clica(inclusao->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QCOMPARE(f->sink.successes, QStringList{QStringLiteral("Inclusão realizada com sucesso.")});
        // Escape closes the insert panel before filtering the browse.
        QTest::keyClick(inclusao->frNome, Qt::Key_Escape);

        filtra(tela.get(), QStringLiteral("ALFANUMERICO"));
        // The grid shows the CNPJ with its punctuation, as it was typed.
        QCOMPARE(coluna(tela->MemTable1, "T08_CNPJ"), QStringList{"12.ABC.345/01DE-35"});
        clica(tela->BotaoAltera);
        auto *edicao = hosted<TFormT08_FORN_Altera>(tela.get());
        QVERIFY(edicao);
        // Each wrong value is typed over the whole field after clearing the messages. Each must
        // give the CNPJ message and keep the focus on frCNPJ.
        for (const QString &errado : {QStringLiteral("12ABC34501DE36"), QStringLiteral("ABC")}) {
            f->clear();
            edicao->fields.frCNPJ->selectAll();
            QTest::keyClicks(edicao->fields.frCNPJ, errado);
            clica(edicao->BotaoOK);
            QCOMPARE(f->texts(),
                     QStringList{QStringLiteral("O CNPJ (ou CPF) informado não é válido.")});
            QCOMPARE(edicao->focusWidget(), edicao->fields.frCNPJ);
        }
        f->clear();
        edicao->fields.frCNPJ->selectAll();
        // Small letters without punctuation are accepted. After the panel closes, the grid shows
        // them in capitals with no punctuation.
        QTest::keyClicks(edicao->fields.frCNPJ, QStringLiteral("ab12cd34ef5602"));
        clica(edicao->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        clica(tela->BotaoFecharSplit);
        QCOMPARE(coluna(tela->MemTable1, "T08_CNPJ"), QStringList{"AB12CD34EF5602"});
    }

    // A saved insert goes to both cached lists; the grid waits for the next filter.
    void insertKeepsListsInStep()
    {
        // Fills the cached group lists first, so the insert has lists to update.
        DM2->RefreshGrupo();
        auto tela = browse(0);
        filtra(tela.get(), QStringLiteral("INSERIDO"));
        // LblPesq is visible after filtering, and is expected to still be visible after the panel
        // closes, because the insert does not refill the grid.
        QVERIFY(tela->LblPesq->isVisible());
        clica(tela->BotaoInclui);
        auto *inclusao = hosted<RegisterInsertForm>(tela.get());
        QTest::keyClicks(inclusao->frNome, QStringLiteral("inserido um"));
        clica(inclusao->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QCOMPARE(f->sink.successes, QStringList{QStringLiteral("Inclusão realizada com sucesso.")});
        // Both cached group lists, MemGrupo_Inc and MemGrupo_Alt, must already hold the new name
        // in capitals with a number above zero, without any refresh call.
        QVERIFY(coluna(DM->MemGrupo_Inc, "T06_Grupo").contains("INSERIDO UM"));
        QVERIFY(coluna(DM->MemGrupo_Alt, "T06_Grupo").contains("INSERIDO UM"));
        QVERIFY(DM->MemGrupo_Alt->Locate("T06_Grupo", "INSERIDO UM"));
        QVERIFY(DM->MemGrupo_Alt->FieldByName("T06_NumGrupo").AsInteger() > 0);
        // A fresh row, ready for the next one.
        QCOMPARE(inclusao->MemTable1->State(), MemTable::dsInsert);
        QCOMPARE(inclusao->MemTable1->RecordCount(), 1);
        QVERIFY(inclusao->MemTable1->FieldByName("T06_Desativado").IsNull());
        QCOMPARE(inclusao->frNome->text(), QString());
        QCOMPARE(inclusao->focusWidget(), inclusao->frNome);

        clica(tela->BotaoFecharSplit);
        QVERIFY(tela->LblPesq->isVisible());
        // Only filtering again brings the new row into the grid.
        filtra(tela.get(), QStringLiteral("INSERIDO"));
        QCOMPARE(coluna(tela->MemTable1, "T06_Grupo"), QStringList{"INSERIDO UM"});
    }

    // Deactivating a row takes it out of the active-only list; the browse still lists it.
    void deactivationLeavesActiveList_data()
    {
        QTest::addColumn<int>("membro");
        addMembers();
    }
    void deactivationLeavesActiveList()
    {
        QFETCH(int, membro);
        const RegisterDef &d = defDe(membro);
        const QString nome = QStringLiteral("DESATIVA%1").arg(membro);
        const int chave = grava(d, 0, nome);
        // Reloads the cached lists of this register, so the row just saved is in them before the
        // edit.
        switch (membro) {
        case 0:
            DM2->RefreshGrupo();
            break;
        case 1:
            DM2->RefreshCenCusto();
            break;
        case 2:
            DM2->RefreshFornecedor();
            break;
        default:
            DM2->RefreshFuncionario();
            break;
        }
        // insertList and editList are pointers to members of DM, so the same code reaches each
        // register's two lists.
        MemTable *inc = DM->*d.insertList;
        MemTable *alt = DM->*d.editList;
        QVERIFY(inc->Locate(d.key, chave));
        auto tela = browse(membro);
        filtra(tela.get(), nome);
        clica(tela->BotaoAltera);
        auto *edicao = hosted<RegisterEditForm>(tela.get());
        QVERIFY(edicao);
        QTest::keyClicks(edicao->frNome, QStringLiteral(" novo"));
        // The click lands near the left edge at mid-height, on the check box, which must then be
        // checked.
        QTest::mouseClick(edicao->frDesativado, Qt::LeftButton, {},
                          QPoint(8, edicao->frDesativado->height() / 2));
        QVERIFY(edicao->frDesativado->isChecked());
        clica(edicao->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QCOMPARE(f->sink.successes,
                 QStringList{QStringLiteral("Alteração realizada com sucesso.")});
        // The deactivated row leaves the insert list, but stays in the edit list with its new
        // upper-case name and its flag set.
        QVERIFY(!inc->Locate(d.key, chave));
        QVERIFY(alt->Locate(d.key, chave));
        QCOMPARE(alt->FieldByName(d.name).AsString(), nome + " NOVO");
        QVERIFY(alt->FieldByName(d.disabledColumn).AsBoolean());
        // The browse table stays in edit until the panel is closed.
        QCOMPARE(tela->MemTable1->State(), MemTable::dsEdit);

        clica(tela->BotaoFecharSplit);
        // After the panel closes, the browse still lists the row, renamed and deactivated.
        QCOMPARE(coluna(tela->MemTable1, d.name), QStringList{nome + " NOVO"});
        QVERIFY(tela->MemTable1->FieldByName(d.disabledColumn).AsBoolean());
    }

    // A deleted row leaves both cached lists: insert screens and report filters stop
    // offering it.
    void deletionLeavesCachedLists_data()
    {
        QTest::addColumn<int>("membro");
        addMembers();
    }
    void deletionLeavesCachedLists()
    {
        QFETCH(int, membro);
        const RegisterDef &d = defDe(membro);
        const QString nome = QStringLiteral("EXCLUIDO%1").arg(membro);
        const int chave = grava(d, 0, nome);
        MemTable *inc = DM->*d.insertList;
        MemTable *alt = DM->*d.editList;
        // The lists as the background load leaves them.
        for (MemTable *t : {inc, alt}) {
            t->Close();
            FuncTAB_GERAL::ConsultaTabela(t, d.flag, QString(), QStringLiteral("teste"), true);
            QVERIFY(t->Locate(d.key, chave));
        }
        auto tela = browse(membro);
        filtra(tela.get(), nome);
        // The scripted answer to the confirmation question, so the deletion goes ahead.
        f->sink.answers = {6};
        clica(tela->BotaoExclui);
        // The confirmation question is the only message; after it, neither cached list may still
        // hold the key.
        QVERIFY2(f->texts() == QStringList{QStringLiteral("Confirma a exclusão ?")},
                 qPrintable(f->texts().join('|')));
        QVERIFY(!inc->Locate(d.key, chave));
        QVERIFY(!alt->Locate(d.key, chave));
    }

    void supplierFilterRequired_data()
    {
        QTest::addColumn<QString>("filtro");
        QTest::newRow("vazio") << "";
        QTest::newRow("brancos") << "   ";
    }
    // An empty or blank filter is refused on the supplier browse. No table is opened, the grid
    // stays hidden, and the focus returns to frFiltro.
    void supplierFilterRequired()
    {
        QFETCH(QString, filtro);
        auto tela = browse(2);
        filtra(tela.get(), filtro);
        QCOMPARE(f->texts(),
                 QStringList{QStringLiteral("É necessário informar o filtro a ser pesquisado")});
        QVERIFY(!tela->MemTable1->Active());
        QVERIFY(!tela->DBGrid1->isVisible());
        QCOMPARE(tela->focusWidget(), tela->frFiltro);
    }

    // The supplier list: the name takes the room the others leave, the telephone as wide as
    // its text up to 150 pixels, the e-mail 100; a wider screen widens only the name.
    void supplierGridWidths_data()
    {
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<bool>("longo");
        QTest::newRow("telefone curto") << "3456-7890" << false;
        QTest::newRow("telefone longo") << "WWWWWWWWWWWWWWWWWWWW" << true;
    }
    void supplierGridWidths()
    {
        QFETCH(QString, telefone);
        QFETCH(bool, longo);
        // The name depends on the telephone's length ("LARGURAS 9" and "LARGURAS 20"), so each
        // data row filters only its own supplier.
        const QString nome = QStringLiteral("LARGURAS %1").arg(telefone.size());
        grava(kregisters::suppliers(), 0, nome, false,
              {{QStringLiteral("T08_Telefone1"), telefone},
               {QStringLiteral("T08_Email"), QStringLiteral("compras.setor@fornecedor.com.br")}});
        auto tela = browse(2);
        filtra(tela.get(), nome);
        TDBGrid *grid = tela->DBGrid1;
        QVERIFY(grid->isVisible());
        for (int largura : {1000, 1300}) {
            tela->resize(largura, 700);
            // Lets the resize reach the grid's layout before the widths are read.
            QCoreApplication::processEvents();
            const int fone = grid->columnWidth(1);
            QCOMPARE(grid->columnWidth(2), 100);
            // Twenty W characters are wider than 150 pixels, so that column is held at 150.
            if (longo)
                QCOMPARE(fone, 150);
            else
                QVERIFY2(fone < 150, qPrintable(QString::number(fone)));
            // The name column takes whatever the viewport leaves after the telephone column and
            // the 100-pixel e-mail column.
            QCOMPARE(grid->columnWidth(0) + fone + 100, grid->viewport()->width());
        }
    }

    // An empty filter lists every row of the other three, deactivated ones too.
    void emptyFilterListsAll()
    {
        // A deactivated employee must still be listed by an empty filter, with no message. This
        // differs from the supplier browse in supplierFilterRequired.
        const int desativado = grava(kregisters::employees(), 0, QStringLiteral("INATIVO"), true);
        auto tela = browse(3);
        filtra(tela.get(), QString());
        QVERIFY(tela->MemTable1->Locate(QStringLiteral("T22_NumFunc"), desativado));
        QVERIFY(f->texts().isEmpty());
    }

    void printOpensListReport_data()
    {
        QTest::addColumn<int>("membro");
        addMembers();
    }
    void printOpensListReport()
    {
        QFETCH(int, membro);
        auto tela = browse(membro);
        QCOMPARE(tela->BotaoImprime->toolTip(), defDe(membro).printHint);
        QString aberta;
        // Replaces the report opener with one that records the screen name and reports success, so
        // no report window is opened.
        listreports::setOpener([&](const QString &nome, QWidget *) {
            aberta = nome;
            return true;
        });
        clica(tela->BotaoImprime);
        QCOMPARE(aberta, defDe(membro).reportScreen);
        QVERIFY(f->texts().isEmpty());
        // The report screens know every register list.
        std::unique_ptr<QWidget> relatorio(createReport(aberta));
        QVERIFY(relatorio);
        // A screen that does not exist is reported.
        listreports::setOpener([](const QString &, QWidget *) { return false; });
        clica(tela->BotaoImprime);
        QCOMPARE(f->texts(), QStringList{QStringLiteral("Relatório indisponível.")});
        // Clearing the opener keeps the first one, which holds a reference to this function's
        // local aberta, from outliving it.
        listreports::setOpener(nullptr);
    }

    void sideMenuOpensTabs()
    {
        JanelaTeste janela;
        TMenuCadastGeral menu;
        QTabWidget *abas = janela.AdvPageControl1;
        // Each case gives a menu button's object name, the tab title it must show, and the object
        // name of the screen inside that tab.
        const struct {
            const char *botao;
            const char *title;
            const char *tela;
        } casos[] = {{"catMenuItems_Grupos", "Grupos", "FormT06_GRUP_Exclui"},
                     {"catMenuItems_Materiais", "Materiais", "FormT04_MATE_Exclui"},
                     {"catMenuItems_CentroCusto", "Centro de Custo", "FormT07_CENC_Exclui"},
                     {"catMenuItems_Fornecedores", "Fornecedores", "FormT08_FORN_Exclui"},
                     {"catMenuItems_Funcionarios", "Funcionários", "FormT22_FUNC_Exclui"}};
        for (const auto &c : casos) {
            auto *b = menu.findChild<QToolButton *>(QLatin1String(c.botao));
            QVERIFY(b);
            b->click();
            // The count after the first click; a second click on the same button must not add a
            // tab.
            const int n = abas->count();
            // The tab text is trimmed before comparing, so surrounding spaces do not count.
            QCOMPARE(abas->tabText(abas->currentIndex()).trimmed(), QString::fromUtf8(c.title));
            QVERIFY(abas->currentWidget()->findChild<QWidget *>(QLatin1String(c.tela)));
            b->click(); // an open tab is activated again
            QCOMPARE(abas->count(), n);
        }
        // Fechar closes the screen with its tab.
        abas->setCurrentIndex(1);
        // The tab at index 1 must hold a TModeloCadastro, opened by the loop above.
        auto *tela = abas->currentWidget()->findChild<TModeloCadastro *>();
        const int n = abas->count();
        tela->BotaoFechar->click();
        // Runs the pending deferred deletions, so a screen removed through deleteLater is gone
        // before the tabs are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(abas->count(), n - 1);
    }
};

KTEST_MAIN(TestRegistersSimple)
#include "tst_registers_simple.moc"
