// The material strip of the document screens driven as a user drives it, on a real server: a
// real message box answered, a code typed and left with Tab, "Adiciona" and OK, then what the
// server holds; a code typed but never left; what the strip shows after a refused code and
// after a save; and the room the party combos give a name.
#include "tests/client/tst_movements_helpers.h"
#include "tests/common/testmain.h"

#include "client/movements/tformt10_pedi_exclui.h"
#include "client/movements/tformt12_entr_exclui.h"
#include "client/movements/tformt14_requ_exclui.h"
#include "client/movements/tformt16_said_exclui.h"
#include "client/movements/tformt18_perd_exclui.h"
#include "client/movements/tformt20_empr_exclui.h"

#include <QSpinBox>
#include <QStyleOptionComboBox>

using namespace movtest;
using regtest::clica;
using regtest::hosted;

namespace {

// The browse screen of the kind saved with `flag`.
std::unique_ptr<DocumentDeleteForm> abreTipo(int flag)
{
    switch (flag) {
    case proto::FlagPedidos:
        return abre<TFormT10_PEDI_Exclui>();
    case proto::FlagEntradas:
        return abre<TFormT12_ENTR_Exclui>();
    case proto::FlagRequisicoes:
        return abre<TFormT14_REQU_Exclui>();
    case proto::FlagSaidas:
        return abre<TFormT16_SAID_Exclui>();
    case proto::FlagPerdas:
        return abre<TFormT18_PERD_Exclui>();
    case proto::FlagEmprestimos:
        return abre<TFormT20_EMPR_Exclui>();
    }
    return nullptr;
}

// Every party of the header chosen, the document number and the reason where required.
void preencheCabecalho(DocumentInsertForm *ins)
{
    DocumentFields *c = ins->fields;
    for (DBLookupComboBox *combo : std::as_const(c->combos))
        escolhe(combo, 1);
    if (c->def().documentRequired)
        QTest::keyClicks(c->frNF, QStringLiteral("NF1"));
    if (c->def().reasonRequired)
        QTest::keyClicks(ins->frNome, QStringLiteral("quebra"));
}

// A supplier's name of the register's whole size.
constexpr char kNomeLongo[] = "DISTRIBUIDORA DE PARAFUSOS E FERRAGEM SA";

} // namespace

