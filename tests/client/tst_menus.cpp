// The side sub-menus inside a main window, against a real server.
#include "tests/client/tst_apphelpers.h"
#include "tests/common/testmain.h"

#include "client/app/tform000.h"
#include "client/app/tmenucadastgeral.h"
#include "client/app/tmenuestoque.h"
#include "client/app/tmenuferramentas.h"
#include "client/movements/documentdeleteform.h"
#include "client/movements/tformt12_entr_import.h"
#include "client/templates/janelaprincipal.h"
#include "client/users/tformt01_usua_login2.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The captions come in findChildren order, which the tests compare with the order of the buttons
// on screen.
QStringList captions(const SubMenu &menu)
{
    QStringList c;
    for (auto *b : menu.catMenuItems->findChildren<QToolButton *>())
        c << b->text();
    return c;
}

} // namespace

// One fixture with its server and one main window serve every test; the window is dropped before
// the fixture at the end.
class TestMenus : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;
    std::unique_ptr<JanelaTeste> janela;

private slots:
    void initTestCase()
    {
        f = std::make_unique<AppFixture>();
        VERIFY_RUNNING(f->server);
        janela = std::make_unique<JanelaTeste>();
    }
    void init() { f->clear(); }
    void cleanupTestCase()
    {
        janela.reset();
        f.reset();
    }

    void buttonsInOrder()
    {
        TMenuCadastGeral cadastros;
        TMenuEstoque estoque;
        TMenuFerramentas ferramentas;
        QCOMPARE(captions(cadastros), QStringList({"Grupos", "Materiais", "Centros de Custo",
                                                   "Fornecedores", "Usuários", "Funcionários"}));
        QCOMPARE(captions(estoque),
                 QStringList({"Pedido de Compra", "Entradas", "Requisições", "Saídas", "Perdas",
                              "Empréstimos", "Importar XML"}));
        QCOMPARE(captions(ferramentas), QStringList({"Altera Senha", "Histórico"}));
        QCOMPARE(ferramentas.BotaoHistorico->toolTip(),
                 QStringLiteral("Histórico das correções e implementações."));
    }

    // Every movement button collapses the side menu and opens its screen in a tab of its
    // title, once.
    void movementButtonsCollapseTheSideMenu()
    {
        TMenuEstoque estoque;
        QTabWidget *abas = janela->AdvPageControl1;
        // Tabs already open are counted first, so the checks only look at the tabs these clicks
        // add.
        const int n = abas->count();
        for (auto *b : estoque.catMenuItems->findChildren<QToolButton *>()) {
            // The side menu is reopened before each button because the previous click collapsed
            // it.
            if (!janela->sideMenuOpen())
                janela->catMenuItemsMenuClick();
            QVERIFY(janela->sideMenuOpen());
            b->click();
            QVERIFY2(!janela->sideMenuOpen(), qPrintable(b->text()));
            b->click(); // a compact menu stays compact
            QVERIFY(!janela->sideMenuOpen());
        }
        const QStringList titulos{"Pedidos", "Entradas",    "Requisições", "Saídas",
                                  "Perdas",  "Empréstimos", "Importar XML"};
        // The count of exactly seven new tabs shows that the second click on each button opened no
        // second tab.
        QCOMPARE(abas->count(), n + int(titulos.size()));
        for (int i = 0; i < titulos.size(); ++i)
            QCOMPARE(abas->tabText(n + i).trimmed(), titulos[i]);
        // The second new tab, Entradas, holds a DocumentDeleteForm with that object name.
        QCOMPARE(abas->widget(n + 1)->findChild<DocumentDeleteForm *>()->objectName(),
                 QStringLiteral("FormT12_ENTR_Exclui"));
        QVERIFY(abas->findChild<TFormT12_ENTR_Import *>());
        // Deleting the tab widgets removes their tabs, bringing the count back to n.
        while (abas->count() > n)
            delete abas->widget(n);
        QCOMPARE(abas->count(), n);
        // The registers' buttons leave it as it was (and open their tab).
        TMenuCadastGeral cadastros;
        // The loop left the side menu collapsed, and the register button keeps it so; the last
        // call reopens it for the later tests.
        cadastros.findChild<QToolButton *>(QStringLiteral("catMenuItems_Materiais"))->click();
        QVERIFY(!janela->sideMenuOpen());
        QCOMPARE(abas->count(), n + 1);
        janela->catMenuItemsMenuClick();
    }

    // The users register opens only when the administrator confirmation grants access.
    void usersNeedTheAdministrator_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("abre");
        QTest::newRow("recusada") << "" << false;
        QTest::newRow("concedida") << "ADMIN" << true;
    }
    void usersNeedTheAdministrator()
    {
        QFETCH(QString, senha);
        QFETCH(bool, abre);
        TMenuCadastGeral cadastros;
        QTabWidget *abas = janela->AdvPageControl1;
        const int n = abas->count();
        bool perguntou = false;
        // quandoModal hands the next modal window to this handler: it records whether that was the
        // login dialog, confirms with ADMIN when a password is given, and otherwise rejects the
        // dialog.
        quandoModal([&](QWidget *w) {
            auto *dlg = qobject_cast<TFormT01_USUA_Login2 *>(w);
            perguntou = dlg != nullptr;
            if (dlg && !senha.isEmpty()) {
                dlg->frUsuario->setText(QStringLiteral("ADMIN"));
                dlg->frSenha->setText(senha);
                dlg->BotaoOKClick();
            } else {
                static_cast<QDialog *>(w)->reject();
            }
        });
        cadastros.findChild<QToolButton *>(QStringLiteral("catMenuItems_Usuarios"))->click();
        QVERIFY(perguntou);
        // The tab is added only when access is granted, and is deleted afterwards so the count
        // holds for the next row.
        QCOMPARE(abas->count(), abre ? n + 1 : n);
        if (abre) {
            QCOMPARE(abas->tabText(abas->currentIndex()).trimmed(), QStringLiteral("Usuários"));
            QVERIFY(abas->currentWidget()->findChild<QWidget *>("FormT01_USUA_Exclui"));
            delete abas->currentWidget();
        }
    }

    void passwordButtonFollowsItsAction()
    {
        TMenuFerramentas ferramentas;
        // The button's visibility is checked on show: hidden for user number 0, shown for 2.
        DM->vNumUsuario = 0;
        ferramentas.show();
        QVERIFY(!ferramentas.BotaoAlteraSenha->isVisible());
        ferramentas.hide();
        DM->vNumUsuario = 2;
        ferramentas.show();
        QVERIFY(ferramentas.BotaoAlteraSenha->isVisible());
        QVERIFY(ferramentas.BotaoAlteraSenha->isEnabled());

        QAction *action = janela->action(QStringLiteral("FER_AlteraSenha"));
        int execucoes = 0;
        auto conta = connect(action, &QAction::triggered, [&] { ++execucoes; });
        // The button follows its action's enabled state, and clicking it while disabled runs
        // nothing; the action, the connection and the user number are then put back.
        action->setEnabled(false);
        QVERIFY(!ferramentas.BotaoAlteraSenha->isEnabled());
        ferramentas.BotaoAlteraSenha->click();
        QCOMPARE(execucoes, 0);
        action->setEnabled(true);
        disconnect(conta);
        DM->vNumUsuario = 0;
    }

    void historyOpensModal()
    {
        TMenuFerramentas ferramentas;
        QString titulo;
        // The handler reads the dialog's title and closes it with its BotaoFechar button, so the
        // click returns.
        quandoModal([&](QWidget *w) {
            titulo = w->windowTitle();
            w->findChild<QPushButton *>(QStringLiteral("BotaoFechar"))->click();
        });
        ferramentas.BotaoHistorico->click();
        QCOMPARE(titulo, QStringLiteral("Histórico das Últimas Versões do Kelvadro"));
        QCOMPARE(f->sink.modalBegins, 1); // the overlay stands behind it
    }
};

KTEST_MAIN(TestMenus)
#include "tst_menus.moc"
