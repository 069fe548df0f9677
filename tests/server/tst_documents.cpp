// Movement documents through the dispatcher: balances, costs, conversions, returns and the
// refusals that keep stock from being spent twice. Every scenario uses exact numbers.
#include "tests/common/testmain.h"
#include "tests/server/tst_documents_fixture.h"

#include "protocol/notafiscal.h"

using namespace proto;
using namespace docfix;

namespace {

const std::string Oversold = "A quantidade não pode ser superior ao saldo existente.";

bool startsWith(const std::string &s, const std::string &prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

long long count(StockRoom &r, const std::string &sql, const srv::Binds &b = {})
{
    return r.scalar(sql, b).toInt();
}

} // namespace

class TestDocuments : public QObject {
    Q_OBJECT

private slots:
    // Entry, entry, exit, loss, loan, return, second return, deleted exit, deleted entry.
    void chainOfMovements()
    {
        StockRoom r;
        long long m = r.material("PARAFUSO");
        Date today = Date::today();

        QCOMPARE(r.entry({{m, 10, 2.0}}, today.addDays(-10)), std::string("1"));
        CHECK_STOCK(r, m, 10, 0, 0, 2.0, 2.0);
        QCOMPARE(r.entry({{m, 5, 3.5}}, today.addDays(-5)), std::string("2"));
        CHECK_STOCK(r, m, 15, 0, 0, 3.5, 2.5); // (20 + 17.5) / 15
        QCOMPARE(r.exit({{m, 4, 2.5}}), std::string("1"));
        CHECK_STOCK(r, m, 15, 4, 0, 3.5, 2.5);
        QCOMPARE(r.loss({{m, 1, 2.5}}), std::string("1"));
        CHECK_STOCK(r, m, 15, 5, 0, 3.5, 2.5);
        QCOMPARE(r.loan({{m, 3}}), std::string("1"));
        CHECK_STOCK(r, m, 15, 5, 3, 3.5, 2.5);
        QCOMPARE(r.figures(m).saldo, 7.0);

        QCOMPARE(r.ts.exclui(FlagDevolucao, 1, m), std::string("OK"));
        CHECK_STOCK(r, m, 15, 5, 0, 3.5, 2.5);
        std::string again = r.ts.exclui(FlagDevolucao, 1, m);
        QVERIFY2(startsWith(again, "Este item já foi devolvido em "), again.c_str());
        CHECK_STOCK(r, m, 15, 5, 0, 3.5, 2.5);

        QCOMPARE(r.ts.exclui(FlagSaidas, 1), std::string("OK"));
        CHECK_STOCK(r, m, 15, 1, 0, 3.5, 2.5);
        QCOMPARE(r.ts.exclui(FlagEntradas, 2), std::string("OK"));
        CHECK_STOCK(r, m, 10, 1, 0, 2.0, 2.0);
        QCOMPARE(r.ts.exclui(FlagEntradas, 2), std::string("Nota de entrada não encontrada."));

        // The last units: one more than the balance is refused, the balance itself passes.
        QCOMPARE(r.exit({{m, 9.5, 2.0}}), Oversold + "\rMaterial: PARAFUSO");
        CHECK_STOCK(r, m, 10, 1, 0, 2.0, 2.0);
        QCOMPARE(r.exit({{m, 9, 2.0}}), std::string("2"));
        CHECK_STOCK(r, m, 10, 10, 0, 2.0, 2.0);
        QCOMPARE(r.figures(m).saldo, 0.0);
    }

    void lastCost_data()
    {
        QTest::addColumn<int>("secondDay");
        QTest::addColumn<double>("expected");
        QTest::newRow("later entry wins") << -1 << 7.0;
        QTest::newRow("earlier dated entry loses") << -3 << 5.0;
        QTest::newRow("same day: highest number") << -2 << 7.0;
    }
    void lastCost()
    {
        QFETCH(int, secondDay);
        QFETCH(double, expected);
        StockRoom r;
        long long m = r.material("BROCA");
        Date today = Date::today();
        QCOMPARE(r.entry({{m, 1, 5.0}}, today.addDays(-2)), std::string("1"));
        QCOMPARE(r.entry({{m, 1, 7.0}}, today.addDays(secondDay)), std::string("2"));
        QCOMPARE(r.figures(m).ultCusto, expected);
    }

