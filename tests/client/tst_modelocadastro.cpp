// The browse-screen template on a real server, driven through the groups and suppliers
// browse screens: the empty result, the nothing-selected rule, the title-click sort, closing
// the slide-in panel by "Retorna" and by Esc, deleting the last row, and the buttons' rights.
#include "tests/client/tst_registers_helpers.h"
#include "tests/common/testmain.h"

#include "client/app/tform000.h"
#include "client/registers/tformt04_mate_exclui.h"
#include "client/registers/tformt06_grup_exclui.h"
#include "client/registers/tformt08_forn_exclui.h"

#include <QAction>

using namespace regtest;

// The fixture and the main window are built once in initTestCase and shared by every test, so rows
// written to the server stay there for the later tests. That is why each test filters on its own
// name prefix (VAZIO, FIM, SRT, RET, ESC, UNICO, RECUSA, DIREITOS).
class TestModeloCadastro : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;
    std::unique_ptr<JanelaTeste> janela;

    // Defaults to the groups browse screen. The screen is shown at once, because the isVisible and
    // focusWidget checks in the tests only hold for a window that is on screen.
    template <class T = TFormT06_GRUP_Exclui> std::unique_ptr<T> abre()
    {
        auto t = std::make_unique<T>();
        t->resize(900, 600);
        t->show();
        return t;
    }
    // Returns the text of every dialog recorded by the fixture since its last clear(), in the
    // order the dialogs were shown.
    QStringList mensagens() const { return f->texts(); }

