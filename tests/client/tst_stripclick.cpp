// A click that leaves the material code, made as a user makes it, through the window: the
// press moves the focus out of the code, whose check asks the server, and the button comes up
// while the answer is awaited (or after it). That one click does what it says with the
// material checked, on an entry's insert screen ("Adiciona") and on a report with a material
// filter ("Imprimir"); a code the server refuses gets its message and nothing else. So do the
// keys typed ahead while the check waits on a slow link.
#include "tests/client/keyselsewhere.h"
#include "tests/client/tst_movements_helpers.h"
#include "tests/client/tst_readback.h"
#include "tests/common/slowlink.h"
#include "tests/common/testmain.h"

#include "client/data/remotecall.h"
#include "client/movements/tformt12_entr_exclui.h"
#include "client/reports/entrylists.h"
#include "client/templates/reportscreen.h"

#include <QDateEdit>
#include <QTemporaryDir>

#include <optional>

using namespace movtest;

namespace {

const QString kInexistente =
    QStringLiteral("Código de barras/número do material inexistente ou desativado.");

// Presses `alvo` and lets it go, through its window as the platform hands a user's mouse
// over: the button comes up while the server call that the press started still waits, or
// only once that call is over. True when it came up during a call.
bool clicaComoUsuario(QWidget *alvo, bool soltaDurante)
{
    QWindow *janela = alvo->window()->windowHandle();
    const QPoint ponto = janela->mapFromGlobal(alvo->mapToGlobal(alvo->rect().center()));
    bool soltou = false;
    bool durante = false;
    auto solta = [&] {
        durante = remote::callInProgress();
        QTest::mouseRelease(janela, Qt::LeftButton, {}, ponto);
        soltou = true;
    };
    // A timer fires only from an event loop: the first after the press is the call's.
    if (soltaDurante)
        QTimer::singleShot(0, alvo, solta);
    QTest::mousePress(janela, Qt::LeftButton, {}, ponto);
    if (!soltaDurante)
        solta();
    if (!QTest::qWaitFor([&] { return soltou; }))
        qFatal("the mouse was never released");
    QCoreApplication::processEvents();
    return durante;
}

// The program reaches its server through a slow link while it lives.
class LinkLento {
public:
    explicit LinkLento(AppFixture &f)
        : m_f(f), m_link(f.server.port(), std::chrono::milliseconds(300))
    {
        m_f.folder.pointAt(m_link.port());
        DM->ConfiguraAcessoServidor();
    }
    ~LinkLento()
    {
        m_f.folder.pointAt(m_f.server.port());
        DM->ConfiguraAcessoServidor();
    }
    LinkLento(const LinkLento &) = delete;
    LinkLento &operator=(const LinkLento &) = delete;

private:
    AppFixture &m_f;
    SlowLink m_link;
};

} // namespace

class TestStripClick : public QObject {
    Q_OBJECT
    std::unique_ptr<MovementsFixture> f;
    std::unique_ptr<JanelaTeste> janela;
    int m_parafuso = 0;
    int m_porca = 0;