    void editReplacesItems()
    {
        StockRoom r;
        long long a = r.material("A"), b = r.material("B"), c = r.material("C");
        QCOMPARE(r.entry({{a, 5, 1.0}, {b, 5, 1.0}}), std::string("1"));
        QCOMPARE(r.entry({{b, 7, 2.0}, {c, 3, 4.0}}, Date::today(), 1), std::string("1"));

        auto rows = r.query("Select T13_SeqEntrada, T13_NumMaterial, T13_Total From T13_ENTRA2"
                            " Where T13_NumEntrada = 1 Order by T13_SeqEntrada");
        QCOMPARE(rows.rows.size(), std::size_t(2)); // the removed item is gone, not marked
        QCOMPARE(rows.rows[0][1].toInt(), std::int64_t(b));
        QCOMPARE(rows.rows[0][2].toDouble(), 14.0); // total computed: 7 x 2
        QCOMPARE(rows.rows[1][0].toInt(), std::int64_t(2));
        QCOMPARE(rows.rows[1][1].toInt(), std::int64_t(c));
        CHECK_STOCK(r, a, 0, 0, 0, 0, 0);
        CHECK_STOCK(r, b, 7, 0, 0, 2.0, 2.0);
        CHECK_STOCK(r, c, 3, 0, 0, 4.0, 4.0);
        QCOMPARE(count(r, "Select Count(*) From T12_ENTRA1"), 1LL);

        QCOMPARE(r.ts.exclui(FlagEntradas, 1), std::string("OK"));
        QCOMPARE(r.entry({{b, 1, 1.0}}, Date::today(), 1),
                 std::string("Nota de entrada não encontrada."));
        QCOMPARE(r.entry({{b, 1, 1.0}}, Date::today(), 99),
                 std::string("Nota de entrada não encontrada."));
    }

    void averageCostAtDates_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<double>("expected");
        QTest::newRow("before any entry") << -31 << 0.0;
        QTest::newRow("first entry's day") << -30 << 1.0;
        QTest::newRow("between") << -25 << 1.0;
        QTest::newRow("second entry's day") << -20 << 1.5;
        QTest::newRow("after the third") << 0 << 2.75; // (10 + 20 + 80) / 40
    }
    void averageCostAtDates()
    {
        QFETCH(int, day);
        QFETCH(double, expected);
        StockRoom r;
        long long m = r.material("CABO");
        Date today = Date::today();
        r.entry({{m, 10, 1.0}}, today.addDays(-30));
        r.entry({{m, 10, 2.0}}, today.addDays(-20));
        r.entry({{m, 20, 4.0}}, today.addDays(-10));
        QCOMPARE(r.custoMedio(m, today.addDays(day)), expected);
    }

    void costsKeepFullPrecision()
    {
        StockRoom r;
        long long m = r.material("FIO");
        QCOMPARE(r.entry({{m, 3, 1.0 / 3}}), std::string("1"));
        QCOMPARE(r.entry({{m, 1, 0.123456789}}), std::string("2"));
        QCOMPARE(r.scalar("Select T13_Valor From T13_ENTRA2 Where T13_NumEntrada = 1").toDouble(),
                 1.0 / 3);
        QCOMPARE(r.figures(m).ultCusto, 0.123456789);
        // (1 + 0.123456789) / 4, rounded to 5 decimals
        QCOMPARE(r.custoMedio(m, Date::today()), 0.28086);
    }

