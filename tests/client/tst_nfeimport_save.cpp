// The save of the NF-e import against a real server: an invoice of two items (one on a
// registered material, one left at 0) registers its issuer, includes the new material in the
// chosen group and saves one entry whose balances and costs are those of any entry; every
// refusal comes before anything is stored, with its message and focus; the public sample
// invoices of both layouts, the same invoice imported twice; a second press of OK after the
// entry's save failed stores nothing twice; the rights of the entries; an invoice of more
// items than the layout numbers refused at reading, one of 990 taken; an item name of 50 MB
// refused at reading; and the grid's columns fitted to their rows once the stored materials'
// numbers are in, not at each store.
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

#include "client/data/functab_geral.h"
#include "client/data/messagesink.h"
#include "client/movements/nfexml.h"
#include "client/movements/tformt12_entr_import.h"
#include "client/templates/dblookupcombo.h"
#include "protocol/notafiscal.h"
#include "tests/client/tst_apphelpers.h"
#include "tests/client/tst_movements_helpers.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"

#include <memory>

using namespace proto;
using movtest::sql;

namespace {

QString successText(int entrada)
{
    return QStringLiteral("Inclusão realizada com sucesso.\rEsta entrada recebeu o número %1")
        .arg(entrada, 6, 10, QLatin1Char('0'));
}

long long conta(AppFixture &f, const std::string &select)
{
    return sql(f, select).rows.at(0).at(0).toInt();
}

// What a refusal must leave as it was.
struct Contagem {
    long long suppliers, materials, entries;
    bool operator==(const Contagem &) const = default;
};

Contagem contagem(AppFixture &f)
{
    return {conta(f, "select count(*) from T08_FORNEC"),
            conta(f, "select count(*) from T04_MATERI"),
            conta(f, "select count(*) from T12_ENTRA1 where T12_Exclusao is null")};
}

// The success toast of a registration runs `passo` once, as if another user worked meanwhile.
struct SinkComPasso : ScriptedSink {
    std::function<void()> passo;
    void success(const QString &text) override
    {
        ScriptedSink::success(text);
        if (auto p = std::exchange(passo, nullptr))
            p();
    }
};

// An invoice of `itens` items, each of one unit at 1.00.
QByteArray notaComItens(int itens)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\">"
                     "<ide><nNF>4321</nNF></ide>"
                     "<emit><CNPJ>11222333000181</CNPJ><xNome>ACME</xNome></emit>\n";
    for (int i = 1; i <= itens; ++i)
        xml += QStringLiteral("<det nItem=\"%1\"><prod><cEAN>SEM GTIN</cEAN><xProd>ITEM %1</xProd>"
                              "<uCom>UN</uCom><qCom>1</qCom><vUnCom>1.00</vUnCom></prod></det>\n")
                   .arg(i)
                   .toUtf8();
    return xml + "</infNFe></NFe>\n";
}

// Counts the cells measured for a column's width.
class MeasuringDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    mutable int measured = 0;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++measured;
        return QStyledItemDelegate::sizeHint(option, index);
    }
};

} // namespace

class TestNfeImportSave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void savesTheInvoice();
    void refusals_data();
    void refusals();
    void samplesOfBothLayouts();
    void secondPressAfterAFailedSave();
    void rightsOfEntries();
    void moreItemsThanTheLayoutNumbers_data();
    void moreItemsThanTheLayoutNumbers();
    void fiftyMegabyteItemName();
    void gridFitsOnceAfterTheStores();

private:
    // The screen, with the file imported when one is named.
    std::unique_ptr<TFormT12_ENTR_Import> importa(const QString &arquivo);
    // The screen with an invoice of `itens` items imported from a file in `pasta`; null when
    // the file could not be written.
    std::unique_ptr<TFormT12_ENTR_Import> importaItens(const QTemporaryDir &pasta, int itens);
    // The usual choices on the two-item invoice: the screw on its material, the washer left
    // at 0, the group of the new materials.
    void fill(TFormT12_ENTR_Import &tela);
    int entradaDigitada(int fornecedor, const std::string &nf);

    std::unique_ptr<AppFixture> m_app;
    int m_parafuso = 0;
    int m_fixacao = 0;
};

