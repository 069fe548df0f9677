// The reports menu in its tab of the main window: panels and buttons, captions and enabled
// states from the user's rights, buttons without a screen yet disabled, each enabled list
// button opening its report screen modally over the main window.
#include "tests/client/tst_apphelpers.h"
#include "tests/common/testmain.h"

#include "client/app/tform000.h"
#include "client/reports/tmenurelatorios1.h"
#include "client/templates/modelorelatorio.h"
#include "client/users/functab_usuari.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Every test shares the one login and the one menu tab that initTestCase builds. The later tests
// read and click that same menu, so they only work if opensOnceInItsTab leaves the original menu
// in place.
class TestReportsMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;
    // Created after the server fixture and reset before it in cleanupTestCase, so it lives only
    // while the fixture does.
    std::unique_ptr<TravaTemporaria> trava;
    // Reset first in cleanupTestCase, before the lock and the fixture that its login and menu were
    // built against.
    std::unique_ptr<TForm000> w;
    // Not owned here: it is a child of a tab inside w, so it stays valid only while w exists.
    TMenuRelatorios1 *menu = nullptr;

private slots:
    void initTestCase()
    {
        f = std::make_unique<AppFixture>();
        VERIFY_RUNNING(f->server);
        // The user is created with the "Por Data" option denied. That is why the captionsAndRights
        // rows for SpeedButton51 and SpeedButton81 expect disabled buttons. The SpeedButton41 row,
        // whose caption has two spaces, expects its button enabled.
        const int joao = f->criaUsuario("JOAO", "J1");
        f->negaOpcoes(joao, {QStringLiteral("Por Data")});
        trava = std::make_unique<TravaTemporaria>();
        // The folder is pointed at the fixture's port before ConfiguraAcessoServidor, so DM's
        // server access is set up from that port.
        f->folder.pointAt(f->server.port());
        DM->ConfiguraAcessoServidor();

        w = std::make_unique<TForm000>();
        // Replacing runLogin lets FormShow log in as JOAO without a login window. The user number
        // comes from the server's authentication answer for JOAO/J1.
        w->runLogin = [] {
            DM->vNumUsuario =
                FuncTAB_USUARI::AutenticaUsuario(QStringLiteral("JOAO"), QStringLiteral("J1"))
                    .toInt();
            DM->vUsuario = QStringLiteral("JOAO");
            DM->vLogin = true;
        };
        w->FormShow();
        w->show();
        // Opens the reports tab and makes it current, which the findChild on the current widget
        // below relies on.
        w->catMenuItemsRelatoriosClick();
        menu = w->AdvPageControl1->currentWidget()->findChild<TMenuRelatorios1 *>();
        QVERIFY(menu);
        QVERIFY(menu->isVisible());
    }
    void cleanupTestCase()
    {
        w.reset();
        trava.reset();
        f.reset();
    }

    void opensOnceInItsTab()
    {
        // The tab text is trimmed before comparing, so spaces around the caption do not fail the
        // check.
        QCOMPARE(w->AdvPageControl1->tabText(w->AdvPageControl1->currentIndex()).trimmed(),
                 QStringLiteral("Relatórios"));
        const int abas = w->AdvPageControl1->count();
        // Moving to tab 0 first means the second click has to bring back the existing reports tab
        // rather than find it already current.
        w->AdvPageControl1->setCurrentIndex(0);
        w->catMenuItemsRelatoriosClick();
        // The unchanged tab count and the same menu pointer show that no second tab or menu was
        // created.
        QCOMPARE(w->AdvPageControl1->count(), abas);
        QCOMPARE(w->AdvPageControl1->currentWidget()->findChild<TMenuRelatorios1 *>(), menu);
    }

    void panelsAndButtons()
    {
        QStringList paineis;
        int botoes = 0;
        // The expected counts come from the static panel definitions, not from the widgets built
        // from them.
        for (const report::MenuPanelDef &p : report::menuPanels()) {
            paineis << QString::fromUtf8(p.caption);
            botoes += int(p.buttons.size());
        }
        QCOMPARE(paineis,
                 QStringList({"Relatórios Gerais", "Notas", "Pedidos / Requisições", "Entradas",
                              "Saídas", "Estoque", "Gráficos", "Empréstimos", "Perdas"}));
        QCOMPARE(botoes, 48);
        // 48 defined buttons and 48 QToolButtons under the menu means each defined button became
        // exactly one widget.
        QCOMPARE(menu->findChildren<QToolButton *>().size(), 48);
        // Panel labels are numbered from 1: the fifth panel in the list above, Saídas, carries
        // LabelPanel5.
        QVERIFY(menu->findChild<QLabel *>(QStringLiteral("LabelPanel5")));
        QCOMPARE(menu->findChild<QLabel *>(QStringLiteral("LabelPanel5"))->text(),
                 QStringLiteral("Saídas"));
    }

    // Caption and state mirror the action.
    void captionsAndRights_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("entradas por data") << "SpeedButton41"
                                           << "Por  Data" << true;
        QTest::newRow("saídas por data (negada)") << "SpeedButton51"
                                                  << "Por Data" << false;
        QTest::newRow("empréstimos por data (negada)") << "SpeedButton81"
                                                       << "Por Data" << false;
        QTest::newRow("saídas por funcionário") << "SpeedButton59"
                                                << "Por Funcionário" << true;
        QTest::newRow("perdas por material") << "SpeedButton26"
                                             << "Relação das Perdas por Material" << true;
        QTest::newRow("pedidos") << "SpeedButton21"
                                 << "Relação das Notas de Pedido" << true;
        QTest::newRow("grupos") << "SpeedButton11"
                                << "Relação dos Grupos" << true;
        QTest::newRow("nota de pedido") << "SpeedButton01"
                                        << "Nota de Pedido" << true;
        QTest::newRow("estoque mínimo") << "SpeedButton61"
                                        << "Materiais com Estoque Mínimo" << true;
        QTest::newRow("gráfico") << "SpeedButton93"
                                 << "Perdas do Semestre" << true;
    }
    void captionsAndRights()
    {
        QFETCH(QString, botao);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        // QVERIFY(b) ends the row before b is used if no button has this name.
        QToolButton *b = menu->buttonNamed(botao);
        QVERIFY(b);
        QCOMPARE(b->text(), caption);
        // Each row's expected state matches the rights of user JOAO created in initTestCase.
        QCOMPARE(b->isEnabled(), enabled);
    }

    void buttonOpensItsReportModally_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("caption");
        QTest::newRow("entradas por data") << "SpeedButton41"
                                           << "FormT12_ENTR_Datas1"
                                           << "Relação das Entradas por Data";
        QTest::newRow("saídas por grupo") << "SpeedButton58"
                                          << "FormT16_SAID_Grupos"
                                          << "Relação das Saídas por Grupo";
        QTest::newRow("requisições") << "SpeedButton22"
                                     << "FormT14_REQU_Relat1"
                                     << "Relação das Notas de Requisições";
        QTest::newRow("empréstimos por funcionário") << "SpeedButton83"
                                                     << "FormT20_EMPR_Funcio"
                                                     << "Relação dos Empréstimos por Funcionário";
        QTest::newRow("fornecedores") << "SpeedButton13"
                                      << "FormT08_FORN_Relat1"
                                      << "Relatório dos Fornecedores";
        QTest::newRow("ficha") << "SpeedButton16"
                               << "FormT04_MATE_Ficha1"
                               << "Ficha do Material";
        QTest::newRow("etiquetas") << "SpeedButton17"
                                   << "FormT04_MATE_CodBar"
                                   << "Etiqueta com Código de Barras";
        QTest::newRow("log") << "SpeedButton19"
                             << "FormT98_LOGS_Relat1"
                             << "Relatório do Registro de Logs (Inclusões, Alterações e "
                                "Exclusões)";
        QTest::newRow("inventário") << "SpeedButton66"
                                    << "FormT04_MATE_InvMat"
                                    << "Relatório de Inventário por Material";
        QTest::newRow("movimentação por grupo") << "SpeedButton69"
                                                << "FormT04_MATE_MovGrp"
                                                << "Movimentação do Material por Grupo";
        QTest::newRow("gráfico de perdas") << "SpeedButton93"
                                           << "FormT18_PERD_Grafic"
                                           << "Gráfico das Perdas";
    }
    void buttonOpensItsReportModally()
    {
        QFETCH(QString, botao);
        QFETCH(QString, tela);
        QFETCH(QString, caption);
        // aberta and titulo stay empty unless the timer finds a modal dialog, so a click that
        // opens nothing fails the comparisons below.
        QString aberta, titulo;
        bool sobreJanela = false;
        // Starts true, so a modal dialog that is not a TModeloRelatorio passes the size check.
        bool cabe = true;
        // The screen may load its look-up lists before its modal run begins.
        QTimer espera;
        // click() runs the dialog's modal loop and returns only after it closes. This lambda
        // therefore does its checking from inside that loop, polling until a modal QDialog is
        // active.
        connect(&espera, &QTimer::timeout, this, [&] {
            auto *m = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!m)
                return;
            // Stopped first, so the checks and the reject run once, for the first modal dialog
            // found.
            espera.stop();
            aberta = m->objectName();
            titulo = m->windowTitle();
            // The dialog must be parented to the main window itself, not just opened somewhere.
            sobreJanela = m->parentWidget() == w.get();
            // Every selection control shows whole: the area never scrolls.
            if (auto *r = qobject_cast<TModeloRelatorio *>(m)) {
                const QSize pede = r->selectionArea()->sizeHint();
                const QSize tem = r->ScrollBox->viewport()->size();
                // Both dimensions of the viewport must cover the selection area's size hint. For
                // example, a 300×200 hint in a 300×199 viewport sets cabe to false.
                cabe = tem.height() >= pede.height() && tem.width() >= pede.width();
            }
            // Rejecting ends the modal run, so the click below returns.
            m->reject();
        });
        // A 10 ms interval keeps polling during any look-up loading that comes before the modal
        // run starts.
        espera.start(10);
        // Blocks until the dialog is rejected, so the values captured by the timer are set when
        // the comparisons run.
        menu->buttonNamed(botao)->click();
        QCOMPARE(aberta, tela);
        QCOMPARE(titulo, caption);
        QVERIFY(sobreJanela);
        QVERIFY(cabe);
        // Freed when it closed; the menu's tab is still the current one.
        QVERIFY(!w->findChild<QDialog *>(tela));
        QCOMPARE(w->AdvPageControl1->currentWidget()->findChild<TMenuRelatorios1 *>(), menu);
    }
};

KTEST_MAIN(TestReportsMenu)
#include "tst_reportsmenu.moc"