    void orderIntoEntry()
    {
        StockRoom r;
        long long m = r.material("TINTA");
        QCOMPARE(r.order({{m, 4, 10.0}}), std::string("1"));
        QCOMPARE(r.figures(m).saldo, 0.0); // orders move nothing
        QCOMPARE(r.entry({{m, 4, 10.0}}, Date::today(), 0, 1), std::string("1"));
        QCOMPARE(r.scalar("Select T10_VirouEntrada From T10_PEDID1").toInt(), std::int64_t(1));
        QCOMPARE(r.entry({{m, 4, 10.0}}, Date::today(), 0, 1),
                 std::string("Este pedido de compra já foi convertido em entrada."));
        QCOMPARE(r.figures(m).entries, 4.0);

        // An edit that does not carry T12_NumPedido keeps it.
        auto h = oneRow({{"T12_NumEntrada", std::int64_t(1)},
                         {"T12_NumFornec", std::int64_t(1)},
                         {"T12_Data", Date::today()},
                         {"T12_NF", "NF9"}},
                        "MemTable1");
        auto items = itemRows("T04_NumMaterial", "T13_Qtd", "T13_Valor", {{m, 4, 10.0}});
        QCOMPARE(r.ts.grava(FlagEntradas, h, &items, 7), std::string("1"));
        QCOMPARE(r.scalar("Select T12_NumPedido From T12_ENTRA1").toInt(), std::int64_t(1));
        QCOMPARE(r.scalar("Select T12_NumUsuario From T12_ENTRA1").toInt(), std::int64_t(7));
        QCOMPARE(r.scalar("Select T12_NF From T12_ENTRA1").toString(), std::string("NF9"));

        // Deleting the entry re-opens the order, which converts again.
        QCOMPARE(r.ts.exclui(FlagEntradas, 1), std::string("OK"));
        QVERIFY(r.scalar("Select T10_VirouEntrada From T10_PEDID1").isNull());
        QCOMPARE(r.entry({{m, 4, 10.0}}, Date::today(), 0, 1), std::string("2"));
        QCOMPARE(r.scalar("Select T10_VirouEntrada From T10_PEDID1").toInt(), std::int64_t(2));

        QCOMPARE(r.order({{m, 1, 1.0}}), std::string("2"));
        QCOMPARE(r.ts.exclui(FlagPedidos, 2), std::string("OK"));
        QCOMPARE(r.entry({{m, 1, 1.0}}, Date::today(), 0, 2),
                 std::string("Pedido de compra não encontrado: foi excluído ou não existe."));
        QCOMPARE(r.figures(m).entries, 4.0);
    }

    void requisitionIntoExit()
    {
        StockRoom r;
        long long m = r.material("LUVA");
        r.entry({{m, 2, 3.0}});
        QCOMPARE(r.requisition({{m, 5}}), std::string("1"));
        QCOMPARE(r.figures(m).saldo, 2.0);
        // A converted requisition is issued as asked, even beyond the balance.
        QCOMPARE(r.exit({{m, 5, 3.0}}, 0, 1), std::string("1"));
        CHECK_STOCK(r, m, 2, 5, 0, 3.0, 3.0);
        QCOMPARE(r.figures(m).saldo, -3.0);
        QCOMPARE(r.scalar("Select T14_VirouSaida From T14_REQUI1").toInt(), std::int64_t(1));
        QCOMPARE(r.exit({{m, 5, 3.0}}, 0, 1),
                 std::string("Esta requisição já foi convertida em saída."));
        // A direct exit may not push the negative balance further down.
        QCOMPARE(r.exit({{m, 1, 3.0}}), Oversold + "\rMaterial: LUVA");

        QCOMPARE(r.ts.exclui(FlagSaidas, 1), std::string("OK"));
        QVERIFY(r.scalar("Select T14_VirouSaida From T14_REQUI1").isNull());
        QCOMPARE(r.figures(m).saldo, 2.0);
        QCOMPARE(r.ts.exclui(FlagRequisicoes, 1), std::string("OK"));
        QCOMPARE(r.exit({{m, 1, 3.0}}, 0, 1),
                 std::string("Requisição não encontrada: foi excluída ou não existe."));
        QCOMPARE(r.figures(m).saldo, 2.0);
    }

    // The loss edit screen's header is one list row per item; its client sends the edited one.
    void lossEditedFromSecondRow()
    {
        StockRoom r;
        long long a = r.material("A"), b = r.material("B");
        r.entry({{a, 10, 1.0}, {b, 10, 1.0}});
        QCOMPARE(r.loss({{a, 1, 1.0}, {b, 2, 1.0}}), std::string("1"));
        Dataset list = r.ts.rows(FlagListaPerdas, "1", false);
        QCOMPARE(list.rows.size(), std::size_t(2));

        Dataset header = list;
        header.rows.erase(header.rows.begin());
        header.rows[0][header.fieldIndex("T18_Obs1")] = Value("NOVO MOTIVO");
        Dataset items = r.ts.rows(FlagItensPerda, "1", false);
        QCOMPARE(items.rows.size(), std::size_t(2));
        QCOMPARE(r.ts.grava(FlagPerdas, header, &items), std::string("1"));
        QCOMPARE(r.scalar("Select T18_Obs1 From T18_PERDA1").toString(),
                 std::string("NOVO MOTIVO"));
        CHECK_STOCK(r, a, 10, 1, 0, 1.0, 1.0);
        CHECK_STOCK(r, b, 10, 2, 0, 1.0, 1.0);

        QVERIFY(startsWith(r.ts.grava(FlagPerdas, list, &items),
                           "O cabeçalho do documento deve ter exatamente uma linha"));
        Dataset none = list;
        none.rows.clear();
        QVERIFY(startsWith(r.ts.grava(FlagPerdas, none, &items),
                           "O cabeçalho do documento deve ter exatamente uma linha"));
    }