void TestNfeImportSave::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestNfeImportSave::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void TestNfeImportSave::init()
{
    // A fresh database each time: every test counts what was stored.
    m_app = std::make_unique<AppFixture>();
    VERIFY_RUNNING(m_app->server);
    movtest::prepara(*m_app); // group 1, supplier 1 "ACME"
    m_fixacao =
        m_app->grava(FlagGrupos, oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "FIXACAO"}}));
    m_parafuso = movtest::material(*m_app, "PARAFUSO", 0);
    // Ten screws at 8,00 typed on the entry screen before the invoice came: entry 1.
    movtest::entrada(*m_app, m_parafuso, 10, 8.0);
}

void TestNfeImportSave::cleanup()
{
    m_app.reset();
}

std::unique_ptr<TFormT12_ENTR_Import> TestNfeImportSave::importa(const QString &arquivo)
{
    auto tela = std::make_unique<TFormT12_ENTR_Import>();
    tela->resize(1200, 800);
    tela->show();
    if (!QTest::qWaitForWindowActive(tela.get()))
        qWarning("window not active");
    if (!arquivo.isEmpty()) {
        tela->frArquivoXML->setText(fixtureFile(arquivo));
        tela->BotaoImportar->click();
    }
    return tela;
}

std::unique_ptr<TFormT12_ENTR_Import> TestNfeImportSave::importaItens(const QTemporaryDir &pasta,
                                                                      int itens)
{
    const QString arquivo = pasta.filePath("nota.xml");
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(notaComItens(itens)) <= 0)
        return nullptr;
    f.close();
    auto tela = importa(QString());
    tela->frArquivoXML->setText(arquivo);
    tela->BotaoImportar->click();
    return tela;
}

void TestNfeImportSave::fill(TFormT12_ENTR_Import &tela)
{
    QAbstractItemModel *m = tela.DBGrid1->model();
    QVERIFY(m->setData(m->index(0, 0), QString::number(m_parafuso)));
    movtest::escolhe(tela.frLookupGrupo, m_fixacao);
}

int TestNfeImportSave::entradaDigitada(int fornecedor, const std::string &nf)
{
    auto h = oneRow({{"T12_NumEntrada", Value()},
                     {"T12_NumFornec", std::int64_t(fornecedor)},
                     {"T12_Data", Date::today()},
                     {"T12_NF", nf},
                     {"T12_NumUsuario", std::int64_t(1)}},
                    "MemTable1");
    Dataset i;
    i.tableName = "MemTable2";
    i.addField("T04_NumMaterial", FieldType::Integer);
    i.addField("T13_Qtd", FieldType::Float);
    i.addField("T13_Valor", FieldType::Float);
    i.rows.push_back({Value(std::int64_t(m_parafuso)), 1.0, 1.0});
    return m_app->grava(FlagEntradas, h, &i);
}

