// The printouts of the six movement documents against a real server: each one's title, party,
// total and item lines read back from a PDF, the print job named after it, the preview at
// once when opened with a number and not without, the missing-number and not-found texts, and
// the look-ups that pick a number for the printout.
#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "client/movements/documentprintouts.h"
#include "client/movements/invoicereportform.h"
#include "client/reportengine/reportoutput.h"
#include "client/reportengine/reportpreview.h"
#include "client/templates/tformmodal_consultas1.h"
#include "tests/client/tst_apphelpers.h"
#include "tests/client/tst_readback.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"

#include <memory>

using proto::Value;

namespace {

QString pdfText(const report::ReportDocument &doc, const QString &dir)
{
    const QString file = dir + QStringLiteral("/nota.pdf");
    report::writePdf(doc, file, doc.context.title);
    return readback::run(QStringLiteral("pdftotext"),
                         {QStringLiteral("-layout"), file, QStringLiteral("-")})
        .simplified();
}

proto::Dataset itens(const std::string &matCol, const std::string &qtdCol,
                     const std::string &valCol,
                     const std::vector<std::tuple<std::int64_t, double, double>> &linhas)
{
    proto::Dataset ds;
    ds.tableName = "MemTable2";
    ds.addField(matCol, proto::FieldType::Integer);
    ds.addField(qtdCol, proto::FieldType::Float);
    if (!valCol.empty())
        ds.addField(valCol, proto::FieldType::Float);
    for (const auto &[m, q, v] : linhas) {
        std::vector<Value> row{Value(m), Value(q)};
        if (!valCol.empty())
            row.emplace_back(v);
        ds.rows.push_back(std::move(row));
    }
    return ds;
}

} // namespace

class TestNotasDocumento : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void printout_data();
    void printout();
    void refusals_data();
    void refusals();
    void lookupPicksTheNumber_data();
    void lookupPicksTheNumber();

private:
    std::unique_ptr<AppFixture> m_app;
    QTemporaryDir m_dir;
    QList<std::shared_ptr<const report::ReportDocument>> m_docs;
    QStringList m_jobs;
    QMap<int, int> m_numero; // table code -> the document printed
    int m_pedidoConvertido = 0;
};