    void partialLoanReturnThenDeletion()
    {
        StockRoom r;
        long long a = r.material("A"), b = r.material("B");
        r.entry({{a, 10, 1.0}, {b, 10, 1.0}});
        QCOMPARE(r.loan({{a, 3}, {b, 4}}), std::string("1"));
        QCOMPARE(r.ts.exclui(FlagDevolucao, 1, a), std::string("OK"));
        CHECK_STOCK(r, a, 10, 0, 0, 1.0, 1.0);
        CHECK_STOCK(r, b, 10, 0, 4, 1.0, 1.0);
        QCOMPARE(r.figures(b).saldo, 6.0);

        Dataset items = r.ts.rows(FlagItensEmprestimo, "1", false);
        QCOMPARE(items.rows.size(), std::size_t(2));
        QCOMPARE(*items.value(0, "T21_Devolucao").toDate(), Date::today());
        QVERIFY(items.value(1, "T21_Devolucao").isNull());

        // An edit sent from an older copy, without the return date, does not undo the return.
        QCOMPARE(r.loan({{a, 3}, {b, 4}}, 1), std::string("1"));
        QVERIFY(!r.scalar("Select T21_Devolucao From T21_EMPRE2 Where T21_NumMaterial = ?",
                          {Value(std::int64_t(a))})
                     .isNull());
        CHECK_STOCK(r, b, 10, 0, 4, 1.0, 1.0);

        QCOMPARE(r.ts.exclui(FlagEmprestimos, 1), std::string("OK"));
        CHECK_STOCK(r, a, 10, 0, 0, 1.0, 1.0);
        CHECK_STOCK(r, b, 10, 0, 0, 1.0, 1.0);
        QCOMPARE(r.ts.exclui(FlagDevolucao, 1, b), std::string("Empréstimo não encontrado."));
        QVERIFY(r.ts.rows(FlagListaEmprestimos, "1", false).rows.empty());
    }

    void spendingTheLastUnits_data()
    {
        QTest::addColumn<int>("flag");
        QTest::newRow("exit") << FlagSaidas;
        QTest::newRow("loss") << FlagPerdas;
        QTest::newRow("loan") << FlagEmprestimos;
    }
    void spendingTheLastUnits()
    {
        QFETCH(int, flag);
        StockRoom r;
        long long m = r.material("CHAVE");
        r.entry({{m, 5, 2.0}});
        auto spend = [&](double q, long long numero) {
            if (flag == FlagSaidas)
                return r.exit({{m, q, 2.0}}, numero);
            if (flag == FlagPerdas)
                return r.loss({{m, q, 2.0}}, numero);
            return r.loan({{m, q}}, numero);
        };
        QCOMPARE(spend(5, 0), std::string("1"));
        QCOMPARE(spend(1, 0), Oversold + "\rMaterial: CHAVE");
        QCOMPARE(r.figures(m).saldo, 0.0);
        // An edit counts its own stored quantity back.
        QCOMPARE(spend(5, 1), std::string("1"));
        QCOMPARE(spend(4, 1), std::string("1"));
        QCOMPARE(spend(6, 1), Oversold + "\rMaterial: CHAVE");
        QCOMPARE(r.figures(m).saldo, 1.0);
    }