void TestNfeImportSave::savesTheInvoice()
{
    auto tela = importa("nfe_dois_itens.xml");
    QVERIFY(tela->CheckBox1->isChecked()); // nobody registered the issuer
    fill(*tela);
    tela->frObs->setText("NF IMPORTADA");
    const long long ultimoLog = conta(*m_app, "select max(T98_NumLog) from T98_TABLOG");

    // No group for the washer yet: refused before anything is stored.
    movtest::escolhe(tela->frLookupGrupo, -1);
    tela->BotaoOK->click();
    QCOMPARE(m_app->texts(), QStringList{"O grupo precisa ser informado."});
    QVERIFY(tela->frLookupGrupo->hasFocus());
    QCOMPARE(conta(*m_app, "select max(T98_NumLog) from T98_TABLOG"), ultimoLog);

    m_app->clear();
    movtest::escolhe(tela->frLookupGrupo, m_fixacao);
    tela->BotaoOK->click();
    QCOMPARE(m_app->texts(), QStringList{successText(2)});
    QCOMPARE(m_app->sink.successes, QStringList{"Inclusão realizada com sucesso."});

    // The issuer, as the invoice names it.
    const Dataset f = sql(*m_app, "select T08_NumFornec, T08_Fornecedor from T08_FORNEC "
                                  "where T08_CNPJ = '11222333000181'");
    QCOMPARE(f.rows.size(), std::size_t(1));
    const long long fornecedor = f.rows[0][0].toInt();
    QCOMPARE(f.rows[0][1].toString(), std::string("FERRAGENS D'OESTE LTDA"));
    QVERIFY(DM->MemFornec_Inc->Locate("T08_NumFornec", int(fornecedor)));

    // The washer, a material of the chosen group, counted in the invoice's unit.
    const Dataset mat = sql(*m_app, "select T04_NumMaterial, T04_NumGrupo, T04_Unidade, "
                                    "Coalesce(T04_CodBarra, '') from T04_MATERI "
                                    "where T04_Material = 'ARRUELA LISA'");
    QCOMPARE(mat.rows.size(), std::size_t(1));
    const int arruela = int(mat.rows[0][0].toInt());
    QCOMPARE(mat.rows[0][1].toInt(), std::int64_t(m_fixacao));
    QCOMPARE(mat.rows[0][2].toString(), std::string("PC"));
    QCOMPARE(mat.rows[0][3].toString(), std::string());

    // One entry, its header and items as the entries keep them.
    const Dataset e = sql(*m_app, "select T12_NumFornec, T12_Data, T12_NF, T12_Obs1, "
                                  "T12_NumUsuario from T12_ENTRA1 where T12_NumEntrada = 2");
    QCOMPARE(e.rows.size(), std::size_t(1));
    QCOMPARE(e.rows[0][0].toInt(), fornecedor);
    QCOMPARE(e.rows[0][1].toDate(), std::optional<Date>(Date::today()));
    QCOMPARE(e.rows[0][2].toString(), std::string("1234"));
    QCOMPARE(e.rows[0][3].toString(), std::string("NF IMPORTADA"));
    QCOMPARE(e.rows[0][4].toInt(), std::int64_t(1));
    const Dataset itens = sql(*m_app, "select T13_NumMaterial, T13_Qtd, T13_Valor, T13_Total "
                                      "from T13_ENTRA2 where T13_NumEntrada = 2 "
                                      "order by T13_SeqEntrada");
    QCOMPARE(itens.rows.size(), std::size_t(2));
    QCOMPARE(itens.rows[0][0].toInt(), std::int64_t(m_parafuso));
    QCOMPARE(itens.rows[1][0].toInt(), std::int64_t(arruela));
    QCOMPARE(itens.rows[1][3].toDouble(), 3 * 0.3333);

    // Balances and costs as for any entry: the screws join the ten typed before.
    QCOMPARE(movtest::saldo(*m_app, m_parafuso), 12.5);
    QCOMPARE(movtest::saldo(*m_app, arruela), 3.0);
    const QString rotina = QStringLiteral("teste");
    QCOMPARE(FuncTAB_GERAL::ConsultaCustoMedio(QString::number(m_parafuso), rotina,
                                               QDate::currentDate()),
             (10 * 8.0 + 2.5 * 10.1234) / 12.5);
    QCOMPARE(
        FuncTAB_GERAL::ConsultaCustoMedio(QString::number(arruela), rotina, QDate::currentDate()),
        0.3333);

    // The log holds the three inclusions, in the order they were made.
    const Dataset log = sql(*m_app, "select T98_Tabela, T98_Chave from T98_TABLOG "
                                    "where T98_NumLog > " +
                                        std::to_string(ultimoLog) + " order by T98_NumLog");
    QCOMPARE(log.rows.size(), std::size_t(3));
    QCOMPARE(log.rows[0][0].toString() + "/" + std::to_string(log.rows[0][1].toInt()),
             "Fornecedor/" + std::to_string(fornecedor));
    QCOMPARE(log.rows[1][0].toString() + "/" + std::to_string(log.rows[1][1].toInt()),
             "Material/" + std::to_string(arruela));
    QCOMPARE(log.rows[2][0].toString() + "/" + std::to_string(log.rows[2][1].toInt()),
             std::string("Entrada/2"));

    // Ready for the next invoice.
    QVERIFY(tela->GroupBox2->isHidden());
    QVERIFY(tela->frArquivoXML->text().isEmpty() && tela->frObs->text().isEmpty());
    QVERIFY(!tela->MemTableDet->Active() || tela->MemTableDet->IsEmpty());
    QCOMPARE(tela->frLookupGrupo->currentIndex(), -1);
    QVERIFY(tela->frArquivoXML->hasFocus());
}

