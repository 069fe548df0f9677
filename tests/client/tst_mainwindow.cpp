// The main window against a real server: actions and rights, the first show and activation,
// the start-up refusals, the tabs and the overlay.
#include "tests/client/tst_apphelpers.h"
#include "tests/common/testmain.h"

#include "client/app/actions000.h"
#include "client/app/tform000.h"
#include "client/app/tform001.h"
#include "client/data/formats.h"
#include "client/movements/documentdef.h"
#include "client/registers/registerdef.h"
#include "client/reports/tmenurelatorios1.h"
#include "client/templates/janelaprincipal.h"
#include "client/users/functab_usuari.h"
#include "client/users/usuariodef.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The message expected when the lock is already held; "\r" separates its two lines.
const QString kSegundaCopia = QStringLiteral(
    "Este programa já está sendo executado no seu computador.\rVeja na sua barra de tarefas.");
}

class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;
    // Created after the users are set up and released before the fixture in cleanupTestCase.
    std::unique_ptr<TravaTemporaria> trava;
    // The number criaUsuario returns for JOAO, used as the signed-in user in
    // unreadableConfigurationEndsTheProgram.
    int joao = 0;

    // A main window whose login signs `nome` in through the server.
    std::unique_ptr<TForm000> janela(const QString &nome = {}, const QString &senha = {})
    {
        auto w = std::make_unique<TForm000>();
        // Cleared after the window is built, so messages raised by the constructor do not reach
        // the test.
        f->clear();
        // The name and password are captured by value, so the login can run after janela returns.
        w->runLogin = [nome, senha] {
            // With no name the login sets nothing, which the window treats as a cancelled login.
            if (nome.isEmpty())
                return;
            // The authentication result, converted to a number, becomes the signed-in user's
            // number.
            DM->vNumUsuario = FuncTAB_USUARI::AutenticaUsuario(nome, senha).toInt();
            DM->vUsuario = nome;
            DM->vLogin = true;
        };
        return w;
    }
    // Lists the object names of disabled actions in the order ActionList1 holds them.
    QStringList disabledActions(const TForm000 &w) const
    {
        QStringList names;
        for (QAction *a : w.ActionList1())
            if (!a->isEnabled())
                names << a->objectName();
        return names;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<AppFixture>();
        VERIFY_RUNNING(f->server);
        joao = f->criaUsuario("JOAO", "J1");
        // JOAO is denied two captions; rightsAndStatusAtShow checks which actions they switch off.
        f->negaOpcoes(joao, {QStringLiteral("Por Data"), QStringLiteral("Altera Senha")});
        trava = std::make_unique<TravaTemporaria>();
    }
    void init()
    {
        f->clear();
        // Re-points the folder at the test server and re-reads it, undoing tests that point at
        // port 1 or write their own configuration.
        f->folder.pointAt(f->server.port());
        DM->ConfiguraAcessoServidor();
    }
    void cleanupTestCase()
    {
        trava.reset();
        f.reset();
    }

    void actionsAndCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("caption");
        // Captions with double spaces are compared exactly as written.
        QTest::newRow("entradas por data") << "REL6_EntradasData"
                                           << "06 Relatórios de Entradas"
                                           << "Por  Data";
        QTest::newRow("entradas por número") << "REL6_EntradasNumero"
                                             << "06 Relatórios de Entradas"
                                             << "Por  No. Entrada";
        QTest::newRow("entradas por grupo") << "REL6_EntradasGrupos"
                                            << "06 Relatórios de Entradas"
                                            << "Por Grupo";
        QTest::newRow("saídas por data") << "REL7_SaidasData"
                                         << "07 Relatórios de Saídas"
                                         << "Por Data";
        QTest::newRow("empréstimos por data") << "REL10_EmprestData"
                                              << "10 Relatórios de Empréstimos"
                                              << "Por Data";
        QTest::newRow("consulta pedidos") << "MOV_Pedidos_Con"
                                          << "02 Lançamentos"
                                          << "Consulta Pedidos";
        QTest::newRow("sobre") << "SIS_Sobre"
                               << "99 Sistema"
                               << "Sobre ...";
        QTest::newRow("senha") << "FER_AlteraSenha"
                               << "90 Ferramentas"
                               << "Altera Senha";
        QTest::newRow("etiquetas") << "REL4_EtiquetaMateriais"
                                   << "03 Relatórios Gerais"
                                   << "Etiquetas com Código de Barras";
    }
    void actionsAndCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QFETCH(QString, caption);
        auto w = janela();
        // 104 actions; with nobody signed in and no FormShow, each one checked is enabled.
        QCOMPARE(w->ActionList1().size(), 104);
        QAction *a = w->action(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->property("category").toString(), category);
        QVERIFY(a->isEnabled());
    }

    void actionsPerCategory()
    {
        QMap<QString, int> count;
        QSet<QString> names;
        // count is a QMap, so its values come out in key order.
        for (const ActionDef &d : actions000()) {
            ++count[QString::fromUtf8(d.category)];
            names.insert(QLatin1String(d.name));
        }
        // 104 distinct names, the same count as ActionList1, so no name is repeated.
        QCOMPARE(names.size(), 104);
        // 13 categories whose counts add up to 104.
        const QList<int> expected{20, 26, 10, 3, 6, 7, 9, 2, 2, 3, 7, 2, 7};
        QCOMPARE(count.values(), expected); // the keys sort as the categories are numbered
    }

    // Every action the screens below the main window name is one of its actions: an unknown
    // name is denied, so a misspelt one would take an operation from every user.
    void everyActionTheScreensNameExists()
    {
        auto w = janela();
        QStringList nomes;
        // Each family contributes its operations plus one print action.
        const auto familia = [&](const QString &prefixo, const QString &imprime) {
            for (const kwindow::Operation op : kwindow::Operations)
                nomes << kwindow::actionName(prefixo, op);
            nomes << imprime;
        };
        for (const RegisterDef *d :
             {&kregisters::groups(), &kregisters::costCentres(), &kregisters::suppliers(),
              &kregisters::employees(), &kregisters::materials(), &kregisters::users()})
            familia(d->actionPrefix, d->printAction);
        for (const DocumentDef *d :
             {&kdocuments::orders(), &kdocuments::entries(), &kdocuments::requisitions(),
              &kdocuments::exits(), &kdocuments::losses(), &kdocuments::loans()}) {
            familia(d->actionPrefix, d->printAction);
            if (!d->convertAction.isEmpty())
                nomes << d->convertAction;
        }
        for (const report::MenuPanelDef &p : report::menuPanels())
            for (const report::MenuButtonDef &b : p.buttons)
                nomes << QString::fromUtf8(b.action);
        QStringList desconhecidas;
        for (const QString &n : nomes)
            if (!kwindow::action(n))
                desconhecidas << n;
        QCOMPARE(desconhecidas, QStringList());
        // 6 × 5 for registers and 6 × 5 for documents, so each family has five names; 2 documents
        // add a convert action and the report panels add 48, 110 names in all.
        QCOMPARE(nomes.size(), 6 * 5 + 6 * 5 + 2 + 48);

        QVERIFY(kwindow::actionEnabled(QStringLiteral("CAD_Grupos_Inc")));
        // A name with no action reads as disabled.
        QVERIFY(!kwindow::actionEnabled(QStringLiteral("CAD_Grupos_Inclui")));
        // actionEnabled follows the action's own enabled state once it is switched off.
        w->action(QStringLiteral("CAD_Grupos_Inc"))->setEnabled(false);
        QVERIFY(!kwindow::actionEnabled(QStringLiteral("CAD_Grupos_Inc")));
    }

    // A denied caption disables every action that bears it exactly, and nothing else.
    void rightsAndStatusAtShow()
    {
        // JOAO was denied "Por Data" and "Altera Senha" in initTestCase.
        auto w = janela(QStringLiteral("JOAO"), QStringLiteral("J1"));
        DM->vFoto = QStringLiteral("nao-existe.jpg"); // an unreadable logo only hides it
        w->FormShow();
        // Cleared right away so the missing logo reaches no other test.
        DM->vFoto.clear();
        QVERIFY(w->Image1->isHidden());
        // No shutdown was requested, so the show went through.
        QCOMPARE(f->encerramentos, 0);
        QStringList disabled = disabledActions(*w);
        disabled.sort();
        // "Por Data" matches exactly the captions of REL7_SaidasData and REL10_EmprestData, while
        // REL6_EntradasData's "Por  Data" has two spaces and stays enabled, as the next line
        // checks.
        QCOMPARE(disabled,
                 QStringList({"FER_AlteraSenha", "REL10_EmprestData", "REL7_SaidasData"}));
        QVERIFY(w->action(QStringLiteral("REL6_EntradasData"))->isEnabled());
        // Panel 3 shows the signed-in user, panel 4 the host, panel 2 today's date formatted by
        // formats, and panel 0 the folder.
        QCOMPARE(w->StatusPanels[3]->text(), QStringLiteral("JOAO"));
        QCOMPARE(w->StatusPanels[4]->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(w->StatusPanels[2]->text(), formats::formatDate(QDate::currentDate()));
        QCOMPARE(w->StatusPanels[0]->text(), DM->vPasta);
        QVERIFY(DM->MemConfig->Active());
    }

    void sideMenu()
    {
        auto w = janela();
        QStringList captions, hints;
        // The buttons in the order findChildren returns them; the first, " ", opens and closes the
        // menu.
        for (QToolButton *b : w->catMenuItems->findChildren<QToolButton *>()) {
            captions << b->text();
            hints << b->toolTip();
        }
        QCOMPARE(captions,
                 QStringList({" ", "Cadastros", "Estoque", "Relatórios", "Diversos", "Configuração",
                              "Atualização", "Ajuda", "Sobre...", "Sair"}));
        QCOMPARE(hints,
                 QStringList({"Abre/Fecha Menu", "Cadastros Gerais", "Movimentação do Estoque",
                              "Relatórios e Gráficos", "Altera Senha e Histórico de Correções",
                              "Configuração do Sistema",
                              "Atualiza para a revisão mais recente do Kelvadro 1", "Ajuda",
                              "Informações Sobre o Programa", "Sair do Programa"}));
        QVERIFY(w->PanelSubMenu->isHidden());

        // An entry tied to an action runs it only while the user may use it.
        QAction *atualiza = w->action(QStringLiteral("FER_Atualiza"));
        QSignalSpy ran(atualiza, &QAction::triggered);
        auto *entry = w->catMenuItems->findChild<QToolButton *>("catMenuItemsAtualizacao");
        // Denying the caption "Atualização" leaves FER_Atualiza disabled, so the entry's click
        // below triggers nothing.
        w->applyPermissions({QStringLiteral("Atualização")});
        entry->click();
        QCOMPARE(ran.size(), 0);
        atualiza->setEnabled(true);
        // It runs: the update window opens, and is closed here.
        QString aberta;
        // entry->click() blocks while the update window runs modally, so this timer, firing inside
        // that nested loop, records the window's title and rejects it.
        QTimer fecha;
        connect(&fecha, &QTimer::timeout, [&] {
            if (QWidget *m = QApplication::activeModalWidget()) {
                aberta = m->windowTitle();
                static_cast<QDialog *>(m)->reject();
            }
        });
        fecha.start(10);
        entry->click();
        // Once re-enabled, the same entry triggers the action exactly once.
        QCOMPARE(ran.size(), 1);
        QCOMPARE(aberta, QStringLiteral("Atualização do Software"));
    }

    // "Ajuda" starts the help program beside the client, named as this platform names
    // programs; without it nothing happens and nothing is said.
    void helpProgram()
    {
        auto w = janela();
        auto *ajuda = w->catMenuItems->findChild<QToolButton *>("catMenuItemsAjuda");
        // The script sits in the client's folder under the name clientconfig::HelpProgram gives.
        const QString programa = DM->vPasta + QLatin1String(clientconfig::HelpProgram);
        const QString checkBox = DM->vPasta + QStringLiteral("ajuda-aberta");
        QFile script(programa);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script only creates a marker file, proving it was started.
        script.write("#!/bin/sh\ntouch '" + checkBox.toUtf8() + "'\n");
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        ajuda->click();
        // The program starts on its own, so the check is retried until the marker appears.
        QTRY_VERIFY(QFileInfo::exists(checkBox));

        QVERIFY(QFile::remove(programa));
        QVERIFY(QFile::remove(checkBox));
        // With the program gone, the click must show no message of either kind.
        ajuda->click();
        QVERIFY(f->texts().isEmpty());
        QVERIFY(f->sink.plains.isEmpty());
    }

    // Keys that reach the main window: Enter and Down move on, Up moves back; a combo box takes
    // Enter as Tab and Delete as "no selection"; a grid keeps its keys.
    void keyHandling()
    {
        auto w = janela();
        auto *screen = new QWidget;
        screen->setObjectName(QStringLiteral("Teclas"));
        auto *layout = new QVBoxLayout(screen);
        auto *a = new QLineEdit(screen);
        auto *b = new QLineEdit(screen);
        auto *c = new QComboBox(screen);
        c->addItems({QStringLiteral("um"), QStringLiteral("dois")});
        auto *d = new QLineEdit(screen);
        auto *grid = new QTableWidget(2, 2, screen);
        for (QWidget *x : QList<QWidget *>{a, b, c, d, grid})
            layout->addWidget(x);
        // AbreForm places the screen in the main window, so its keys pass through the main
        // window's handling.
        w->AbreForm([screen] { return screen; }, nullptr, QStringLiteral("Teclas"));
        w->show();
        // Key events and focus moves need an active window.
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        a->setFocus();
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), a);
        QTest::keyClick(a, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), c);
        QCOMPARE(c->currentIndex(), 0);
        // Delete clears the selection to index -1 instead of moving the focus.
        QTest::keyClick(c, Qt::Key_Delete);
        QCOMPARE(c->currentIndex(), -1);
        QTest::keyClick(c, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), d);
        grid->setFocus();
        grid->setCurrentCell(0, 0);
        // Return in the grid is left to the grid, so the focus does not move.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), grid);
        w->hide();
    }

    void firstActivationLoadsTheLists()
    {
        auto w = janela(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
        w->FormShow();
        QVERIFY(disabledActions(*w).isEmpty());
        // The first activation starts Timer1, which loads the lists in the background.
        w->FormActivate();
        QVERIFY(w->Timer1->isActive());
        // Loading runs against the real server, so up to 60 seconds are allowed before the
        // progress bar hides.
        QTRY_VERIFY_WITH_TIMEOUT(w->ProgressBar1->isHidden(), 60000);
        QCOMPARE(w->ProgressBar1->value(), 100);
        QVERIFY(w->LblProgressBar->isHidden());
        QVERIFY(!w->Timer1->isActive());
        QVERIFY(DM->MemUsuario_Alt->Active());
        // The user list loaded by activation holds two records.
        QCOMPARE(DM->MemUsuario_Alt->RecordCount(), 2);
        // Later activations do nothing.
        w->FormActivate();
        QVERIFY(!w->Timer1->isActive());
    }

    void cancelledLoginEndsTheProgram()
    {
        auto w = janela();
        // Closed first, so its still being inactive afterwards shows that the show read no
        // configuration.
        DM->MemConfig->Close();
        w->FormShow();
        // The login lambda set nothing, so the show ends the program once.
        QCOMPARE(f->encerramentos, 1);
        QVERIFY(!DM->MemConfig->Active());
        // After the end, activation starts no loading.
        w->FormActivate();
        QVERIFY(!w->Timer1->isActive());
    }

    // Without the rights the program ends rather than open with every action allowed.
    void unreadableConfigurationEndsTheProgram()
    {
        auto w = janela();
        w->runLogin = [this] {
            DM->vNumUsuario = joao;
            DM->vUsuario = QStringLiteral("JOAO");
            DM->vLogin = true;
            f->folder.pointAt(1); // the queries after the login find no server
        };
        // The show raises one error and ends the program, instead of leaving every action enabled.
        w->FormShow();
        QCOMPARE(f->sink.messages.size(), 1);
        QCOMPARE(f->sink.messages.first().type, TMsgDlgType::mtError);
        QCOMPARE(f->encerramentos, 1);
        w->FormActivate();
        QVERIFY(!w->Timer1->isActive());
    }

    // The lock comes before the server program: a second copy never starts one.
    void secondCopyStartsNoServer()
    {
        QTemporaryDir dir;
        const QString marker = dir.filePath(QStringLiteral("iniciado"));
        const QString script = dir.filePath(QStringLiteral("ServerKelvadro1"));
        {
            QFile s(script);
            QVERIFY(s.open(QIODevice::WriteOnly));
            s.write("#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
        }
        // The block above closed the file, so its contents are on disk before it is marked
        // executable.
        QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
        // Port 1 has no server, so the client would have to start the ModuloServidor program.
        f->folder.write("[INDICE]\nHost=localhost\nPorta=1\nModuloServidor=" + script.toUtf8() +
                        "\n");
        DM->ConfiguraAcessoServidor();
        QLockFile first(TForm000::lockFilePath());
        // Taking the same lock path first makes the window built below a second copy.
        QVERIFY(first.tryLock(0));

        // The constructor alone shows the message, ends the program and never runs the script, as
        // the marker check shows.
        TForm000 w;
        QVERIFY(f->sink.plains.contains(kSegundaCopia));
        QCOMPARE(f->encerramentos, 1);
        QVERIFY(!QFile::exists(marker));
        bool loginOpened = false;
        w.runLogin = [&] { loginOpened = true; };
        // A show after the end opens no login.
        w.FormShow();
        QVERIFY(!loginOpened);
    }

    void serverProgramThatCannotStartEnds_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("missing")
            << false
            << QStringLiteral("O módulo do servidor não foi localizado para ser acessado.\r"
                              "Verifique a diretiva ModuloServidor no CONFIG1.INI");
        QTest::newRow("not a program")
            << true << QStringLiteral("Ocorreu um erro ao executar o módulo do servidor.");
    }
    // The constructor alone reports the failure and ends the program.
    void serverProgramThatCannotStartEnds()
    {
        QFETCH(bool, existe);
        QFETCH(QString, mensagem);
        QTemporaryDir dir;
        const QString programa = dir.filePath(QStringLiteral("ServerKelvadro1"));
        if (existe) { // a file without the right to run it
            QFile s(programa);
            QVERIFY(s.open(QIODevice::WriteOnly));
            s.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // The configuration names the program, and port 1 has no server, so the client tries to
        // run it.
        f->folder.write("[INDICE]\nHost=LocalHost\nPorta=1\nModuloServidor=" + programa.toUtf8() +
                        "\n");
        DM->ConfiguraAcessoServidor();
        TForm000 w;
        QVERIFY2(f->sink.plains.contains(mensagem), qPrintable(f->sink.plains.join('|')));
        QCOMPARE(f->encerramentos, 1);
    }

    void abreFormActivatesAnOpenTab()
    {
        auto w = janela();
        int created = 0;
        auto factory = [&] {
            ++created;
            auto *screen = new QWidget;
            screen->setObjectName(QStringLiteral("MenuRelatorios1"));
            return screen;
        };
        // The factory runs only when no tab with the same screen name is open.
        w->AbreForm(factory, nullptr, QStringLiteral("Relatórios"));
        w->AdvPageControl1->setCurrentIndex(0);
        // The caption differs only in its spaces, yet the open tab is reused: no new screen is
        // made and tab 1 becomes current again.
        w->AbreForm(factory, nullptr, QStringLiteral("  Relatórios "));
        QCOMPARE(created, 1);
        QCOMPARE(w->AdvPageControl1->count(), 2);
        QCOMPARE(w->AdvPageControl1->currentIndex(), 1);
        // Tab captions are padded with trailing spaces, the home tab included.
        QCOMPARE(w->AdvPageControl1->tabText(1), QStringLiteral("Relatórios   "));
        // The tab's object name is "TabSheet" plus the screen's object name.
        QCOMPARE(w->AdvPageControl1->widget(1)->objectName(),
                 QStringLiteral("TabSheetMenuRelatorios1"));
        QCOMPARE(w->AdvPageControl1->tabText(0), QStringLiteral("Home      "));
        // A different caption creates a second screen in a new tab, which becomes current.
        w->AbreForm(factory, nullptr, QStringLiteral("Grupos"));
        QCOMPARE(created, 2);
        QCOMPARE(w->AdvPageControl1->currentIndex(), 2);
    }

    // The overlay shows behind a modal window when asked for, and stays while another modal
    // window still stands over it.
    void overlayFollowsModalWindows()
    {
        auto w = janela();
        TForm001 overlay;
        w->setOverlay(&overlay);
        w->show();

        QDialog plain(w.get());
        plain.setModal(true);
        plain.show();
        // vFlagModal is still false, so a modal dialog alone does not dim the window.
        QVERIFY(!overlay.isVisible()); // nobody asked for dimming
        plain.hide();

        w->vFlagModal = true;
        QDialog report(w.get());
        report.setModal(true);
        report.show();
        QVERIFY(overlay.isVisible());
        // The overlay covers the whole main window, frame included.
        QCOMPARE(overlay.geometry(), w->frameGeometry());
        QDialog message(w.get());
        message.setModal(true);
        message.show();
        message.hide();
        // The request was used by the report dialog, so the flag reads false after the nested
        // message dialog.
        QVERIFY(!w->vFlagModal);
        QVERIFY(overlay.isVisible());
        // Only when the dialog that asked for dimming goes does the overlay hide.
        report.hide();
        QVERIFY(!overlay.isVisible());
        w->setOverlay(nullptr);
        w->hide();
    }

    void closingEndsTheProcess()
    {
        auto w = janela();
        int ended = 0;
        // The process end is replaced by a counter, then restored to nullptr so later tests are
        // unaffected.
        TForm000::setProcessEnd([&] { ++ended; });
        w->close();
        TForm000::setProcessEnd(nullptr);
        QCOMPARE(ended, 1);
    }
};

KTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