    void refusedSaves_data()
    {
        QTest::addColumn<int>("kase");
        QTest::addColumn<QString>("reason");
        QTest::newRow("entry of 0") << 0 << "É necessário informar a quantidade.";
        QTest::newRow("negative exit") << 1 << "É necessário informar a quantidade.";
        QTest::newRow("no items")
            << 2 << "É necessário informar pelo menos um item para gravar a entrada de materiais.";
        QTest::newRow("material twice") << 3 << "Este item já foi incluído nesta nota de saída.";
        QTest::newRow("unknown material") << 4 << "Material não encontrado: 000099.";
        QTest::newRow("entry edit below what was issued")
            << 5 << "Operação não realizada: o saldo do material ficaria negativo.\rMaterial: M";
        QTest::newRow("deleting an issued entry")
            << 6 << "Operação não realizada: o saldo do material ficaria negativo.\rMaterial: M";
        // Register rows a header names: every report joins them, so none may be missing.
        QTest::newRow("exit to a cost centre that does not exist")
            << 7 << "Centro de custo não encontrado: pode ter sido excluído.";
        QTest::newRow("order from a deleted supplier")
            << 8 << "Fornecedor não encontrado: pode ter sido excluído.";
        QTest::newRow("loan to nobody") << 9 << "O nome do funcionário precisa ser informado.";
        // Every kind counts something: a zero item moves or asks for nothing.
        const QString noQtd = "É necessário informar a quantidade.";
        QTest::newRow("order of 0") << 10 << noQtd;
        QTest::newRow("requisition of 0") << 11 << noQtd;
        QTest::newRow("exit of 0") << 12 << noQtd;
        QTest::newRow("loss of 0") << 13 << noQtd;
        QTest::newRow("loan of 0") << 14 << noQtd;
        // Sums of such quantities would overflow the balances.
        QTest::newRow("entry of 1e308") << 15 << "A quantidade pode ser no máximo 999.999.999.";
        QTest::newRow("unit value beyond the limit")
            << 16 << "O valor unitário pode ser no máximo 999.999.999.";
        QTest::newRow("negative unit value") << 17 << "O valor unitário não pode ser negativo.";
        QTest::newRow("observation beyond its column")
            << 18 << "O campo Observações (linha 1) pode ter no máximo 60 caracteres.";
    }
    void refusedSaves()
    {
        QFETCH(int, kase);
        QFETCH(QString, reason);
        StockRoom r;
        long long m = r.material("M");
        QCOMPARE(r.entry({{m, 5, 1.0}}), std::string("1"));
        QCOMPARE(r.exit({{m, 3, 1.0}}), std::string("1"));
        std::string got;
        switch (kase) {
        case 0:
            got = r.entry({{m, 0, 1.0}});
            break;
        case 1:
            got = r.exit({{m, -1, 1.0}});
            break;
        case 2:
            got = r.entry({});
            break;
        case 3:
            got = r.exit({{m, 1, 1.0}, {m, 1, 1.0}});
            break;
        case 4:
            got = r.exit({{99, 1, 1.0}});
            break;
        case 5:
            got = r.entry({{m, 2, 1.0}}, Date::today(), 1);
            break;
        case 6:
            got = r.ts.exclui(FlagEntradas, 1);
            break;
        case 7: {
            auto h = oneRow({{"T16_NumSaida", Value()},
                             {"T16_NumCC", std::int64_t(9)},
                             {"T16_Data", Date::today()},
                             {"T16_NumFunc", std::int64_t(1)}},
                            "MemTable1");
            auto i = itemRows("T04_NumMaterial", "T17_Qtd", "T17_Valor", {{m, 1, 1.0}});
            got = r.ts.grava(FlagSaidas, h, &i);
            break;
        }
        case 8:
            QCOMPARE(r.ts.grava(FlagFornecedores,
                                oneRow({{"T08_NumFornec", Value()}, {"T08_Fornecedor", "BETA"}})),
                     std::string("2"));
            QCOMPARE(r.ts.exclui(FlagFornecedores, 2), std::string("OK"));
            got = r.order({{m, 1, 1.0}}, 0, 2);
            QCOMPARE(count(r, "Select Count(*) From T10_PEDID1"), 0LL);
            break;
        case 10:
            got = r.order({{m, 0, 1.0}});
            break;
        case 11:
            got = r.requisition({{m, 0}});
            break;
        case 12:
            got = r.exit({{m, 0, 1.0}});
            break;
        case 13:
            got = r.loss({{m, 0, 1.0}});
            break;
        case 14:
            got = r.loan({{m, 0}});
            break;
        case 15:
            got = r.entry({{m, 1e308, 1.0}});
            break;
        case 16:
            got = r.entry({{m, 1, 1e9}});
            break;
        case 17:
            got = r.entry({{m, 1, -1000}});
            break;
        case 18:
            got = r.loss({{m, 1, 1.0}}, 0, std::string(61, 'x'));
            break;
        default: {
            auto h =
                oneRow({{"T20_NumEmprest", Value()}, {"T20_Data", Date::today()}}, "MemTable1");
            auto i = itemRows("T04_NumMaterial", "T21_Qtd", "", {{m, 1}});
            got = r.ts.grava(FlagEmprestimos, h, &i);
            QCOMPARE(count(r, "Select Count(*) From T20_EMPRE1"), 0LL);
            break;
        }
        }
        QCOMPARE(QString::fromStdString(got), reason);
        CHECK_STOCK(r, m, 5, 3, 0, 1.0, 1.0);
        QCOMPARE(count(r, "Select Count(*) From T12_ENTRA1"), 1LL);
        QCOMPARE(count(r, "Select Count(*) From T16_SAIDA1"), 1LL);
    }