class TestMovementsStrip : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;
    std::unique_ptr<JanelaTeste> janela;
    int m_parafuso = 0; // material number 1: what the strip's hidden number starts at
    int m_porca = 0;

    // The first column of a select's rows, as numbers.
    QList<int> numeros(const QString &select)
    {
        QList<int> out;
        for (const auto &linha : sql(*f, select.toStdString()).rows)
            out << linha.at(0).toInt();
        return out;
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<AppFixture>();
        VERIFY_RUNNING(f->server);
        prepara(*f);
        // The program's main window watches its dialogs while it lives.
        janela = std::make_unique<JanelaTeste>();
        m_parafuso = material(*f, "PARAFUSO", 0, {.codBarra = {}, .local = "A1"});
        m_porca = material(*f, "PORCA", 0, {.codBarra = {}, .local = "B2"});
        QCOMPARE(m_parafuso, 1);
        entrada(*f, m_parafuso, 10, 2.5);
        entrada(*f, m_porca, 100, 1.5);
        registro(*f, proto::FlagFornecedores, "T08_NumFornec", "T08_Fornecedor", kNomeLongo);
    }
    void cleanupTestCase()
    {
        janela.reset();
        f.reset();
    }
    void init() { f->clear(); }

    // OK on a document without items shows the real message box; once it is answered the
    // user types the code, leaves it with Tab, types the quantity (and the value), presses
    // "Adiciona" and OK: the document holds the material typed, never the strip's stale one.
    void typedCodeAfterMessage_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("depoisDeGravar");
        QTest::addColumn<QString>("itens"); // the materials of the kind's newest document
        // The materials of the newest document: item table and its key, header and its key.
        const auto itens = [](const char *t, const char *k, const char *h, const char *hk) {
            return QStringLiteral("select %1_NumMaterial from %2 where %3 = (select max(%4) "
                                  "from %5) order by 1")
                .arg(QString::fromLatin1(t).left(3), t, k, hk, h);
        };
        QTest::newRow("pedido") << int(proto::FlagPedidos) << false
                                << itens("T11_PEDID2", "T11_NumPedido", "T10_PEDID1",
                                         "T10_NumPedido");
        QTest::newRow("entrada") << int(proto::FlagEntradas) << false
                                 << itens("T13_ENTRA2", "T13_NumEntrada", "T12_ENTRA1",
                                          "T12_NumEntrada");
        QTest::newRow("entrada depois de gravar")
            << int(proto::FlagEntradas) << true
            << itens("T13_ENTRA2", "T13_NumEntrada", "T12_ENTRA1", "T12_NumEntrada");
        QTest::newRow("requisição")
            << int(proto::FlagRequisicoes) << false
            << itens("T15_REQUI2", "T15_NumRequis", "T14_REQUI1", "T14_NumRequis");
        QTest::newRow("saída") << int(proto::FlagSaidas) << false
                               << itens("T17_SAIDA2", "T17_NumSaida", "T16_SAIDA1", "T16_NumSaida");
        QTest::newRow("perda") << int(proto::FlagPerdas) << false
                               << itens("T19_PERDA2", "T19_NumPerda", "T18_PERDA1", "T18_NumPerda");
        QTest::newRow("empréstimo")
            << int(proto::FlagEmprestimos) << false
            << itens("T21_EMPRE2", "T21_NumEmprest", "T20_EMPRE1", "T20_NumEmprest");
    }
    void typedCodeAfterMessage()
    {
        QFETCH(int, flag);
        QFETCH(bool, depoisDeGravar);
        QFETCH(QString, itens);
        auto tela = abreTipo(flag);
        QVERIFY(QTest::qWaitForWindowActive(tela.get()));
        auto *ins = inclui(tela.get());
        DocumentFields *c = ins->fields;
        if (depoisDeGravar) {
            preencheCabecalho(ins);
            adiciona(c, m_parafuso, 1, 1);
            clica(ins->BotaoOK);
            QCOMPARE(f->sink.successes.size(), 1);
            f->clear();
        }
        preencheCabecalho(ins);
        CaixaReal caixa(f->sink);
        clica(ins->BotaoOK);
        QCOMPARE(f->texts(), QStringList{c->def().noItemsMsg});
        QCOMPARE(ins->focusWidget(), c->Frame_Material1->frCodBarras);

        // The user types once the box is gone.
        QCoreApplication::processEvents();
        digita(tela.get(), QString::number(m_porca));
        tecla(tela.get(), Qt::Key_Tab);
        QCOMPARE(c->Frame_Material1->frMaterial->text(), QStringLiteral("PORCA"));
        QCOMPARE(c->Frame_Material1->frLocal->text(), QStringLiteral("B2"));
        QCOMPARE(QApplication::focusWidget(), c->frQtd);
        digita(tela.get(), QStringLiteral("1"));
        if (c->frValor && c->frValor->isEnabled()) {
            tecla(tela.get(), Qt::Key_Tab);
            digita(tela.get(), QStringLiteral("1"));
        }
        clica(c->BotaoAdicionaItem);
        QCOMPARE(f->texts(), QStringList{c->def().noItemsMsg});
        QCOMPARE(regtest::coluna(c->MemTableDet, "T04_Material"), QStringList{"PORCA"});
        clica(ins->BotaoOK);
        QCOMPARE(f->sink.successes, QStringList{"Inclusão realizada com sucesso."});
        QCOMPARE(numeros(itens), QList<int>{m_porca});
    }

    // A code typed but never left (no focus change ever reached the strip) is fetched when
    // "Adiciona" is pressed: the item is the material typed, with its name; a code the server
    // does not know is refused there and nothing is added.
    void unfetchedCodeOnAdd_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("existe");
        const int tipos[] = {proto::FlagPedidos, proto::FlagEntradas, proto::FlagRequisicoes,
                             proto::FlagSaidas,  proto::FlagPerdas,   proto::FlagEmprestimos};
        for (const int t : tipos) {
            const QString nome = kdocuments::byFlag(t)->title;
            QTest::addRow("%s", qPrintable(nome)) << t << true;
            QTest::addRow("%s, inexistente", qPrintable(nome)) << t << false;
        }
    }
    void unfetchedCodeOnAdd()
    {
        QFETCH(int, flag);
        QFETCH(bool, existe);
        auto tela = abreTipo(flag);
        DocumentFields *c = inclui(tela.get())->fields;
        TFrame_Material *strip = c->Frame_Material1;
        // A first item leaves the strip's hidden number at 0; the second is typed only.
        adiciona(c, m_parafuso, 1, 1);
        QCOMPARE(c->MemTableDet->RecordCount(), 1);
        strip->frCodBarras->setText(existe ? QString::number(m_porca) : QStringLiteral("999"));
        c->frQtd->setValue(2);
        if (c->frValor && c->frValor->isEnabled())
            c->frValor->setValue(3);
        c->BotaoAdicionaItem->click();
        if (existe) {
            QCOMPARE(f->texts(), QStringList());
            QCOMPARE(regtest::coluna(c->MemTableDet, "T04_Material"),
                     (QStringList{"PARAFUSO", "PORCA"}));
            QCOMPARE(c->MemTableDet->FieldByName(c->def().materialField).AsInteger(), m_porca);
            QCOMPARE(c->MemTableDet->FieldByName(c->def().quantityField).AsFloat(), 2.0);
            // A value typed before the late fetch stays.
            if (c->frValor && c->frValor->isEnabled())
                QCOMPARE(c->MemTableDet->FieldByName(c->def().valueField).AsFloat(), 3.0);
        } else {
            QCOMPARE(f->texts(),
                     QStringList{"Código de barras/número do material inexistente ou desativado."});
            QCOMPARE(c->MemTableDet->RecordCount(), 1);
            QCOMPARE(strip->frCodBarras->text(), QString());
            QCOMPARE(QApplication::focusWidget(), strip->frCodBarras);
        }
    }

    // A code the server does not know empties the whole strip, not only the code: nothing of
    // the material shown before stays on it.
    void refusedCodeEmptiesStrip()
    {
        auto tela = abreTipo(proto::FlagEntradas);
        DocumentFields *c = inclui(tela.get())->fields;
        TFrame_Material *strip = c->Frame_Material1;
        strip->frCodBarras->setText(QString::number(m_parafuso));
        leaveCode(c);
        QCOMPARE(strip->frMaterial->text(), QStringLiteral("PARAFUSO"));
        QCOMPARE(strip->frLocal->text(), QStringLiteral("A1"));
        QVERIFY(strip->vValor > 0);
        QCOMPARE(c->frValor->value(), strip->vValor);

        strip->frCodBarras->setText(QStringLiteral("999"));
        leaveCode(c);
        QCOMPARE(f->texts(),
                 QStringList{"Código de barras/número do material inexistente ou desativado."});
        QCOMPARE(strip->frCodBarras->text(), QString());
        QCOMPARE(strip->frMaterial->text(), QString());
        QCOMPARE(strip->frLocal->text(), QString());
        QCOMPARE(strip->frNumMaterial->value(), 0);
        QCOMPARE(strip->vValor, 0.0);
        QCOMPARE(strip->vSaldo, 0.0);
        QCOMPARE(c->frValor->value(), 0.0);
    }

    // After a save the item entry is empty: an item refused just before leaves neither its
    // code, name, quantity nor value on the strip, on the insert and on the edit screen.
    void stripEmptyAfterSave_data()
    {
        QTest::addColumn<bool>("altera");
        QTest::newRow("inclusão") << false;
        QTest::newRow("alteração") << true;
    }
    void stripEmptyAfterSave()
    {
        QFETCH(bool, altera);
        auto tela = abreTipo(proto::FlagEntradas);
        auto *ins = inclui(tela.get());
        DocumentFields *c = ins->fields;
        FormScreen *form = ins;
        preencheCabecalho(ins);
        adiciona(c, m_parafuso, 1, 1);
        if (altera) {
            clica(ins->BotaoOK);
            QTest::keyClick(ins->frNome, Qt::Key_Escape);
            filtraPeriodo(tela.get());
            tela->MemTable1->Last();
            clica(tela->BotaoAltera);
            auto *alt = hosted<DocumentEditForm>(tela.get());
            QVERIFY(alt);
            c = alt->fields;
            form = alt;
        }
        f->clear();
        // The same material again: refused as a duplicate, the entry stays on the strip.
        adiciona(c, m_parafuso, 5, 3);
        QCOMPARE(f->texts(), QStringList{"Este item já foi incluído nesta nota de entrada."});
        QCOMPARE(c->Frame_Material1->frMaterial->text(), QStringLiteral("PARAFUSO"));
        clica(form->BotaoOK);
        QCOMPARE(f->sink.successes.size(), 1);
        TFrame_Material *strip = c->Frame_Material1;
        QCOMPARE(strip->frCodBarras->text(), QString());
        QCOMPARE(strip->frMaterial->text(), QString());
        QCOMPARE(strip->frLocal->text(), QString());
        QCOMPARE(strip->frNumMaterial->value(), 0);
        QCOMPARE(c->frQtd->value(), 0.0);
        QCOMPARE(c->frValor->value(), 0.0);
    }

    // A party combo shows a whole name of 40 characters (the register's size), also when its
    // list is loaded only after the screen is shown.
    void partyComboShowsWholeName_data()
    {
        QTest::addColumn<int>("flag");
        QTest::newRow("pedido") << int(proto::FlagPedidos);
        QTest::newRow("entrada") << int(proto::FlagEntradas);
        QTest::newRow("saída") << int(proto::FlagSaidas);
        QTest::newRow("empréstimo") << int(proto::FlagEmprestimos);
    }
    void partyComboShowsWholeName()
    {
        QFETCH(int, flag);
        const QString nome = QString::fromLatin1(kNomeLongo);
        QCOMPARE(nome.size(), 40);
        // Lists loaded only once the screen is up.
        DM->MemFornec_Inc->Close();
        DM->MemCenCusto_Inc->Close();
        DM->MemFuncio_Inc->Close();
        auto tela = abreTipo(flag);
        auto *ins = inclui(tela.get());
        QVERIFY(QTest::qWaitForWindowExposed(ins));
        for (DBLookupComboBox *combo : std::as_const(ins->fields->combos)) {
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.currentText = nome;
            opt.frame = true;
            const QRect texto = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                               QStyle::SC_ComboBoxEditField, combo);
            QVERIFY2(texto.width() >= combo->fontMetrics().horizontalAdvance(nome),
                     qPrintable(QStringLiteral("%1: %2 px for %3 px")
                                    .arg(combo->objectName())
                                    .arg(texto.width())
                                    .arg(combo->fontMetrics().horizontalAdvance(nome))));
        }
    }
};

KTEST_MAIN(TestMovementsStrip)
#include "tst_movements_strip.moc"