void TestNfeImportSave::refusals_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<int>("linha"); // the grid's cell, when the grid is focused
    QTest::addColumn<int>("coluna");
    const QString grade = QStringLiteral("DBGrid1");
    QTest::newRow("sem importação")
        << 0 << "É necessário importar o arquivo XML da nota fiscal antes de gravá-la."
        << "frArquivoXML" << -1 << -1;
    QTest::newRow("sem fornecedor")
        << 1
        << "O fornecedor precisa ser informado: escolha-o na lista ou marque a opção de "
           "cadastrar o emitente."
        << "frLookupFornec" << -1 << -1;
    QTest::newRow("nota maior que a coluna")
        << 2 << "O número da nota fiscal pode ter no máximo 10 caracteres."
        << "frNF" << -1 << -1;
    QTest::newRow("quantidade zero")
        << 3 << "A quantidade do item 2 (ARRUELA LISA) precisa ser maior que zero." << grade << 1
        << 2;
    QTest::newRow("valor zero")
        << 4 << "O valor unitário do item 1 (PARAFUSO SEXTAVADO 1/4) precisa ser maior que zero."
        << grade << 0 << 3;
    QTest::newRow("material excluído depois de digitado")
        << 5 << "O número do material %1 não foi localizado no cadastro de materiais." << grade << 1
        << 0;
    QTest::newRow("material em dois itens")
        << 6 << "Este item já foi incluído nesta nota de entrada." << grade << 1 << 0;
    QTest::newRow("sem grupo") << 7 << "O grupo precisa ser informado."
                               << "frLookupGrupo" << -1 << -1;
    QTest::newRow("descrição maior que a coluna")
        << 8
        << "No item 2, o campo Material tem 61 caracteres e o cadastro de materiais aceita no "
           "máximo 60:\r" +
               QString(61, 'A') + "\rAbrevie-o na grade."
        << grade << 1 << 1;
    // Quoted in a message, a long value shows its start only.
    QTest::newRow("descrição de 50.000 caracteres")
        << 15
        << "No item 2, o campo Material tem 50000 caracteres e o cadastro de materiais aceita "
           "no máximo 60:\r" +
               QString(kmessages::MaxQuoted, 'A') + "…\rAbrevie-o na grade."
        << grade << 1 << 1;
    QTest::newRow("unidade maior que a coluna")
        << 9
        << "No item 2, o campo Unid. tem 6 caracteres e o cadastro de materiais aceita no "
           "máximo 5:\rCAIXAS\rAbrevie-o na grade."
        << grade << 1 << 5;
    QTest::newRow("data além de 30 dias")
        << 10 << "A data informada não pode ser com mais de 30 dias à frente."
        << "frData" << -1 << -1;
    QTest::newRow("documento em branco") << 11 << "O documento de entrada precisa ser informado."
                                         << "frNF" << -1 << -1;
    QTest::newRow("emitente maior que a coluna")
        << 12
        << "O nome do emitente tem 41 caracteres e o cadastro de fornecedores aceita no máximo "
           "40.\rAbrevie-o no campo Emitente."
        << "frEmitente" << -1 << -1;
    QTest::newRow("CNPJ inválido") << 13 << "O CNPJ (ou CPF) informado não é válido."
                                   << "frCNPJ" << -1 << -1;
    QTest::newRow("nota já lançada para o fornecedor")
        << 14 << "A nota fiscal 1234 deste fornecedor já foi registrada na entrada %1."
        << "frNF" << -1 << -1;
}