void TestNotasDocumento::initTestCase()
{
    m_app = std::make_unique<AppFixture>();
    VERIFY_RUNNING(m_app->server);
    DM->vCasasDecQtd = 2;
    DM->vCasasDecVal = 2;
    using namespace proto;
    const Date hoje = Date::today();
    m_app->grava(FlagGrupos, oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "GERAL"}}));
    m_app->grava(FlagFornecedores,
                 oneRow({{"T08_NumFornec", Value()}, {"T08_Fornecedor", "ACME LTDA"}}));
    m_app->grava(FlagCentrosCusto,
                 oneRow({{"T07_NumCC", Value()}, {"T07_CentroCusto", "OFICINA"}}));
    m_app->grava(FlagFuncionarios,
                 oneRow({{"T22_NumFunc", Value()}, {"T22_Funcionario", "JOAO DA SILVA"}}));
    Dataset fotos;
    fotos.addField("T05_NumMaterial", FieldType::Integer);
    fotos.addField("T05_Foto1", FieldType::Blob);
    const std::int64_t martelo = m_app->grava(FlagMateriais,
                                              oneRow({{"T04_NumMaterial", Value()},
                                                      {"T04_Material", "MARTELO"},
                                                      {"T04_NumGrupo", std::int64_t(1)},
                                                      {"T04_Unidade", "PC"},
                                                      {"T04_NCM", "8205.20.00"}}),
                                              &fotos);
    const std::int64_t parafuso = m_app->grava(FlagMateriais,
                                               oneRow({{"T04_NumMaterial", Value()},
                                                       {"T04_Material", "PARAFUSO"},
                                                       {"T04_NumGrupo", std::int64_t(1)},
                                                       {"T04_Unidade", "CX"},
                                                       {"T04_NCM", " "}}),
                                               &fotos);

    auto entrada = [&](const std::string &nf, std::int64_t pedido,
                       const std::vector<std::tuple<std::int64_t, double, double>> &l) {
        Dataset h = oneRow({{"T12_NumEntrada", Value()},
                            {"T12_NumFornec", std::int64_t(1)},
                            {"T12_Data", hoje},
                            {"T12_NF", nf},
                            {"T12_Obs1", "ENTRADA DE TESTE"},
                            {"T12_Obs2", ""},
                            {"T12_NumPedido", pedido ? Value(pedido) : Value()},
                            {"T12_NumUsuario", std::int64_t(1)}},
                           "MemTable1");
        Dataset i = itens("T04_NumMaterial", "T13_Qtd", "T13_Valor", l);
        return m_app->grava(FlagEntradas, h, &i);
    };
    auto pedido = [&](const std::vector<std::tuple<std::int64_t, double, double>> &l) {
        Dataset h = oneRow({{"T10_NumPedido", Value()},
                            {"T10_NumFornec", std::int64_t(1)},
                            {"T10_Data", hoje},
                            {"T10_Obs1", "PEDIDO URGENTE"},
                            {"T10_Obs2", ""},
                            {"T10_NumUsuario", std::int64_t(1)}},
                           "MemTable1");
        Dataset i = itens("T11_NumMaterial", "T11_Qtd", "T11_Valor", l);
        return m_app->grava(FlagPedidos, h, &i);
    };
    m_numero[FlagEntradas] = entrada("NF123", 0, {{martelo, 10, 2.5}, {parafuso, 100, 0.1}});
    m_numero[FlagPedidos] = pedido({{martelo, 4, 3}, {parafuso, 10, 0.5}});
    m_pedidoConvertido = pedido({{martelo, 1, 3}});
    entrada("", m_pedidoConvertido, {{martelo, 1, 3}});

    Dataset req = oneRow({{"T14_NumRequis", Value()},
                          {"T14_NumUsuario", std::int64_t(1)},
                          {"T14_Data", hoje},
                          {"T14_Obs1", ""},
                          {"T14_Obs2", ""},
                          {"T14_NumFunc", std::int64_t(1)}},
                         "MemTable1");
    Dataset reqItens = itens("T15_NumMaterial", "T15_Qtd", "", {{martelo, 2, 0}, {parafuso, 5, 0}});
    m_numero[FlagRequisicoes] = m_app->grava(FlagRequisicoes, req, &reqItens);

    Dataset saida = oneRow({{"T16_NumSaida", Value()},
                            {"T16_NumCC", std::int64_t(1)},
                            {"T16_NumUsuario", std::int64_t(1)},
                            {"T16_NumRequis", std::int64_t(0)},
                            {"T16_Data", hoje},
                            {"T16_NF", ""},
                            {"T16_Obs1", "USO NA OFICINA"},
                            {"T16_Obs2", ""},
                            {"T16_NumFunc", std::int64_t(1)}},
                           "MemTable1");
    Dataset saidaItens =
        itens("T04_NumMaterial", "T17_Qtd", "T17_Valor", {{martelo, 1, 2.5}, {parafuso, 10, 0.1}});
    m_numero[FlagSaidas] = m_app->grava(FlagSaidas, saida, &saidaItens);

    Dataset perda = oneRow({{"T18_NumPerda", Value()},
                            {"T18_Obs1", "QUEBRA"},
                            {"T18_Obs2", ""},
                            {"T18_Data", hoje},
                            {"T18_NumUsuario", std::int64_t(1)}},
                           "MemTable1");
    Dataset perdaItens =
        itens("T04_NumMaterial", "T19_Qtd", "T19_Valor", {{parafuso, 3, 0.1}, {martelo, 1, 2.5}});
    m_numero[FlagPerdas] = m_app->grava(FlagPerdas, perda, &perdaItens);

    Dataset emp = oneRow({{"T20_NumEmprest", Value()},
                          {"T20_Obs1", ""},
                          {"T20_Obs2", ""},
                          {"T20_Data", hoje},
                          {"T20_NumUsuario", std::int64_t(1)},
                          {"T20_NumFunc", std::int64_t(1)}},
                         "MemTable1");
    Dataset empItens = itens("T04_NumMaterial", "T21_Qtd", "", {{martelo, 1, 0}, {parafuso, 2, 0}});
    m_numero[FlagEmprestimos] = m_app->grava(FlagEmprestimos, emp, &empItens);
    // The screws come back; the hammer stays out.
    const Params dev{{"Flag", FlagDevolucao},
                     {"Numero", std::int64_t(m_numero[FlagEmprestimos])},
                     {"Numero2", std::to_string(parafuso)},
                     {"NumUsuario", std::int64_t(1)},
                     {"Usuario", "ADMIN"},
                     {"Rotina", "teste"}};
    QCOMPARE(m_app->server.call(GroupGeral, EvExclui, dev).at("Resposta").toString(),
             std::string("OK"));

    TModeloRelatorio::hooks().hasPrinter = [] { return false; };
    TModeloRelatorio::hooks().preview = [this](ReportPreviewWindow *w) {
        m_docs << std::make_shared<const report::ReportDocument>(w->document());
        auto *tela = qobject_cast<TModeloRelatorio *>(w->parentWidget());
        m_jobs << (tela ? tela->printJobName : QString());
        // The printout was opened modally: it ends once the preview has been shown.
        QTimer::singleShot(0, tela, [tela] { tela->close(); });
    };
}

