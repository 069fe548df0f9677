// What the other five movement documents do differently from the entry, on a real server:
// the exit's date lock, balance refusal and minimum-stock warning; the loss edited from any of
// its rows; a loan's partial return and deletion; both conversions, refused and done.
#include "tests/client/tst_movements_helpers.h"
#include "tests/common/testmain.h"

#include "client/movements/tformt10_pedi_exclui.h"
#include "client/movements/tformt14_requ_exclui.h"
#include "client/movements/tformt16_said_exclui.h"
#include "client/movements/tformt18_perd_exclui.h"
#include "client/movements/tformt20_empr_exclui.h"

using namespace movtest;
using regtest::clica;
using regtest::hosted;

// One fixture serves every test, and the materials are made once, so balances carry from test to
// test; tests that move stock read a balance first and compare against it.
class TestMovementsKinds : public QObject {
    Q_OBJECT
    std::unique_ptr<MovementsFixture> f;
    // With a balance of 10 and a minimum of 4, an exit of 6 leaves it exactly at the minimum and 7
    // leaves it below.
    int m_parafuso = 0; // balance 10, minimum 4
    int m_porca = 0;    // balance 100
    int m_arruela = 0;  // balance 50
    int m_outroUsuario = 0;

    // Rebuilds the in-memory configuration as a single row holding only the minimum-stock warning
    // switch; ClearFields drops whatever fields an earlier call added.
    void avisoEstoqueMinimo(bool ligado)
    {
        MemTable *cfg = DM->MemConfig;
        cfg->ClearFields();
        cfg->AddField("T03_AvisoEstqMin", FieldType::Boolean);
        cfg->Open();
        cfg->Append();
        cfg->FieldByName("T03_AvisoEstqMin").setAsBoolean(ligado);
        cfg->Post();
    }

    // Saves a new document through its insert screen; its number (the highest of the kind).
    template <class T>
    int gravaPeloInclui(const std::string &tabela,
                        const std::function<void(DocumentInsertForm *, DocumentFields *)> &fill)
    {
        auto tela = abre<T>();
        clica(tela->BotaoInclui);
        auto *ins = hosted<DocumentInsertForm>(tela.get());
        fill(ins, ins->fields);
        // Successes are counted before OK, so a refused save prints the texts shown but the test
        // goes on with whatever number the query returns.
        const int sucessos = int(f->sink.successes.size());
        clica(ins->BotaoOK);
        if (f->sink.successes.size() != sucessos + 1)
            qWarning() << f->texts();
        // The new document is taken to be the highest number in its table, which holds only while
        // nothing else saves one of that kind meanwhile.
        return sql(*f, "select max(" + tela->def().key.toStdString() + ") from " + tabela)
            .rows.at(0)
            .at(0)
            .toInt();
    }

private slots:
    void initTestCase()
    {
        f = std::make_unique<MovementsFixture>();
        VERIFY_RUNNING(f->server);
        prepara(*f);
        m_parafuso = material(*f, "PARAFUSO", 4);
        m_porca = material(*f, "PORCA", 0);
        m_arruela = material(*f, "ARRUELA", 0);
        entrada(*f, m_parafuso, 10, 2.5);
        // The nut's cost of 0.1234 has four decimals, which the loss test uses to tell the stored
        // cost from the 3-decimal display.
        entrada(*f, m_porca, 100, 0.1234);
        entrada(*f, m_arruela, 50, 1);
        // A second user, so the conversions can show whose name the new document takes.
        m_outroUsuario = f->criaUsuario("MARIA", "SENHA");
    }
    void cleanupTestCase() { f.reset(); }
    void init()
    {
        f->clear();
        // Every test starts with the warning off and average cost unused; a test that wants the
        // warning turns it on itself.
        avisoEstoqueMinimo(false);
        DM->vUsarCustoMedio = false;
    }