void TestNfeImportSave::refusals()
{
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    QFETCH(QString, foco);
    QFETCH(int, linha);
    QFETCH(int, coluna);
    auto tela = importa(caso == 0 ? QString() : QStringLiteral("nfe_dois_itens.xml"));
    QAbstractItemModel *m = tela->DBGrid1->model();
    if (caso != 0) {
        fill(*tela);
        // Most cases name a registered supplier; 12 and 13 register the issuer.
        if (caso != 12 && caso != 13) {
            tela->CheckBox1->click();
            if (caso != 1)
                movtest::escolhe(tela->frLookupFornec, 1);
        }
    }
    switch (caso) {
    case 2:
        tela->frNF->setText("12345678901");
        break;
    case 3:
        QVERIFY(m->setData(m->index(1, 2), "0"));
        break;
    case 4:
        QVERIFY(m->setData(m->index(0, 3), "0"));
        break;
    case 5: {
        const int sobra = movtest::material(*m_app, "SOBRA", 0);
        QVERIFY(m->setData(m->index(1, 0), QString::number(sobra)));
        const Params exclui{{"Flag", FlagMateriais},      {"Numero", std::int64_t(sobra)},
                            {"Numero2", std::int64_t(0)}, {"NumUsuario", std::int64_t(1)},
                            {"Usuario", "ADMIN"},         {"Rotina", "teste"}};
        QCOMPARE(m_app->server.call(GroupGeral, EvExclui, exclui).at("Resposta").toString(),
                 std::string("OK"));
        mensagem = mensagem.arg(sobra);
        break;
    }
    case 6:
        QVERIFY(m->setData(m->index(1, 0), QString::number(m_parafuso)));
        break;
    case 7:
        movtest::escolhe(tela->frLookupGrupo, -1);
        break;
    case 8:
        QVERIFY(m->setData(m->index(1, 1), QString(61, 'A')));
        break;
    case 9:
        QVERIFY(m->setData(m->index(1, 5), "CAIXAS"));
        break;
    case 10:
        tela->frData->setDate(QDate::currentDate().addDays(31));
        break;
    case 11:
        tela->frNF->setText("   ");
        break;
    case 12:
        tela->frEmitente->setText(QString(41, 'F'));
        break;
    case 13:
        tela->frCNPJ->setText("11222333000180");
        break;
    case 14:
        mensagem = mensagem.arg(entradaDigitada(1, "1234"), 6, 10, QLatin1Char('0'));
        break;
    case 15:
        QVERIFY(m->setData(m->index(1, 1), QString(50000, 'A')));
        break;
    }
    const Contagem antes = contagem(*m_app);
    m_app->clear();
    tela->BotaoOK->click();
    QCOMPARE(m_app->texts(), QStringList{mensagem});
    QWidget *focado = QApplication::focusWidget();
    QVERIFY(focado);
    QCOMPARE(focado->objectName(), foco);
    if (linha >= 0) {
        QCOMPARE(tela->DBGrid1->currentIndex().row(), linha);
        QCOMPARE(tela->DBGrid1->currentIndex().column(), coluna);
    }
    QVERIFY(contagem(*m_app) == antes);
    QVERIFY(m_app->sink.successes.isEmpty());
}

void TestNfeImportSave::samplesOfBothLayouts()
{
    // Layout 3.10: a GTIN of 14 digits is kept whole, the unit is the invoice's.
    auto tela = importa("nfe_layout310_com_prot.xml");
    QVERIFY(tela->CheckBox1->isChecked());
    movtest::escolhe(tela->frLookupGrupo, m_fixacao);
    tela->BotaoOK->click();
    QCOMPARE(m_app->texts(), QStringList{successText(2)});
    Dataset mat = sql(*m_app, "select T04_CodBarra, T04_Unidade, T04_Saldo from T04_MATERI "
                              "where T04_Material = 'DELFOS 80 MESCLA TINTO C/ AMAC. S.T 1,78M'");
    QCOMPARE(mat.rows.size(), std::size_t(1));
    QCOMPARE(mat.rows[0][0].toString(), std::string("97899072659522"));
    QCOMPARE(mat.rows[0][1].toString(), std::string("KG"));
    QCOMPARE(mat.rows[0][2].toDouble(), 389.95);

    // Layout 4.00 with its authorisation: "SEM GTIN" is no bar code.
    m_app->clear();
    tela->frArquivoXML->setText(fixtureFile("nfe_layout4_com_prot.xml"));
    tela->BotaoImportar->click();
    QVERIFY(tela->CheckBox1->isChecked());
    movtest::escolhe(tela->frLookupGrupo, m_fixacao);
    tela->BotaoOK->click();
    QCOMPARE(m_app->texts(), QStringList{successText(3)});
    QCOMPARE(conta(*m_app, "select count(*) from T04_MATERI where T04_Material = 'UM PRODUTO "
                           "TESTE QUALQUER' and Coalesce(T04_CodBarra, '') = ''"),
             1LL);

    // The same invoice without its envelope: its issuer is known now, the invoice refused,
    // and its item left at 0 does not become a material.
    m_app->clear();
    tela->frArquivoXML->setText(fixtureFile("nfe_layout4.xml"));
    tela->BotaoImportar->click();
    QVERIFY(!tela->CheckBox1->isChecked());
    QVERIFY(tela->chosenSupplier() > 0);
    movtest::escolhe(tela->frLookupGrupo, m_fixacao);
    const Contagem antes = contagem(*m_app);
    tela->BotaoOK->click();
    QCOMPARE(m_app->texts(),
             QStringList{QString::fromStdString(invoiceAlreadyRegistered("26", 3))});
    QVERIFY(tela->frNF->hasFocus());
    QVERIFY(contagem(*m_app) == antes);
}