void TestNotasDocumento::cleanupTestCase()
{
    TModeloRelatorio::hooks() = {};
    TFormModal_Consultas1::setModalRunner(nullptr);
    m_app.reset();
}

void TestNotasDocumento::init()
{
    m_app->clear();
    m_docs.clear();
    m_jobs.clear();
}

void TestNotasDocumento::printout_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QStringList>("noPdf");
    // Lines of the page (item and summary lines) that must stand as one line.
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("pedido") << 10 << "Pedido de Compra: 000001"
                            << QStringList{"Fornecedor: ACME LTDA", "Total da Nota: 17,00",
                                           "PEDIDO URGENTE"}
                            << QStringList{"MARTELO 1 PC 4,00 3,00 12,00"};
    QTest::newRow("entrada") << 12 << "Nota de Entrada: 000001    Doc. Entrada: NF123"
                             << QStringList{"Fornecedor: ACME LTDA", "Total da Nota: 35,00",
                                            "ENTRADA DE TESTE"}
                             << QStringList{"PARAFUSO 2 100,00 10,00", "CX 0,10"};
    QTest::newRow("requisicao") << 14 << "Nota de Requisição: 000001"
                                << QStringList{"Requisitante: JOAO DA SILVA", "7,00"}
                                << QStringList{"MARTELO 1 PC 2,00", "7,00"};
    // A blank document number ends the title after the number; the NCM under the name.
    QTest::newRow("saida") << 16 << "Nota de Saída .: 000001"
                           << QStringList{"Centro de Custo: OFICINA", "Total da Nota: 3,50",
                                          "JOAO DA SILVA", "USO NA OFICINA"}
                           << QStringList{"MARTELO 1 1,00 2,50 2,50", "8205.20.00 PC",
                                          "PARAFUSO 2 10,00 0,10 1,00"};
    QTest::newRow("perda") << 18 << "Nota de Perda: 000001"
                           << QStringList{"Observações: Total da Nota: 2,80", "QUEBRA"}
                           << QStringList{"PARAFUSO 2 3,00 0,10 0,30"};
    // The hammer is still out: its "Devolvido em" is empty.
    QTest::newRow("emprestimo") << 20 << "Nota de Empréstimo .: 000001"
                                << QStringList{"Devolvido em", "JOAO DA SILVA"}
                                << QStringList{"MARTELO 1 1,00",
                                               "PARAFUSO 2 2,00 " +
                                                   QDate::currentDate().toString("dd/MM/yyyy")};
}

void TestNotasDocumento::printout()
{
    QFETCH(int, flag);
    QFETCH(QString, titulo);
    QFETCH(QStringList, noPdf);
    QFETCH(QStringList, linhas);
    openDocumentPrintout(flag, m_numero.value(flag));
    QVERIFY2(m_app->texts().isEmpty(), qPrintable(m_app->texts().join('|')));
    QCOMPARE(m_docs.size(), 1);
    QCOMPARE(m_jobs.value(0), titulo);
    const report::ReportDocument &doc = *m_docs.first();
    QCOMPARE(doc.context.documentDate, QDate::currentDate());
    const QString pdf = pdfText(doc, m_dir.path());
    QVERIFY2(pdf.contains(titulo.simplified()), qPrintable(pdf));
    for (const QString &t : noPdf)
        QVERIFY2(pdf.contains(t), qPrintable(t + " in: " + pdf));
    const QStringList pagina = doc.pageText(0).split('\n');
    for (const QString &l : linhas) {
        const bool achou = std::any_of(pagina.cbegin(), pagina.cend(),
                                       [&](const QString &p) { return p.simplified() == l; });
        QVERIFY2(achou, qPrintable(l + " in:\n" + doc.pageText(0)));
    }
}