    // The total of an item is quantity times unit value, whatever the client sent.
    void itemTotalsAreComputed_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("total");
        QTest::newRow("order") << int(FlagPedidos) << "T11_PEDID2"
                               << "T11_Total";
        QTest::newRow("entry") << int(FlagEntradas) << "T13_ENTRA2"
                               << "T13_Total";
        QTest::newRow("exit") << int(FlagSaidas) << "T17_SAIDA2"
                              << "T17_Total";
        QTest::newRow("loss") << int(FlagPerdas) << "T19_PERDA2"
                              << "T19_Total";
    }
    void itemTotalsAreComputed()
    {
        QFETCH(int, flag);
        QFETCH(QString, items);
        QFETCH(QString, total);
        StockRoom r;
        long long m = r.material("M");
        QCOMPARE(r.entry({{m, 10, 1.0}}), std::string("1"));
        r.sentTotal = 999;
        std::string saved = flag == FlagPedidos  ? r.order({{m, 2, 3.0}})
                            : flag == FlagSaidas ? r.exit({{m, 2, 3.0}})
                            : flag == FlagPerdas ? r.loss({{m, 2, 3.0}})
                                                 : r.entry({{m, 2, 3.0}});
        QVERIFY2(saved == "1" || saved == "2", saved.c_str());
        QCOMPARE(r.scalar("Select " + total.toStdString() + " From " + items.toStdString() +
                          " Where " + total.left(3).toStdString() + "_Qtd = 2")
                     .toDouble(),
                 6.0);
    }

    // An imported invoice (its header asks for it) is refused while its supplier has it in a
    // live entry, also when edited onto it; typed entries may repeat a document ("S/N"),
    // another supplier may have the same number, and a deleted entry frees it.
    void invoiceOncePerSupplier()
    {
        StockRoom r;
        long long m = r.material("M");
        QCOMPARE(r.ts.grava(FlagFornecedores,
                            oneRow({{"T08_NumFornec", Value()}, {"T08_Fornecedor", "BETA"}})),
                 std::string("2"));
        auto entrada = [&](long long fornec, const std::string &nf, bool unica,
                           long long numero = 0) {
            auto h = oneRow({{"T12_NumEntrada", num(numero)},
                             {"T12_NumFornec", std::int64_t(fornec)},
                             {"T12_Data", Date::today()},
                             {"T12_NF", nf},
                             {"T12_NumUsuario", std::int64_t(1)},
                             {UniqueInvoiceColumn, unica}},
                            "MemTable1");
            auto i = itemRows("T04_NumMaterial", "T13_Qtd", "T13_Valor", {{m, 1, 2.0}});
            return r.ts.grava(FlagEntradas, h, &i);
        };
        QCOMPARE(entrada(1, "1234", false), std::string("1"));
        QCOMPARE(entrada(1, "1234", false), std::string("2"));
        QCOMPARE(entrada(1, "1234", true),
                 std::string("A nota fiscal 1234 deste fornecedor já foi registrada na entrada "
                             "000001."));
        QCOMPARE(entrada(2, "1234", true), std::string("3"));
        QCOMPARE(entrada(2, "1234", true), invoiceAlreadyRegistered("1234", 3));
        QCOMPARE(entrada(2, "77", true), std::string("4"));
        QCOMPARE(entrada(2, "1234", true, 4), invoiceAlreadyRegistered("1234", 3));
        QCOMPARE(entrada(2, "1234", true, 3), std::string("3"));
        QCOMPARE(r.ts.exclui(FlagEntradas, 3), std::string("OK"));
        QCOMPARE(entrada(2, "1234", true), std::string("5"));
        QCOMPARE(count(r, "Select Count(*) From T12_ENTRA1 Where T12_Exclusao is Null"), 4LL);
        CHECK_STOCK(r, m, 4, 0, 0, 2.0, 2.0);
    }

    void listsFindDocuments()
    {
        StockRoom r;
        long long m = r.material("PREGO");
        Date today = Date::today();
        r.entry({{m, 1, 1.0}}, today.addDays(-100));
        r.entry({{m, 1, 1.0}}, today.addDays(-1));
        r.entry({{m, 1, 1.0}}, today);
        QCOMPARE(r.ts.exclui(FlagEntradas, 3), std::string("OK"));

        Date from = today.addDays(-30);
        Dataset period = r.ts.rows(FlagListaEntradas, "", false, from, today);
        QCOMPARE(period.rows.size(), std::size_t(1));
        QCOMPARE(period.value(0, "T12_NumEntrada").toInt(), std::int64_t(2));
        QCOMPARE(period.value(0, "T08_Fornecedor").toString(), std::string("ACME"));
        QCOMPARE(period.fields[0].name, std::string("T12_NumEntrada"));
        // By number, whatever the period; a deleted document is not found.
        QCOMPARE(r.ts.rows(FlagListaEntradas, " 1 ", false, from, today).rows.size(),
                 std::size_t(1));
        QVERIFY(r.ts.rows(FlagListaEntradas, "3", false, from, today).rows.empty());
        QCOMPARE(r.ts.rows(FlagListaEntradas, "ac", false, from, today).rows.size(),
                 std::size_t(1));
        QVERIFY(r.ts.rows(FlagListaEntradas, "XYZ", false, from, today).rows.empty());
        QVERIFY(r.ts.rows(FlagItensEntrada, "3", false).rows.empty());
        QCOMPARE(r.ts.rows(FlagItensEntrada, "2", false).rows.size(), std::size_t(1));
    }

    // Every kind's list and items, with the names of its parties, found by number.
    void listsOfEveryKind_data()
    {
        QTest::addColumn<int>("listFlag");
        QTest::addColumn<int>("itemsFlag");
        QTest::addColumn<int>("listRows");
        QTest::addColumn<QString>("party");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("initials"); // of the party, or of a material
        QTest::newRow("orders") << FlagListaPedidos << FlagItensPedido << 1 << "T08_Fornecedor"
                                << "ACME"
                                << "T11_NumMaterial"
                                << "ac";
        QTest::newRow("entries") << FlagListaEntradas << FlagItensEntrada << 1 << "T08_Fornecedor"
                                 << "ACME"
                                 << "T04_NumMaterial"
                                 << "AC";
        QTest::newRow("requisitions")
            << FlagListaRequisicoes << FlagItensRequisicao << 1 << "T22_Funcionario"
            << "JOAO"
            << "T15_NumMaterial"
            << "jo";
        QTest::newRow("exits") << FlagListaSaidas << FlagItensSaida << 1 << "T07_CentroCusto"
                               << "OFICINA"
                               << "T04_NumMaterial"
                               << "of";
        QTest::newRow("losses") << FlagListaPerdas << FlagItensPerda << 2 << "T04_Material"
                                << "A"
                                << "T04_NumMaterial"
                                << "b";
        QTest::newRow("loans") << FlagListaEmprestimos << FlagItensEmprestimo << 2
                               << "T22_Funcionario"
                               << "JOAO"
                               << "T04_NumMaterial"
                               << "b";
    }
    void listsOfEveryKind()
    {
        QFETCH(int, listFlag);
        QFETCH(int, itemsFlag);
        QFETCH(int, listRows);
        QFETCH(QString, party);
        QFETCH(QString, name);
        QFETCH(QString, material);
        QFETCH(QString, initials);
        StockRoom r; // its supplier ACME, cost centre OFICINA and employee JOAO
        long long a = r.material("A"), b = r.material("B");
        r.entry({{a, 5, 1.0}, {b, 5, 1.0}});
        std::vector<Line> two{{a, 1, 1.0}, {b, 1, 1.0}};
        QCOMPARE(r.order(two), std::string("1"));
        QCOMPARE(r.requisition(two), std::string("1"));
        QCOMPARE(r.exit(two), std::string("1"));
        QCOMPARE(r.loss(two), std::string("1"));
        QCOMPARE(r.loan(two), std::string("1"));

        Date longAgo{2001, 1, 1};
        Dataset list = r.ts.rows(listFlag, "1", false, longAgo, longAgo);
        QCOMPARE(int(list.rows.size()), listRows);
        QCOMPARE(QString::fromStdString(list.value(0, party.toStdString()).toString()), name);
        Dataset items = r.ts.rows(itemsFlag, "1", false);
        QCOMPARE(items.rows.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(items.fields[0].name), material);
        QCOMPARE(items.value(0, "T04_Material").toString(), std::string("A"));
        QCOMPARE(items.value(1, material.toStdString()).toInt(), std::int64_t(b));
        // Initials in either letter case, within the period; the per-item lists give the
        // matching item only.
        Date today = Date::today();
        QCOMPARE(r.ts.rows(listFlag, initials.toStdString(), false, today, today).rows.size(),
                 std::size_t(1));
        QVERIFY(r.ts.rows(listFlag, "zz", false, today, today).rows.empty());
    }

    void printoutsOfRequisitionAndLoss()
    {
        StockRoom r;
        long long a = r.material("ALFA"), b = r.material("BETA");
        r.entry({{a, 5, 2.0}, {b, 5, 2.0}});
        QCOMPARE(r.requisition({{b, 1}, {a, 2}}), std::string("1"));
        QCOMPARE(r.loss({{b, 1, 2.0}}), std::string("1"));
        // Every column the printout layouts read (party, items, notes, the date of the header).
        auto names = [](const Dataset &ds) {
            std::vector<std::string> n;
            for (const auto &f : ds.fields)
                n.push_back(f.name);
            return n;
        };
        Dataset req = r.ts.rows(FlagRequisicoes, "1", false);
        QCOMPARE(names(req),
                 (std::vector<std::string>{"T14_NumRequis", "T14_Data", "T14_Obs1", "T14_Obs2",
                                           "T14_NumFunc", "T22_Funcionario", "T15_NumMaterial",
                                           "T04_Material", "T04_Unidade", "T15_Qtd"}));
        QCOMPARE(req.rows.size(), std::size_t(2));
        QCOMPARE(req.value(0, "T22_Funcionario").toString(), std::string("JOAO"));
        QCOMPARE(req.value(0, "T04_Material").toString(), std::string("ALFA"));
        QCOMPARE(req.value(0, "T15_Qtd").toDouble(), 2.0);
        QCOMPARE(req.value(0, "T04_Unidade").toString(), std::string("PC"));
        Dataset loss = r.ts.rows(FlagPerdas, "1", false);
        QCOMPARE(names(loss),
                 (std::vector<std::string>{"T18_NumPerda", "T18_Data", "T18_Obs1", "T18_Obs2",
                                           "T04_NumMaterial", "T04_Material", "T04_Unidade",
                                           "T19_Qtd", "T19_Valor", "T19_Total"}));
        QCOMPARE(loss.rows.size(), std::size_t(1));
        QCOMPARE(loss.value(0, "T19_Total").toDouble(), 2.0);
        QCOMPARE(r.ts.exclui(FlagPerdas, 1), std::string("OK"));
        QVERIFY(r.ts.rows(FlagPerdas, "1", false).rows.empty());
    }

    void changeLog()
    {
        StockRoom r;
        long long m = r.material("M");
        const long long registers = count(r, "Select Max(T98_NumLog) From T98_TABLOG");
        r.entry({{m, 5, 1.0}});
        r.entry({{m, 6, 1.0}}, Date::today(), 1);
        r.loan({{m, 1}});
        r.ts.exclui(FlagDevolucao, 1, m);
        r.ts.exclui(FlagEmprestimos, 1, 0, 1);
        r.order({{m, 1, 1.0}});
        r.requisition({{m, 1}});
        r.exit({{m, 1, 1.0}});
        r.loss({{m, 1, 1.0}});
        r.exit({{m, 99, 1.0}}); // refused: no log row survives it
        auto log = r.query("Select T98_Tabela, T98_Chave, T98_Descricao From T98_TABLOG"
                           " Where T98_NumLog > ? Order by T98_NumLog",
                           {Value(std::int64_t(registers))});
        std::vector<std::string> labels;
        for (auto &row : log.rows)
            labels.push_back(row[0].toString());
        QCOMPARE(labels, (std::vector<std::string>{"Entrada", "Entrada", "Empréstimo", "Empréstimo",
                                                   "Empréstimo", "Pedido", "Requisição", "Saída",
                                                   "Perda"}));
        QVERIFY(startsWith(log.rows[0][2].toString(), "Inclusão"));
        QVERIFY(startsWith(log.rows[1][2].toString(), "Alteração"));
        QVERIFY(startsWith(log.rows[3][2].toString(), "Devolução"));
        QVERIFY(startsWith(log.rows[4][2].toString(), "Exclusão"));
    }
};

KTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