void TestNfeImportSave::secondPressAfterAFailedSave()
{
    SinkComPasso sink;
    auto tela = importa("nfe_dois_itens.xml");
    fill(*tela);
    // Once the issuer is registered, someone else enters the same invoice for it: the
    // import's own entry is refused by the server.
    int outra = 0;
    sink.passo = [&] {
        outra = entradaDigitada(int(conta(*m_app, "select max(T08_NumFornec) from T08_FORNEC")),
                                "1234");
    };
    tela->BotaoOK->click();
    QVERIFY(outra > 0);
    const QString refuse = QString::fromStdString(invoiceAlreadyRegistered("1234", outra));
    QCOMPARE(sink.messages.size(), 1);
    QCOMPARE(sink.messages[0].text, refuse);
    QVERIFY(tela->DBGrid1->hasFocus());

    // The screen holds what was stored: the supplier chosen, the washer's number.
    const int fornecedor = int(
        conta(*m_app, "select T08_NumFornec from T08_FORNEC where T08_CNPJ = '11222333000181'"));
    QCOMPARE(tela->chosenSupplier(), fornecedor);
    QVERIFY(!tela->CheckBox1->isChecked());
    const int arruela = int(conta(
        *m_app, "select T04_NumMaterial from T04_MATERI where T04_Material = 'ARRUELA LISA'"));
    QCOMPARE(tela->DBGrid1->model()->index(1, 0).data().toString(), QString::number(arruela));

    // Pressed again: the invoice is now refused before anything is stored.
    sink.messages.clear();
    const Contagem antes = contagem(*m_app);
    tela->BotaoOK->click();
    QCOMPARE(sink.messages.size(), 1);
    QCOMPARE(sink.messages[0].text, refuse);
    QVERIFY(tela->frNF->hasFocus());
    QVERIFY(contagem(*m_app) == antes);

    // The other entry deleted, a third press saves the invoice with what was stored.
    const Params exclui{{"Flag", FlagEntradas},       {"Numero", std::int64_t(outra)},
                        {"Numero2", std::int64_t(0)}, {"NumUsuario", std::int64_t(1)},
                        {"Usuario", "ADMIN"},         {"Rotina", "teste"}};
    QCOMPARE(m_app->server.call(GroupGeral, EvExclui, exclui).at("Resposta").toString(),
             std::string("OK"));
    sink.messages.clear();
    tela->BotaoOK->click();
    QCOMPARE(sink.messages.size(), 1);
    QCOMPARE(sink.messages[0].text, successText(outra + 1));
    QCOMPARE(conta(*m_app, "select count(*) from T08_FORNEC where T08_CNPJ = '11222333000181'"),
             1LL);
    QCOMPARE(conta(*m_app, "select count(*) from T04_MATERI where T04_Material = 'ARRUELA LISA'"),
             1LL);
    QCOMPARE(conta(*m_app, "select T12_NumFornec from T12_ENTRA1 where T12_NumEntrada = " +
                               std::to_string(outra + 1)),
             (long long)fornecedor);
    QCOMPARE(movtest::saldo(*m_app, m_parafuso), 12.5);
    QCOMPARE(movtest::saldo(*m_app, arruela), 3.0);
}

void TestNfeImportSave::rightsOfEntries()
{
    JanelaTeste janela;
    // Denied the entry insert: no save from here.
    janela.action("MOV_Entradas_Inc")->setEnabled(false);
    auto tela = importa("nfe_dois_itens.xml");
    fill(*tela);
    QVERIFY(!tela->BotaoOK->isEnabled());
    const Contagem antes = contagem(*m_app);
    m_app->clear();
    tela->BotaoOKClick();
    QVERIFY(m_app->texts().isEmpty());
    QVERIFY(contagem(*m_app) == antes);
    tela.reset();

    // Allowed entries but denied the inclusion of materials and suppliers: the screen does
    // not include them for the user.
    janela.action("MOV_Entradas_Inc")->setEnabled(true);
    janela.action("CAD_Fornecedores_Inc")->setEnabled(false);
    janela.action("CAD_Materiais_Inc")->setEnabled(false);
    tela = importa("nfe_dois_itens.xml");
    fill(*tela);
    QVERIFY(tela->BotaoOK->isEnabled());
    tela->BotaoOK->click();
    QCOMPARE(m_app->texts(), QStringList{"Você não tem permissão para incluir fornecedores: "
                                         "escolha o fornecedor na lista."});
    QVERIFY(tela->frLookupFornec->hasFocus());
    m_app->clear();
    tela->CheckBox1->click();
    movtest::escolhe(tela->frLookupFornec, 1);
    tela->BotaoOK->click();
    QCOMPARE(m_app->texts(),
             QStringList{"Você não tem permissão para incluir materiais: informe o "
                         "número do material cadastrado no item 2 (ARRUELA LISA)."});
    QCOMPARE(tela->DBGrid1->currentIndex().row(), 1);
    QVERIFY(contagem(*m_app) == antes);
}