void TestNotasDocumento::refusals_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("pedido sem número") << 10 << ""
                                       << "O número do pedido precisa ser informado.";
    QTest::newRow("pedido convertido") << 10 << "CONVERTIDO"
                                       << "Número do pedido de compra não encontrado.";
    // The text reaches no query: only a number read from it does.
    QTest::newRow("entrada com texto") << 12 << "1 or 1=1"
                                       << "O número da entrada precisa ser informado.";
    QTest::newRow("requisição inexistente") << 14 << "999"
                                            << "Número da nota de requisição inexistente.";
    QTest::newRow("saída zero") << 16 << "0"
                                << "O número da nota de saída precisa ser informado.";
    QTest::newRow("perda inexistente") << 18 << "999"
                                       << "Número da nota de perda inexistente.";
    QTest::newRow("empréstimo inexistente") << 20 << " 999 "
                                            << "Número da nota de empréstimo inexistente.";
}

void TestNotasDocumento::refusals()
{
    QFETCH(int, flag);
    QFETCH(QString, numero);
    QFETCH(QString, mensagem);
    if (numero == "CONVERTIDO")
        numero = QString::number(m_pedidoConvertido);
    InvoiceReportForm tela(*documentInvoice(flag));
    tela.frNumNota->setText(numero);
    tela.BotaoVisualiza->click();
    tela.BotaoExcel->click();
    QCOMPARE(m_app->texts(), QStringList({mensagem, mensagem}));
    QVERIFY(m_docs.isEmpty());
}

void TestNotasDocumento::lookupPicksTheNumber_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("terceira");
    QTest::newRow("pedido") << 10 << "AC" << QStringList{"Número", "Data", "Fornecedor"}
                            << QStringList{"ACME LTDA", "ACME LTDA"};
    QTest::newRow("entrada") << 12 << "1"
                             << QStringList{"Número", "Data", "Documento", "Fornecedor"}
                             << QStringList{"NF123"};
    // The requisitioning employee, not the user who keyed the requisition.
    QTest::newRow("requisicao") << 14 << "JOAO"
                                << QStringList{"Número", "Data", "Nome do Requisitante"}
                                << QStringList{"JOAO DA SILVA"};
    QTest::newRow("saida") << 16 << "OFI" << QStringList{"Número", "Data", "Centro de Custo"}
                           << QStringList{"OFICINA"};
    // One row for each item of the document.
    QTest::newRow("perda") << 18 << "1" << QStringList{"Número", "Data", "Material"}
                           << QStringList{"MARTELO", "PARAFUSO"};
    QTest::newRow("emprestimo") << 20 << "1" << QStringList{"Número", "Data", "Material"}
                                << QStringList{"MARTELO", "PARAFUSO"};
}

void TestNotasDocumento::lookupPicksTheNumber()
{
    QFETCH(int, flag);
    QFETCH(QString, filtro);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, terceira);
    // Opened without a number (the reports menu): nothing is previewed.
    InvoiceReportForm tela(*documentInvoice(flag));
    tela.show();
    // A zero timer started after the show fires after any the show started (a preview).
    bool depoisDaExibicao = false;
    QTimer::singleShot(0, &tela, [&] { depoisDaExibicao = true; });
    QTRY_VERIFY(depoisDaExibicao);
    QVERIFY(m_docs.isEmpty());
    QCOMPARE(tela.frNumNota->text(), QString());

    QStringList vistos;
    QStringList colunas;
    QString dialogo;
    int alinhamentoData = 0;
    TFormModal_Consultas1::setModalRunner([&](TFormModal_Consultas1 &d) {
        dialogo = d.objectName();
        d.frFiltro->setText(filtro);
        d.BotaoFiltrar->click();
        QAbstractItemModel *m = d.DBGrid1->model();
        for (int c = 0; m && c < m->columnCount(); ++c)
            colunas << m->headerData(c, Qt::Horizontal).toString();
        for (int r = 0; m && r < m->rowCount(); ++r)
            vistos << m->index(r, 2).data().toString();
        if (m && m->rowCount() > 0)
            alinhamentoData = m->index(0, 1).data(Qt::TextAlignmentRole).toInt();
        d.BotaoOK->click();
    });
    tela.frNumNota->setFocus();
    QTest::keyClick(tela.frNumNota, Qt::Key_F3);
    TFormModal_Consultas1::setModalRunner(nullptr);
    QCOMPARE(dialogo, documentInvoice(flag)->lookup.name);
    QCOMPARE(colunas, titulos);
    QCOMPARE(alinhamentoData & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter)); // the date
    vistos.sort();
    QCOMPARE(vistos, terceira);
    QVERIFY2(m_app->texts().isEmpty(), qPrintable(m_app->texts().join('|')));
    QCOMPARE(tela.frNumNota->text().toInt(), m_numero.value(flag));
    QVERIFY(m_docs.isEmpty()); // a pick starts no preview
    tela.close();
}

KTEST_MAIN(TestNotasDocumento)
#include "tst_notasdocumento.moc"