private slots:
    void initTestCase()
    {
        f = std::make_unique<AppFixture>();
        // Stops the whole run if the server did not start; every test needs it.
        VERIFY_RUNNING(f->server);
        // Logs in as administrator before any screen is created.
        f->entraComoAdmin();
        // The screens take their buttons' rights from the main window's actions.
        janela = std::make_unique<JanelaTeste>();
    }
    void cleanupTestCase()
    {
        // Destroys the window before the fixture, the reverse of the order in which they were
        // created.
        janela.reset();
        f.reset();
    }
    // Empties the recorded messages, so each test checks only the dialogs it caused itself.
    void init() { f->clear(); }
    void cleanup()
    {
        // buttonsFollowActions switches some actions off, and the actions live in the shared
        // window. Turning every action back on keeps a denied right from leaking into the next
        // test.
        for (QAction *a : janela->ActionList1())
            a->setEnabled(true);
    }

    // The first filter matches the row just written, so the grid is shown and takes the focus. The
    // second filter matches nothing, so the grid is hidden and the label explains why. The focus
    // returns to the filter field and no dialog is raised.
    void filterFindingNothing()
    {
        auto tela = abre();
        // A key of 0 writes a new group row.
        grava(kregisters::groups(), 0, QStringLiteral("VAZIO UM"));
        filtra(tela.get(), QStringLiteral("VAZIO"));
        QVERIFY(tela->DBGrid1->isVisible());
        QCOMPARE(tela->focusWidget(), tela->DBGrid1);

        filtra(tela.get(), QStringLiteral("NADA DISSO"));
        QVERIFY(!tela->DBGrid1->isVisible());
        QVERIFY(tela->LblPesq->isVisible());
        QCOMPARE(tela->LblPesq->text(),
                 QStringLiteral("Não existem registros que atendam ao filtro solicitado."));
        QCOMPARE(tela->focusWidget(), tela->frFiltro);
        QVERIFY(mensagens().isEmpty());
    }

    // The materials' filter caption is longer than the designed filter panel.
    void filterCaptionShownWhole()
    {
        auto tela = abre<TFormT04_MATE_Exclui>();
        QCoreApplication::processEvents();
        QVERIFY2(tela->Label1->width() >= tela->Label1->sizeHint().width(),
                 qPrintable(tela->Label1->text()));
    }

    // The two buttons are each tried before any filter has run and again after a filter that found
    // nothing. In both cases the table has no current row.
    void nothingSelected_data()
    {
        QTest::addColumn<bool>("filtrar");
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("mensagem");
        const QString alt = QStringLiteral("Não há item selecionado para ser alterado.");
        const QString exc = QStringLiteral("Não há item selecionado para ser excluído.");
        QTest::newRow("altera antes do filtro") << false << "BotaoAltera" << alt;
        QTest::newRow("exclui antes do filtro") << false << "BotaoExclui" << exc;
        QTest::newRow("altera lista vazia") << true << "BotaoAltera" << alt;
        QTest::newRow("exclui lista vazia") << true << "BotaoExclui" << exc;
    }
    void nothingSelected()
    {
        QFETCH(bool, filtrar);
        QFETCH(QString, botao);
        QFETCH(QString, mensagem);
        auto tela = abre();
        if (filtrar)
            filtra(tela.get(), QStringLiteral("NENHUM GRUPO ASSIM"));
        // Clears the messages after filtering, so that only the button's own message is compared.
        f->clear();
        clica(tela->findChild<QPushButton *>(botao));
        QCOMPARE(mensagens(), QStringList{mensagem});
        QCOMPARE(f->sink.messages.first().type, TMsgDlgType::mtError);
        // The edit panel must stay closed, and the focus goes back to the filter field.
        QVERIFY(!tela->splitOpen());
        QCOMPARE(tela->focusWidget(), tela->frFiltro);
    }

    // A cursor run past the last row acts on the last row.
    void cursorPastLastRow_data()
    {
        QTest::addColumn<bool>("porLast");
        QTest::newRow("Last") << true;
        QTest::newRow("Next no fim") << false;
    }
    // Last alone, or Last then Next, both leave the cursor at Eof. Altera still opens the panel on
    // FIM B, and while the panel is open the table is narrowed to that one row.
    void cursorPastLastRow()
    {
        QFETCH(bool, porLast);
        grava(kregisters::groups(), 0, QStringLiteral("FIM A"));
        grava(kregisters::groups(), 0, QStringLiteral("FIM B"));
        auto tela = abre();
        filtra(tela.get(), QStringLiteral("FIM"));
        MemTable *t = tela->MemTable1;
        if (porLast) {
            t->Last();
        } else {
            t->Last();
            t->Next();
        }
        QVERIFY(t->Eof());
        clica(tela->BotaoAltera);
        QVERIFY(mensagens().isEmpty());
        QVERIFY(tela->splitOpen());
        QCOMPARE(t->RecordCount(), 1);
        QCOMPARE(t->FieldByName(QStringLiteral("T06_Grupo")).AsString(), QStringLiteral("FIM B"));
        // Closes the panel so the screen is destroyed with no edit pending.
        clica(tela->BotaoFecharSplit);
    }

    // The orders show the direction flipping on every title click, whatever column is clicked. The
    // filter result starts ascending by name. In the second row, click 1 sorts name descending
    // (C,B,A). Click 2 sorts telephone ascending (C=1, A=2, B=3). Click 3 sorts e-mail descending
    // (A=cc, C=bb, B=aa).
    void sortThreeClicks_data()
    {
        QTest::addColumn<QList<int>>("colunas");
        QTest::addColumn<QStringList>("ordens"); // names after each click, joined by ","
        QTest::newRow("mesma coluna")
            << QList<int>{0, 0, 0}
            << QStringList{"SRTC,SRTB,SRTA", "SRTA,SRTB,SRTC", "SRTC,SRTB,SRTA"};
        // Telephones 2, 3, 1; e-mails cc, aa, bb: name desc, telephone asc, e-mail desc.
        QTest::newRow("colunas diferentes")
            << QList<int>{0, 1, 2}
            << QStringList{"SRTC,SRTB,SRTA", "SRTC,SRTA,SRTB", "SRTA,SRTC,SRTB"};
    }
    // The test runs once per data row. The server keeps the three suppliers between rows, so they
    // are written only on the first pass. Writing them again would put six rows under the SRT
    // filter.
    void sortThreeClicks()
    {
        QFETCH(QList<int>, colunas);
        QFETCH(QStringList, ordens);
        static bool gravados = false;
        const RegisterDef &d = kregisters::suppliers();
        if (!gravados) {
            gravados = true;
            grava(d, 0, QStringLiteral("SRTA"), false,
                  {{"T08_Telefone1", "2"}, {"T08_Email", "cc@aa.com"}});
            grava(d, 0, QStringLiteral("SRTB"), false,
                  {{"T08_Telefone1", "3"}, {"T08_Email", "aa@aa.com"}});
            grava(d, 0, QStringLiteral("SRTC"), false,
                  {{"T08_Telefone1", "1"}, {"T08_Email", "bb@aa.com"}});
        }
        auto tela = abre<TFormT08_FORN_Exclui>();
        // Before any query a title click does nothing.
        tela->DBGrid1TitleClick(0);
        QCOMPARE(tela->vDirecaoIndice, QString());
        filtra(tela.get(), QStringLiteral("SRT"));
        // Before any title click the filter returns the suppliers in ascending name order.
        QCOMPARE(coluna(tela->MemTable1, "T08_Fornecedor").join(','),
                 QStringLiteral("SRTA,SRTB,SRTC"));
        for (int i = 0; i < colunas.size(); ++i) {
            clicaTitulo(tela.get(), colunas[i]);
            QCOMPARE(coluna(tela->MemTable1, "T08_Fornecedor").join(','), ordens[i]);
            // Each re-sort leaves the cursor on the first row.
            QCOMPARE(tela->MemTable1->RecNo(), 1);
        }
    }

    // "Retorna" after an edit re-reads the row from the server and keeps it selected.
    void retornaRereadsRow()
    {
        // b is the key of RET B. The server renames that row while its edit panel is open.
        const RegisterDef &d = kregisters::groups();
        grava(d, 0, QStringLiteral("RET A"));
        const int b = grava(d, 0, QStringLiteral("RET B"));
        grava(d, 0, QStringLiteral("RET C"));
        auto tela = abre();
        filtra(tela.get(), QStringLiteral("RET"));
        MemTable *t = tela->MemTable1;
        // Locate puts the cursor on RET B, so Altera edits that row.
        QVERIFY(t->Locate(QStringLiteral("T06_NumGrupo"), b));
        clica(tela->BotaoAltera);
        QVERIFY(tela->splitOpen());
        QCOMPARE(tela->PanelSplitCaption->text(), QStringLiteral("Alteração"));
        QVERIFY(t->Filtered());
        QCOMPARE(t->RecordCount(), 1);
        QCOMPARE(t->State(), MemTable::dsEdit);
        auto *edicao = hosted<RegisterEditForm>(tela.get());
        QVERIFY(edicao);
        QCOMPARE(edicao->frNome->text(), QStringLiteral("RET B"));

        // Passing an existing key rewrites that row on the server instead of adding a new one.
        grava(d, b, QStringLiteral("RET B SERVIDOR"));
        clica(tela->BotaoFecharSplit);
        QVERIFY(!tela->splitOpen());
        // Closing with Retorna removes the one-row filter and returns the table to browse with all
        // three rows.
        QVERIFY(!t->Filtered());
        QCOMPARE(t->State(), MemTable::dsBrowse);
        QCOMPARE(t->RecordCount(), 3);
        QCOMPARE(t->FieldByName(QStringLiteral("T06_NumGrupo")).AsInteger(), b);
        QCOMPARE(t->FieldByName(QStringLiteral("T06_Grupo")).AsString(),
                 QStringLiteral("RET B SERVIDOR"));
        // The grid's current row must follow the cursor. RecNo counts from 1 and grid rows count
        // from 0.
        QCOMPARE(tela->DBGrid1->currentIndex().row(), t->RecNo() - 1);
    }

    // Esc closes the panel without the re-read; what was typed and not saved is dropped.
    void escDoesNotReread()
    {
        const RegisterDef &d = kregisters::groups();
        grava(d, 0, QStringLiteral("ESC A"));
        const int b = grava(d, 0, QStringLiteral("ESC B"));
        auto tela = abre();
        filtra(tela.get(), QStringLiteral("ESC"));
        MemTable *t = tela->MemTable1;
        QVERIFY(t->Locate(QStringLiteral("T06_NumGrupo"), b));
        clica(tela->BotaoAltera);
        auto *edicao = hosted<RegisterEditForm>(tela.get());
        QVERIFY(edicao);
        // The edit form writes straight into the table field, so the typed text shows in the table
        // before any save.
        QTest::keyClicks(edicao->frNome, QStringLiteral(" DIGITADO"));
        QCOMPARE(t->FieldByName(QStringLiteral("T06_Grupo")).AsString(),
                 QStringLiteral("ESC B DIGITADO"));
        // The server's version changes as well. After Esc neither the typed text nor the server's
        // new name may show.
        grava(d, b, QStringLiteral("ESC B SERVIDOR"));

        QTest::keyClick(edicao->frNome, Qt::Key_Escape);
        QVERIFY(!tela->splitOpen());
        QVERIFY(!t->Filtered());
        QCOMPARE(t->RecordCount(), 2);
        QCOMPARE(t->State(), MemTable::dsBrowse);
        // The cursor is located again before the name is read, because the checks below read the
        // name at the cursor.
        QVERIFY(t->Locate(QStringLiteral("T06_NumGrupo"), b));
        QCOMPARE(t->FieldByName(QStringLiteral("T06_Grupo")).AsString(), QStringLiteral("ESC B"));
        QVERIFY(mensagens().isEmpty());
    }

    // Esc with the panel closed closes the screen, from the filter or from the grid.
    void escClosesScreen_data()
    {
        QTest::addColumn<bool>("naGrade");
        QTest::newRow("filtro") << false;
        QTest::newRow("grade") << true;
    }
    // The screen is created with new and is not owned by the test, because Esc closes and destroys
    // it. The QPointer turns null once that posted deletion has run, and sendPostedEvents runs it
    // here.
    void escClosesScreen()
    {
        QFETCH(bool, naGrade);
        auto *tela = new TFormT06_GRUP_Exclui;
        QPointer<TFormT06_GRUP_Exclui> vigia(tela);
        tela->show();
        QWidget *alvo = tela->frFiltro;
        if (naGrade) {
            grava(kregisters::groups(), 0, QStringLiteral("ESCFECHA"));
            filtra(tela, QStringLiteral("ESCFECHA"));
            QVERIFY(tela->DBGrid1->isVisible());
            alvo = tela->DBGrid1;
        }
        QTest::keyClick(alvo, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(vigia.isNull());
    }

    void deleteOnlyRow()
    {
        const RegisterDef &d = kregisters::groups();
        // unico is the key of the one row that matches the filter. It is used afterwards to ask
        // the server whether the row is really gone.
        const int unico = grava(d, 0, QStringLiteral("UNICO DO FILTRO"));
        auto tela = abre();
        filtra(tela.get(), QStringLiteral("UNICO"));
        QCOMPARE(tela->MemTable1->RecordCount(), 1);

        f->sink.answers = {7}; // "Não": nothing happens
        clica(tela->BotaoExclui);
        QCOMPARE(mensagens(), QStringList{QStringLiteral("Confirma a exclusão ?")});
        QVERIFY(f->sink.messages.first().yesNo);
        QCOMPARE(f->sink.messages.first().type, TMsgDlgType::mtConfirmation);
        QCOMPARE(tela->MemTable1->RecordCount(), 1);

        f->clear();
        // With this queued answer the deletion goes through, as the checks below show.
        f->sink.answers = {6};
        clica(tela->BotaoExclui);
        QCOMPARE(mensagens(), QStringList{QStringLiteral("Confirma a exclusão ?")});
        // Deleting the only row empties the list, so the screen falls back to the "nothing found"
        // label with the focus on the filter field.
        QVERIFY(!tela->DBGrid1->isVisible());
        QVERIFY(tela->LblPesq->isVisible());
        QCOMPARE(tela->focusWidget(), tela->frFiltro);
        // Reads the row back from the server by key. Zero rows shows the deletion reached the
        // server, not just the local table.
        MemTable servidor;
        FuncTAB_GERAL::ConsultaTabela(&servidor, d.flag, QString::number(unico),
                                      QStringLiteral("teste"), true);
        QCOMPARE(servidor.RecordCount(), 0);
    }

    // A deletion the server refuses leaves the row in the list.
    void refusedDeleteKeepsRow()
    {
        grava(kregisters::groups(), 0, QStringLiteral("RECUSA"));
        auto tela = abre();
        filtra(tela.get(), QStringLiteral("RECUSA"));
        const int antes = tela->MemTable1->RecordCount();
        QVERIFY(antes > 0);
        // Another session deleted it first: the server answers with its refusal.
        FuncTAB_GERAL::ExcluiRegistro(tela->MemTable1->FieldByName("T06_NumGrupo").AsInteger(),
                                      kregisters::groups().flag, QStringLiteral("teste"), 0);
        f->sink.answers = {6};
        clica(tela->BotaoExclui);
        // The first message is the confirmation and the second is the server's refusal.
        QCOMPARE(mensagens().size(), 2);
        QCOMPARE(mensagens().at(1),
                 QStringLiteral("Grupo não encontrado: pode ter sido excluído."));
        QCOMPARE(tela->MemTable1->RecordCount(), antes);
    }

    // Filtrar stays enabled with consultation and alteration denied but deletion allowed. It is
    // disabled only when all three rights are denied. Altera follows the alteration right.
    void buttonsFollowActions_data()
    {
        QTest::addColumn<QStringList>("negadas");
        QTest::addColumn<bool>("filtrar");
        QTest::addColumn<bool>("altera");
        QTest::newRow("tudo") << QStringList{} << true << true;
        QTest::newRow("sem consulta, com exclusão")
            << QStringList{"CAD_Grupos_Con", "CAD_Grupos_Alt"} << true << false;
        QTest::newRow("sem consulta, alteração e exclusão")
            << QStringList{"CAD_Grupos_Con", "CAD_Grupos_Alt", "CAD_Grupos_Exc"} << false << false;
    }
    void buttonsFollowActions()
    {
        QFETCH(QStringList, negadas);
        QFETCH(bool, filtrar);
        QFETCH(bool, altera);
        grava(kregisters::groups(), 0, QStringLiteral("DIREITOS"));
        // The actions are switched off before the screen is opened, and the checks that follow
        // expect those rights to be in force already.
        for (const QString &n : negadas)
            janela->action(n)->setEnabled(false);
        auto tela = abre();
        QCOMPARE(tela->BotaoFiltrar->isEnabled(), filtrar);
        QCOMPARE(tela->BotaoAltera->isEnabled(), altera);
        QVERIFY(tela->BotaoImprime->isVisible());
        QCOMPARE(tela->focusWidget(), tela->frFiltro);
        // A double click on a row opens the edit screen only with the edit right.
        tela->frFiltro->setText(QStringLiteral("DIREITOS"));
        // The handler is called directly because in the last row the button is disabled, and a
        // click on it would not run the filter.
        tela->BotaoFiltrarClick();
        QVERIFY(tela->DBGrid1->isVisible());
        QTableView *grid = tela->DBGrid1;
        const QRect r = grid->visualRect(grid->model()->index(0, 0));
        // The single click makes row 0 the current row before the double click.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        // The double click opens the edit panel only when Altera is enabled.
        QCOMPARE(tela->splitOpen(), altera);
        QVERIFY(mensagens().isEmpty());
    }
};

KTEST_MAIN(TestModeloCadastro)
#include "tst_modelocadastro.moc"