    // The code typed in the strip as a user does: a first code left with Tab (and
    // so fetched), back with Shift+Tab, then `codigo` over it, not left.
    void digitaCodigo(QWidget *tela, TFrame_Material *strip, const QString &codigo)
    {
        strip->frCodBarras->setFocus();
        digita(tela, QString::number(m_parafuso));
        tecla(tela, Qt::Key_Tab);
        QCOMPARE(strip->frMaterial->text(), QStringLiteral("PARAFUSO"));
        tecla(tela, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), strip->frCodBarras);
        strip->frCodBarras->selectAll();
        digita(tela, codigo);
        QVERIFY(!strip->hasFetchedCode());
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<MovementsFixture>();
        VERIFY_RUNNING(f->server);
        prepara(*f);
        janela = std::make_unique<JanelaTeste>();
        m_parafuso = material(*f, "PARAFUSO", 0);
        m_porca = material(*f, "PORCA", 0);
        entrada(*f, m_parafuso, 10, 2.5);
        entrada(*f, m_porca, 100, 1.5);
    }
    void cleanupTestCase()
    {
        janela.reset();
        f.reset();
    }
    void init() { f->clear(); }

    // "Adiciona" clicked from the code: the item is the material typed, with the unit value
    // its check preset; a code the server refuses adds nothing, and the button is not left
    // pressed.
    void addClickedFromCode_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<bool>("soltaDurante");
        QTest::addColumn<bool>("caixaReal");
        QTest::newRow("solto durante a consulta") << true << true << false;
        QTest::newRow("solto depois da consulta") << true << false << false;
        QTest::newRow("inexistente") << false << true << false;
        QTest::newRow("inexistente, caixa na tela") << false << true << true;
    }
    void addClickedFromCode()
    {
        QFETCH(bool, existe);
        QFETCH(bool, soltaDurante);
        QFETCH(bool, caixaReal);
        auto tela = abre<TFormT12_ENTR_Exclui>();
        QVERIFY(QTest::qWaitForWindowActive(tela.get()));
        DocumentFields *c = inclui(tela.get())->fields;
        TFrame_Material *strip = c->Frame_Material1;
        c->frQtd->setValue(2);
        digitaCodigo(tela.get(), strip, existe ? QString::number(m_porca) : QStringLiteral("999"));
        if (QTest::currentTestFailed())
            return;
        std::optional<CaixaReal> caixa;
        if (caixaReal)
            caixa.emplace(f->sink);

        QCOMPARE(clicaComoUsuario(c->BotaoAdicionaItem, soltaDurante), soltaDurante);
        QVERIFY(!c->BotaoAdicionaItem->isDown());
        if (existe) {
            QCOMPARE(f->texts(), QStringList());
            QCOMPARE(regtest::coluna(c->MemTableDet, "T04_Material"), QStringList{"PORCA"});
            QCOMPARE(c->MemTableDet->FieldByName(c->def().materialField).AsInteger(), m_porca);
            QCOMPARE(c->MemTableDet->FieldByName(c->def().quantityField).AsFloat(), 2.0);
            QCOMPARE(c->MemTableDet->FieldByName(c->def().valueField).AsFloat(), 1.5);
        } else {
            QCOMPARE(f->texts(), QStringList{kInexistente});
            QCOMPARE(c->MemTableDet->RecordCount(), 0);
            QCOMPARE(QApplication::focusWidget(), strip->frCodBarras);
        }
    }

    // A code, Tab, then keys typed while its check waits on a slow link, as a user who knows
    // the screen types ahead: they are typed after the check, in their order, so that
    // "Adiciona" adds the quantity typed. A code the server refuses drops them: none reaches its
    // message, nor the screen.
    void keysTypedDuringTheCheck_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<QList<int>>("teclas");
        QTest::newRow("aceito") << true << QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_Tab};
        QTest::newRow("inexistente, caixa na tela")
            << false
            << QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Space};
    }
    void keysTypedDuringTheCheck()
    {
        QFETCH(bool, existe);
        QFETCH(QList<int>, teclas);
        auto tela = abre<TFormT12_ENTR_Exclui>();
        QVERIFY(QTest::qWaitForWindowActive(tela.get()));
        DocumentFields *c = inclui(tela.get())->fields;
        TFrame_Material *strip = c->Frame_Material1;
        std::optional<CaixaReal> caixa;
        if (!existe)
            caixa.emplace(f->sink);
        KeysElsewhere alheias(tela.get(), teclas);
        {
            LinkLento lento(*f);
            strip->frCodBarras->setFocus();
            digita(tela.get(), existe ? QString::number(m_porca) : QStringLiteral("999"));
            bool durante = false;
            // A timer fires only from an event loop: the first after the Tab is the check's.
            QTimer::singleShot(0, tela.get(), [&] {
                durante = remote::callInProgress();
                for (int k : teclas)
                    tecla(tela.get(), Qt::Key(k));
            });
            tecla(tela.get(), Qt::Key_Tab);
            QVERIFY(durante);
        }
        QCoreApplication::processEvents();
        QCOMPARE(alheias.count, 0);
        if (existe) {
            QCOMPARE(c->frQtd->value(), 12.0);
            regtest::clica(c->BotaoAdicionaItem);
            QCOMPARE(f->texts(), QStringList());
            QCOMPARE(regtest::coluna(c->MemTableDet, "T04_Material"), QStringList{"PORCA"});
            QCOMPARE(c->MemTableDet->FieldByName(c->def().quantityField).AsFloat(), 12.0);
        } else {
            QCOMPARE(f->texts(), QStringList{kInexistente});
            QCOMPARE(QApplication::focusWidget(), strip->frCodBarras);
            QCOMPARE(strip->frCodBarras->text(), QString());
            QCOMPARE(c->frQtd->value(), 0.0);
            QCOMPARE(c->MemTableDet->RecordCount(), 0);
        }
    }

    // "Imprimir" clicked from the code of a report's material filter: the file dialog of a
    // machine without a printer comes, and the file holds the material typed only; a code the
    // server refuses prints nothing.
    void printClickedFromCode_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::newRow("existente") << true;
        QTest::newRow("inexistente") << false;
    }
    void printClickedFromCode()
    {
        QFETCH(bool, existe);
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("material.pdf"));
        QStringList pedidos;
        TModeloRelatorio::hooks().file = [&](const QString &titulo, const QString &) {
            pedidos << titulo;
            return pdf;
        };
        auto tela = std::make_unique<ReportScreen>(report::definitionT12_ENTR_Mater1());
        tela->show();
        QVERIFY(QTest::qWaitForWindowActive(tela.get()));
        tela->frData1->setDate(QDate::currentDate().addDays(-1));
        tela->frData2->setDate(QDate::currentDate());
        TFrame_Material *strip = tela->Frame_Material1;
        digitaCodigo(tela.get(), strip, existe ? QString::number(m_porca) : QStringLiteral("999"));
        if (QTest::currentTestFailed())
            return;

        QVERIFY(clicaComoUsuario(tela->BotaoImprime, true));
        TModeloRelatorio::hooks().file = nullptr;
        if (existe) {
            QCOMPARE(f->texts(), QStringList());
            QCOMPARE(pedidos, QStringList{"Imprimir em arquivo PDF"});
            const QString texto =
                readback::run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"});
            QVERIFY2(texto.contains(QStringLiteral("PORCA")), qPrintable(texto));
            QVERIFY2(!texto.contains(QStringLiteral("PARAFUSO")), qPrintable(texto));
        } else {
            QCOMPARE(f->texts(), QStringList{kInexistente});
            QCOMPARE(pedidos, QStringList());
            QCOMPARE(QApplication::focusWidget(), strip->frCodBarras);
            QVERIFY(!tela->BotaoImprime->isDown());
        }
    }
};

KTEST_MAIN(TestStripClick)
#include "tst_stripclick.moc"
