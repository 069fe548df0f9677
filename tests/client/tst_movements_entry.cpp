// The entry, the reference kind of the movement documents, on a real server: the validation
// order and its focus, the item checks, an edit that removes and adds items, the re-read of
// the edited row, deletion and the owner rule.
#include "tests/client/tst_movements_helpers.h"
#include "tests/common/testmain.h"

#include "client/movements/tformt12_entr_exclui.h"

using namespace movtest;
using regtest::clica;
using regtest::hosted;

// Qt test on a live server. initTestCase writes the registers, two materials and one entry of 10
// PARAFUSO at 2,5 once; the slots then share that data and clear only the captured messages.
class TestMovementsEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<MovementsFixture> f;
    // Material numbers returned by the server when the materials are saved.
    int m_parafuso = 0;
    int m_porca = 0;

private slots:
    void initTestCase()
    {
        f = std::make_unique<MovementsFixture>();
        VERIFY_RUNNING(f->server);
        prepara(*f);
        m_parafuso = material(*f, "PARAFUSO", 0);
        m_porca = material(*f, "PORCA", 0);
        // This entry gives PARAFUSO a balance and a cost; valuePresetAndTotal relies on that cost
        // being above zero.
        entrada(*f, m_parafuso, 10, 2.5);
    }
    void cleanupTestCase() { f.reset(); }
    void init() { f->clear(); }

    // The checks run in order and stop at the first; the focus goes to the failed field.
    void validation_data()
    {
        QTest::addColumn<bool>("fornecedor");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<bool>("item");
        QTest::addColumn<QString>("mensagem"); // empty: saved
        QTest::addColumn<QString>("foco");
        // This row breaks both the supplier and the document checks. Only the supplier message may
        // appear, which shows the checks stop at the first failure.
        QTest::newRow("sem fornecedor nem documento")
            << false << 0 << "" << true << "O fornecedor precisa ser informado."
            << "frLookupFornec";
        // With this row and the last one, 31 days ahead is refused while 30 is saved: the limit is
        // inclusive.
        QTest::newRow("31 dias à frente")
            << true << 31 << "NF1" << true
            << "A data informada não pode ser com mais de 30 dias à frente."
            << "frData";
        // A document of only spaces counts as blank.
        QTest::newRow("documento em branco")
            << true << 0 << "   " << true << "O documento de entrada precisa ser informado."
            << "frNF";
        QTest::newRow("sem itens")
            << true << 0 << "NF1" << false
            << "É necessário informar pelo menos um item para gravar a entrada de materiais."
            << "frCodBarras";
        // After a save, focus goes back to the supplier combo of the fresh document.
        QTest::newRow("30 dias à frente gravada") << true << 30 << "nf30" << true << ""
                                                  << "frLookupFornec";
    }
    void validation()
    {
        QFETCH(bool, fornecedor);
        QFETCH(int, dias);
        QFETCH(QString, documento);
        QFETCH(bool, item);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // The listing screen is opened first, and the insert form is reached through it.
        auto tela = abre<TFormT12_ENTR_Exclui>();
        auto *ins = inclui(tela.get());
        QVERIFY(ins);
        QCOMPARE(ins->objectName(), QStringLiteral("FormT12_ENTR_Inclui"));
        DocumentFields *c = ins->fields;
        if (fornecedor)
            escolhe(c->combos[0], 1);
        c->frData->setDate(QDate::currentDate().addDays(dias));
        QTest::keyClicks(c->frNF, documento);
        if (item)
            adiciona(c, m_parafuso, 2, 3);
        QVERIFY(f->texts().isEmpty());
        // The balance is read from the server before OK, so a refused save can be shown to leave
        // it unchanged.
        const double antes = saldo(*f, m_parafuso);
        clica(ins->BotaoOK);
        if (mensagem.isEmpty()) {
            QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
            QCOMPARE(f->sink.successes, QStringList{"Inclusão realizada com sucesso."});
            // The balance rises by the 2 units of the item added above.
            QCOMPARE(saldo(*f, m_parafuso), antes + 2);
            // A new empty document follows.
            QCOMPARE(c->MemTableDet->RecordCount(), 0);
            QCOMPARE(c->frData->date(), QDate::currentDate());
        } else {
            QCOMPARE(f->texts(), QStringList{mensagem});
            // On a refusal the header stays in edit state and the typed item is kept, so the user
            // can correct the field.
            QCOMPARE(ins->MemTable1->State(), MemTable::dsEdit);
            QCOMPARE(c->MemTableDet->RecordCount(), item ? 1 : 0);
            QCOMPARE(saldo(*f, m_parafuso), antes);
        }
        QCOMPARE(ins->focusWidget()->objectName(), foco);
    }

    // The item checks in order; a refused item is not added.
    void itemChecks_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<double>("qtd");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem código")
            << "" << 1.0 << 1.0
            << "É necessário informar o número ou o código de barras do material."
            << "frCodBarras";
        QTest::newRow("quantidade zero")
            << "1" << 0.0 << 1.0 << "É necessário informar a quantidade."
            << "frQtd";
        QTest::newRow("valor zero")
            << "1" << 1.0 << 0.0 << "É necessário informar o valor unitário."
            << "frValor";
        QTest::newRow("repetido") << "1" << 1.0 << 1.0
                                  << "Este item já foi incluído nesta nota de entrada."
                                  << "frCodBarras";
    }
    void itemChecks()
    {
        QFETCH(QString, codigo);
        QFETCH(double, qtd);
        QFETCH(double, valor);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        auto tela = abre<TFormT12_ENTR_Exclui>();
        DocumentFields *c = inclui(tela.get())->fields;
        // One valid item goes in first. The "repetido" row then types code 1 and expects it to be
        // refused as already on the note.
        adiciona(c, m_parafuso, 1, 1);
        QCOMPARE(c->MemTableDet->RecordCount(), 1);
        // The fixture is cleared so that only the refused item's message is compared.
        f->clear();
        c->Frame_Material1->frCodBarras->setText(codigo);
        leaveCode(c);
        c->frQtd->setValue(qtd);
        c->frValor->setValue(valor);
        clica(c->BotaoAdicionaItem);
        QCOMPARE(f->texts(), QStringList{mensagem});
        QCOMPARE(c->MemTableDet->RecordCount(), 1);
        // Focus is read from the window, because the fields are hosted inside the insert form.
        QCOMPARE(c->frQtd->window()->focusWidget()->objectName(), foco);
    }

    // Leaving the code presets the unit value from the material's cost; the item keeps the
    // typed value and its total.
    void valuePresetAndTotal()
    {
        auto tela = abre<TFormT12_ENTR_Exclui>();
        DocumentFields *c = inclui(tela.get())->fields;
        c->Frame_Material1->frCodBarras->setText(QString::number(m_parafuso));
        leaveCode(c);
        // The preset comes from the cost left by the entry of 10 at 2,5 saved in initTestCase.
        QVERIFY(c->Frame_Material1->vValor > 0);
        QCOMPARE(c->frValor->value(), c->Frame_Material1->vValor);
        c->frValor->setValue(2.5);
        c->frQtd->setValue(4);
        clica(c->BotaoAdicionaItem);
        adiciona(c, m_porca, 2, 1.25);
        // Each total is quantity times value: 4 × 2,5 = 10,00 and 2 × 1,25 = 2,50. The note total
        // is 12,50.
        QCOMPARE(regtest::coluna(c->MemTableDet, "T13_Total"), (QStringList{"10,00", "2,50"}));
        QCOMPARE(c->frTotalNota->text(), QStringLiteral("12,50"));
        // After an add, the quantity and code are reset for the next item.
        QCOMPARE(c->frQtd->value(), 0.0);
        QCOMPARE(c->Frame_Material1->frCodBarras->text(), QString());
    }

    // An edit removes one item and adds another: the server keeps exactly the items on screen;
    // "Retorna" shows the server's copy of the row.
    void editRemovesAndAddsItems()
    {
        auto tela = abre<TFormT12_ENTR_Exclui>();
        auto *ins = inclui(tela.get());
        DocumentFields *c = ins->fields;
        escolhe(c->combos[0], 1);
        QTest::keyClicks(c->frNF, QStringLiteral("ED1"));
        adiciona(c, m_parafuso, 1, 1);
        clica(ins->BotaoOK);
        QCOMPARE(f->sink.successes.size(), 1);
        // Escape closes the insert form and returns to the listing.
        QTest::keyClick(ins->frNome, Qt::Key_Escape);

        // The listing is filtered by the supplier's name so the new note can be located.
        filtraPeriodo(tela.get(), QStringLiteral("ACME"));
        QVERIFY(tela->MemTable1->Locate("T12_NF", "ED1"));
        const int numero = tela->MemTable1->FieldByName("T12_NumEntrada").AsInteger();
        clica(tela->BotaoAltera);
        auto *alt = hosted<DocumentEditForm>(tela.get());
        QVERIFY(alt);
        QCOMPARE(alt->objectName(), QStringLiteral("FormT12_ENTR_Altera"));
        // The number is shown zero-padded to six digits, e.g. 7 becomes "000007".
        QCOMPARE(alt->fields->frNumMaterial->text(),
                 QString::number(numero).rightJustified(6, '0'));
        QCOMPARE(alt->focusWidget(), alt->fields->frData);
        DocumentFields *e = alt->fields;
        QCOMPARE(e->MemTableDet->RecordCount(), 1);
        // The material already on the document is refused again.
        adiciona(e, m_parafuso, 1, 1);
        QCOMPARE(f->texts(), QStringList{"Este item já foi incluído nesta nota de entrada."});
        f->clear();
        // The queued answer 6 is consumed by the confirmation below and removes the item. In
        // deleteEntry, 7 leaves the row in place.
        f->sink.answers = {6};
        clica(e->BotaoExcluiItem);
        QCOMPARE(f->texts(), QStringList{"Confirma a exclusão do item dessa entrada ?"});
        adiciona(e, m_porca, 3, 2);
        QTest::keyClicks(alt->frNome, QStringLiteral("nota alterada"));
        clica(alt->BotaoOK);
        QCOMPARE(f->sink.successes, QStringList{"Alteração realizada com sucesso."});
        // Only items with no deletion mark count. Exactly one must remain: the PORCA item with
        // quantity 3.
        Dataset itens = sql(*f, "select T13_NumMaterial, T13_Qtd from T13_ENTRA2 where "
                                "T13_Exclusao is null and T13_NumEntrada = " +
                                    std::to_string(numero));
        QCOMPARE(int(itens.rows.size()), 1);
        QCOMPARE(itens.rows[0][0].toInt(), m_porca);
        QCOMPARE(itens.rows[0][1].toDouble(), 3.0);

        // Obs2 is changed only in the client table. Closing the split must re-read the row from
        // the server, so Obs2 comes back empty while Obs1 shows the saved note.
        tela->MemTable1->FieldByName("T12_Obs2").setAsString(QStringLiteral("só no cliente"));
        tela->MemTable1->Post();
        clica(tela->BotaoFecharSplit);
        QVERIFY(!tela->splitOpen());
        QVERIFY(!tela->MemTable1->Filtered());
        QCOMPARE(tela->MemTable1->FieldByName("T12_NumEntrada").AsInteger(), numero);
        QCOMPARE(tela->MemTable1->FieldByName("T12_Obs1").AsString(),
                 QStringLiteral("nota alterada"));
        QCOMPARE(tela->MemTable1->FieldByName("T12_Obs2").AsString(), QString());
    }

    // Delete asks with the entry's text; the last row gone, the list is read again.
    void deleteEntry()
    {
        const int numero = entrada(*f, m_porca, 1, 1);
        auto tela = abre<TFormT12_ENTR_Exclui>();
        filtraPeriodo(tela.get(), QString::number(numero));
        QCOMPARE(tela->MemTable1->RecordCount(), 1);
        // The first answer declines, so the row must still be listed after the question.
        f->sink.answers = {7};
        clica(tela->BotaoExclui);
        const QString pergunta = QStringLiteral("Confirma a exclusão da nota de entrada número ") +
                                 QString::number(numero) + "\rcom todos os seus itens ?";
        QCOMPARE(f->texts(), QStringList{pergunta});
        QCOMPARE(tela->MemTable1->RecordCount(), 1);
        f->clear();
        f->sink.answers = {6};
        clica(tela->BotaoExclui);
        QCOMPARE(f->texts(), QStringList{pergunta});
        // The search label shows once the only row is deleted and the list has been read again.
        QVERIFY(tela->LblPesq->isVisible());
        QVERIFY(sql(*f, "select T12_NumEntrada from T12_ENTRA1 where T12_Exclusao is null and "
                        "T12_NumEntrada = " +
                            std::to_string(numero))
                    .rows.empty());
    }

    // Print needs a selected row; it previews the printout of that entry at once.
    void printButton()
    {
        const int numero = entrada(*f, m_porca, 1, 1);
        auto tela = abre<TFormT12_ENTR_Exclui>();
        // Nothing has been filtered yet, so no row is selected and printing is refused.
        clica(tela->BotaoImprime);
        QCOMPARE(f->texts(), QStringList{"Não há nota selecionada para ser impressa."});
        QVERIFY(f->impressos.isEmpty());
        f->clear();
        filtraPeriodo(tela.get(), QString::number(numero));
        clica(tela->BotaoImprime);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QCOMPARE(f->impressos.size(), 1);
        QVERIFY2(f->impressos.first().contains(QString::number(numero)),
                 qPrintable(f->impressos.first()));
    }

    // Another user may neither edit nor delete an entry saved last by someone else; the rule
    // comes before anything else, and does not stop printing.
    void ownerRule()
    {
        // The entry is saved as user 1.
        const int numero = entrada(*f, m_porca, 1, 1, 1);
        auto tela = abre<TFormT12_ENTR_Exclui>();
        filtraPeriodo(tela.get(), QString::number(numero));
        // User 2 tries to edit and delete. The user is reset to 1 straight after, because later
        // slots rely on it.
        DM->vNumUsuario = 2;
        clica(tela->BotaoAltera);
        clica(tela->BotaoExclui);
        DM->vNumUsuario = 1;
        QCOMPARE(f->texts(),
                 (QStringList{"Somente o Administrador ou o usuário que cadastrou esta entrada "
                              "poderá alterá-la.",
                              "Somente o Administrador ou o usuário que cadastrou esta entrada "
                              "poderá excluí-la."}));
        // Neither refusal opens the split, and focus returns to the filter field.
        QVERIFY(!tela->splitOpen());
        QCOMPARE(tela->focusWidget(), tela->frFiltro);
        QCOMPARE(tela->MemTable1->RecordCount(), 1);
    }
};

KTEST_MAIN(TestMovementsEntry)
#include "tst_movements_entry.moc"