    // The exit's date locks with the first item and unlocks for the next exit.
    void exitDateLock()
    {
        auto tela = abre<TFormT16_SAID_Exclui>();
        clica(tela->BotaoInclui);
        auto *ins = hosted<DocumentInsertForm>(tela.get());
        DocumentFields *c = ins->fields;
        QVERIFY(c->frData->isEnabled());
        QVERIFY(!c->frValor->isEnabled());
        escolhe(c->combos[0], 1);
        escolhe(c->combos[1], 1);
        adiciona(c, m_porca, 1);
        QVERIFY(f->texts().isEmpty());
        QVERIFY(!c->frData->isEnabled());
        // 6 is the scripted Yes, the same answer the conversions give for "sim" (7 is No); here it
        // confirms the item's removal.
        f->sink.answers = {6};
        clica(c->BotaoExcluiItem);
        // Removing the only item does not unlock the date; only a save does, which is what the
        // check after OK shows.
        QVERIFY(!c->frData->isEnabled());
        adiciona(c, m_porca, 1);
        clica(ins->BotaoOK);
        QCOMPARE(f->sink.successes, QStringList{"Inclusão realizada com sucesso."});
        QVERIFY(c->frData->isEnabled());
    }

    // Balance check (an equal quantity passes) and the minimum-stock information, which
    // never stops the item.
    void exitBalanceAndMinimum_data()
    {
        QTest::addColumn<bool>("aviso");
        QTest::addColumn<double>("qtd");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("itens");
        const QString info = QStringLiteral("Apenas para a sua informação. Com esta saída de "
                                            "material este item atingiu o estoque mínimo.");
        // A quantity of 11 on a balance of 10 is refused with an error and no item is added.
        QTest::newRow("acima do saldo")
            << true << 11.0 << "A quantidade não pode ser superior ao saldo existente." << 0;
        QTest::newRow("no mínimo, sem aviso") << true << 6.0 << "" << 1;
        QTest::newRow("abaixo do mínimo") << true << 7.0 << info << 1;
        // 10 on a balance of 10 passes and leaves 0, below the minimum of 4, so the information
        // still shows.
        QTest::newRow("igual ao saldo") << true << 10.0 << info << 1;
        // 7 would leave 3, below the minimum, yet with the warning off nothing is shown.
        QTest::newRow("aviso desligado") << false << 7.0 << "" << 1;
    }
    void exitBalanceAndMinimum()
    {
        QFETCH(bool, aviso);
        QFETCH(double, qtd);
        QFETCH(QString, mensagem);
        QFETCH(int, itens);
        avisoEstoqueMinimo(aviso);
        auto tela = abre<TFormT16_SAID_Exclui>();
        clica(tela->BotaoInclui);
        DocumentFields *c = hosted<DocumentInsertForm>(tela.get())->fields;
        adiciona(c, m_parafuso, qtd);
        QCOMPARE(f->texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        if (!mensagem.isEmpty())
            QCOMPARE(f->sink.messages.first().type,
                     itens ? TMsgDlgType::mtInformation : TMsgDlgType::mtError);
        QCOMPARE(c->MemTableDet->RecordCount(), itens);
        // After an accepted item the strip is emptied and shows a balance of 0; after a refusal it
        // keeps the screw's balance of 10.
        QCOMPARE(c->frSaldo->value(), itens ? 0.0 : 10.0);
    }

    // A loss's value is the material's cost as read, not the 3-decimal display; a loss of two
    // items lists two rows, and an edit from the second sends one header row and changes both.
    void lossOneRowEdit()
    {
        // Read now because earlier tests may already have taken nuts out.
        const double porca = saldo(*f, m_porca);
        const int numero = gravaPeloInclui<TFormT18_PERD_Exclui>(
            "T18_PERDA1", [&](DocumentInsertForm *ins, DocumentFields *c) {
                QVERIFY(!c->frData->isEnabled());
                QTest::keyClicks(ins->frNome, "quebra");
                adiciona(c, m_porca, 2);
                adiciona(c, m_arruela, 1);
                // After adding, the current row is the last item, the washer at its cost of 1.
                QCOMPARE(c->MemTableDet->FieldByName("T19_Valor").AsFloat(), 1.0);
                c->MemTableDet->First();
                // The first row, the nut, carries the full 0.1234 cost, not 0.123.
                QCOMPARE(c->MemTableDet->FieldByName("T19_Valor").AsFloat(), 0.1234);
            });
        QCOMPARE(saldo(*f, m_porca), porca - 2);
        f->clear();
        auto tela = abre<TFormT18_PERD_Exclui>();
        filtraPeriodo(tela.get(), QString::number(numero));
        // The list shows one row per item, so the loss of two items appears twice.
        QCOMPARE(tela->MemTable1->RecordCount(), 2);
        // The edit is started from the second item's row, to show it opens the whole document.
        tela->MemTable1->Last();
        clica(tela->BotaoAltera);
        auto *alt = hosted<DocumentEditForm>(tela.get());
        QVERIFY(alt);
        QCOMPARE(alt->fields->MemTableDet->RecordCount(), 2);
        QCOMPARE(alt->focusWidget(), alt->fields->Frame_Material1->frCodBarras);
        alt->frNome->clear();
        QTest::keyClicks(alt->frNome, QStringLiteral("roubo"));
        clica(alt->BotaoOK);
        QCOMPARE(f->texts(), QStringList());
        QCOMPARE(f->sink.successes, QStringList{"Alteração realizada com sucesso."});
        clica(tela->BotaoFecharSplit);
        // The reason is a header field, so after the edit every row of the document shows it.
        QCOMPARE(regtest::coluna(tela->MemTable1, "T18_Obs1"), (QStringList{"roubo", "roubo"}));
        // Saving the edit does not take the nuts off a second time.
        QCOMPARE(saldo(*f, m_porca), porca - 2);
    }

    // One item of a loan goes back; the other stays out; an edit keeps the return; deleting
    // the loan returns the rest.
    void loanReturnThenDelete()
    {
        const double porca = saldo(*f, m_porca);
        const double arruela = saldo(*f, m_arruela);
        const int numero = gravaPeloInclui<TFormT20_EMPR_Exclui>(
            "T20_EMPRE1", [&](DocumentInsertForm *, DocumentFields *c) {
                escolhe(c->combos[0], 1);
                adiciona(c, m_porca, 5);
                adiciona(c, m_arruela, 2);
            });
        QCOMPARE(saldo(*f, m_porca), porca - 5);
        auto tela = abre<TFormT20_EMPR_Exclui>();
        // On the loan browse this button returns the selected item instead of converting.
        QVERIFY(tela->BotaoConverte->isVisible());
        filtraPeriodo(tela.get(), QString::number(numero));
        QCOMPARE(tela->MemTable1->RecordCount(), 2);
        // Locate makes the nut's row current, so only that item is returned.
        QVERIFY(tela->MemTable1->Locate("T04_Material", "PORCA"));
        f->sink.answers = {6};
        clica(tela->BotaoConverte);
        QCOMPARE(f->texts(), QStringList{"Confirma a devolução do item PORCA ?"});
        QCOMPARE(saldo(*f, m_porca), porca);
        // The washers stay out, since only the nut was returned.
        QCOMPARE(saldo(*f, m_arruela), arruela - 2);
        QVERIFY(tela->MemTable1->Locate("T04_Material", "PORCA"));
        QVERIFY(!tela->MemTable1->FieldByName("T21_Devolucao").IsNull());

        // An edit sends the item already back with its return date: it stays back.
        f->clear();
        clica(tela->BotaoAltera);
        auto *alt = hosted<DocumentEditForm>(tela.get());
        QVERIFY(alt);
        clica(alt->BotaoOK);
        QCOMPARE(f->sink.successes, QStringList{"Alteração realizada com sucesso."});
        QCOMPARE(saldo(*f, m_porca), porca);
        // The server still holds the nut's return date after the edit, read from the live item
        // row.
        QVERIFY(!sql(*f, "select T21_Devolucao from T21_EMPRE2 where T21_Exclusao is null and "
                         "T21_NumMaterial = " +
                             std::to_string(m_porca) +
                             " and T21_NumEmprest = " + std::to_string(numero))
                     .rows.at(0)
                     .at(0)
                     .isNull());
        clica(tela->BotaoFecharSplit);

        f->clear();
        f->sink.answers = {6};
        clica(tela->BotaoExclui);
        QCOMPARE(f->texts(),
                 QStringList{"Confirma a exclusão do empréstimo número " + QString::number(numero) +
                             " ?\rAtenção: Todos os itens desse empréstimo serão excluídos."});
        // Deleting the loan gives back the two washers still out.
        QCOMPARE(saldo(*f, m_arruela), arruela);
        QVERIFY(tela->LblPesq->isVisible());
        f->clear();
        clica(tela->BotaoConverte);
        // With the deleted loan gone, no row is selected, so the return is refused.
        QCOMPARE(f->texts(), QStringList{"Não há item selecionado para ser devolvido."});
    }

    // Both conversions: No keeps everything as it was; Yes saves the new document with the
    // source's items and marks the source; the list is read again either way.
    void conversions_data()
    {
        QTest::addColumn<bool>("requisicao");
        QTest::addColumn<bool>("sim");
        QTest::newRow("pedido, não") << false << false;
        QTest::newRow("pedido, sim") << false << true;
        QTest::newRow("requisição, não") << true << false;
        QTest::newRow("requisição, sim") << true << true;
    }
    void conversions()
    {
        QFETCH(bool, requisicao);
        QFETCH(bool, sim);
        // The requisition's user follows the exit; any user converts.
        DM->vNumUsuario = m_outroUsuario;
        int numero = 0;
        if (requisicao)
            numero = gravaPeloInclui<TFormT14_REQU_Exclui>(
                "T14_REQUI1", [&](DocumentInsertForm *, DocumentFields *c) {
                    escolhe(c->combos[0], 1);
                    adiciona(c, m_arruela, 3);
                });
        else
            numero = gravaPeloInclui<TFormT10_PEDI_Exclui>(
                "T10_PEDID1", [&](DocumentInsertForm *, DocumentFields *c) {
                    escolhe(c->combos[0], 1);
                    // Only the order takes a typed unit value; the requisition's item has none.
                    adiciona(c, m_arruela, 3, 4.5);
                });
        DM->vNumUsuario = 1;
        f->clear();
        const double antes = saldo(*f, m_arruela);
        // The requisition's exit is expected to take this last cost as its item value.
        const double ultimoCusto =
            sql(*f, "select T04_UltCusto from T04_MATERI where T04_NumMaterial = " +
                        std::to_string(m_arruela))
                .rows.at(0)
                .at(0)
                .toDouble();
        std::unique_ptr<DocumentDeleteForm> tela;
        if (requisicao)
            tela = abre<TFormT14_REQU_Exclui>();
        else
            tela = abre<TFormT10_PEDI_Exclui>();
        filtraPeriodo(tela.get(), QString::number(numero));
        QStringList vistos;
        // The dialog's modal run is replaced by this lambda, which drives it during the click
        // below; it is reset right after the click so later tests get the normal run.
        DocumentConvertForm::setModalRunner([&](DocumentConvertForm &d) {
            d.show();
            // The source number is shown padded to six digits, so 7 appears as 000007.
            QCOMPARE(d.frNumMaterial->text(), QString::number(numero).rightJustified(6, '0'));
            QCOMPARE(d.MemTableDetDst->RecordCount(), 1);
            // Only the exit built from a requisition asks for a cost centre; the entry built from
            // an order asks for a document number instead.
            if (d.frLookupCenCusto) {
                // The first OK is refused and focus goes to the missing field, which gives the
                // first expected text.
                clica(d.BotaoOK); // no cost centre yet
                QCOMPARE(d.focusWidget(), d.frLookupCenCusto);
                escolhe(d.frLookupCenCusto, 1);
            } else {
                clica(d.BotaoOK); // no document number yet
                QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.frNF));
                QTest::keyClicks(d.frNF, QStringLiteral("abcdefghijkl"));
                // Of twelve letters typed, the field keeps ten, in upper case.
                QCOMPARE(d.frNF->text(), QStringLiteral("ABCDEFGHIJ"));
            }
            f->sink.answers = {sim ? 6 : 7};
            clica(d.BotaoOK);
            // The texts are taken inside the dialog, before it closes.
            vistos = f->texts();
            // On No the dialog stays open and has to be closed by hand; on Yes it closes itself.
            if (!sim)
                clica(d.BotaoFechar);
        });
        clica(tela->BotaoConverte);
        DocumentConvertForm::setModalRunner(nullptr);
        const QString falta =
            requisicao ? QStringLiteral("O nome do centro de custo precisa ser informado.")
                       : QStringLiteral("O documento de entrada precisa ser informado.");
        const QString pergunta =
            requisicao
                ? QStringLiteral("Confirma a conversão da requisição em saída de materiais ? ")
                : QStringLiteral("Confirma a conversão do pedido em entrada de materiais ? ");
        // The expected order of texts: the missing field, then the question, then, on No only, the
        // notice that nothing was done.
        QStringList esperado{falta, pergunta};
        if (!sim)
            esperado << QStringLiteral("A conversão não foi realizada.");
        QCOMPARE(vistos, esperado);
        QCOMPARE(f->sink.successes,
                 sim ? QStringList{"Conversão realizada com sucesso."} : QStringList());
        // The new document's printout opened before the screen closed.
        QCOMPARE(f->impressos.size(), sim ? 1 : 0);
        // Converting a requisition makes an exit and takes 3 washers out; an order makes an entry
        // and adds 3.
        QCOMPARE(saldo(*f, m_arruela), antes + (sim ? (requisicao ? -3 : 3) : 0));
        const std::string checkBox =
            requisicao ? "select T14_VirouSaida from T14_REQUI1 where T14_NumRequis = "
                       : "select T10_VirouEntrada from T10_PEDID1 where T10_NumPedido = ";
        // The source's mark is set only when the conversion is done.
        QCOMPARE(!sql(*f, checkBox + std::to_string(numero)).rows.at(0).at(0).isNull(), sim);
        if (sim) {
            const std::string novo =
                requisicao ? "select T16_NumUsuario, T17_Valor from T16_SAIDA1 join T17_SAIDA2 on "
                             "T17_NumSaida = T16_NumSaida where T16_NumRequis = "
                           : "select T12_NumUsuario, T13_Valor from T12_ENTRA1 join T13_ENTRA2 on "
                             "T13_NumEntrada = T12_NumEntrada where T12_NumPedido = ";
            const Dataset r = sql(*f, novo + std::to_string(numero));
            // The exit keeps the requisition's user, but the entry takes the user who converted
            // the order.
            QCOMPARE(r.rows.at(0).at(0).toInt(), requisicao ? m_outroUsuario : 1);
            // The order's unit value; the material's last cost for a requisition.
            QCOMPARE(r.rows.at(0).at(1).toDouble(), requisicao ? ultimoCusto : 4.5);
        }
        // The list was read again: no filter, no edit.
        QVERIFY(!tela->MemTable1->Filtered());
        // The list is back in browse state, so no edit was left pending on it.
        QCOMPARE(tela->MemTable1->State(), MemTable::dsBrowse);
    }
};

KTEST_MAIN(TestMovementsKinds)
#include "tst_movements_kinds.moc"