void TestNfeImportSave::moreItemsThanTheLayoutNumbers_data()
{
    QTest::addColumn<int>("itens");
    QTest::newRow("990, o último número do leiaute") << nfe::MaxItems;
    QTest::newRow("991") << nfe::MaxItems + 1;
}

void TestNfeImportSave::moreItemsThanTheLayoutNumbers()
{
    QFETCH(int, itens);
    QTemporaryDir pasta;
    auto tela = importaItens(pasta, itens);
    QVERIFY(tela);
    if (itens <= nfe::MaxItems) {
        QVERIFY2(m_app->texts().isEmpty(), qPrintable(m_app->texts().join('|')));
        QCOMPARE(tela->MemTableDet->RecordCount(), itens);
        QCOMPARE(tela->DBGrid1->model()->index(itens - 1, 1).data().toString(),
                 QStringLiteral("ITEM %1").arg(itens));
        return;
    }
    QCOMPARE(m_app->texts(),
             QStringList{"Não foi possível ler o arquivo XML da NF-e.\rA nota fiscal tem mais de "
                         "990 itens; o leiaute da NF-e numera os itens de 1 a 990."});
    QVERIFY(tela->GroupBox2->isHidden());
    QVERIFY(!tela->MemTableDet->Active() || tela->MemTableDet->IsEmpty());
    // Nothing to store.
    const Contagem antes = contagem(*m_app);
    m_app->clear();
    tela->BotaoOK->click();
    QCOMPARE(m_app->texts(),
             QStringList{"É necessário importar o arquivo XML da nota fiscal antes de gravá-la."});
    QVERIFY(contagem(*m_app) == antes);
}

void TestNfeImportSave::fiftyMegabyteItemName()
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("nota.xml");
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.write(notaComItens(1).replace("ITEM 1", QByteArray(50 * 1024 * 1024, 'A'))) > 0);
    f.close();
    auto tela = importa(QString());
    tela->frArquivoXML->setText(arquivo);
    tela->BotaoImportar->click();
    QCOMPARE(m_app->texts(),
             QStringList{QStringLiteral("Não foi possível ler o arquivo XML da NF-e.\rO campo "
                                        "xProd do item 1 tem mais de %1 caracteres, o máximo do "
                                        "leiaute da NF-e.")
                             .arg(nfe::field(u"xProd").size)});
    // Refused before the grid got it.
    QVERIFY(tela->GroupBox2->isHidden());
    QVERIFY(!tela->MemTableDet->Active() || tela->MemTableDet->IsEmpty());
}

void TestNfeImportSave::gridFitsOnceAfterTheStores()
{
    // Every item a new material: a store each, whose number goes back into the grid.
    constexpr int itens = 20;
    QTemporaryDir pasta;
    auto tela = importaItens(pasta, itens);
    QVERIFY(tela);
    movtest::escolhe(tela->frLookupGrupo, m_fixacao);
    auto *medidor = new MeasuringDelegate(tela->DBGrid1);
    tela->DBGrid1->setItemDelegate(medidor);
    tela->BotaoOK->click();
    QCOMPARE(m_app->texts(), QStringList{successText(2)});
    QCOMPARE(conta(*m_app, "select count(*) from T04_MATERI"), itens + 1);
    // A column that fits its contents measures every row. Done after each store, with the grid
    // painted during the next call, it cost a 990-item save more than its stores.
    QVERIFY2(medidor->measured < itens * itens,
             qPrintable(QStringLiteral("%1 cells measured").arg(medidor->measured)));
}

KTEST_MAIN(TestNfeImportSave)
#include "tst_nfeimport_save.moc"
