// The NF-e import: the reading of small invoice files (two items one without a GTIN, an issuer
// with a CPF, the document without its envelope, ISO-8859-1, a cut file, a file that is no
// NF-e, an NF-e in another namespace or in none) whatever the machine's language, each field
// taken at its size in the layout and refused past it, and the
// screen against a real server: the supplier found or not (also by an alphanumeric CNPJ; by its
// CNPJ before another's equal name), the previous invoice cleared by the next import even when
// it fails, the material check and the totals following the grid's edits.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QtTest>

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/memtable.h"
#include "client/movements/nfexml.h"
#include "client/movements/tformt12_entr_import.h"
#include "client/templates/dblookupcombo.h"
#include "protocol/tablecodes.h"
#include "tests/client/tst_apphelpers.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"

#include <memory>

namespace {

// Every read failure message starts with this text; the cause follows after the "\r", and the
// refusal tests check the cause after this prefix.
const QString Falha = QStringLiteral("Não foi possível ler o arquivo XML da NF-e.\r");

// A one-item invoice whose element `elemento` holds `conteudo` (XML); a CPF stands for the
// issuer's CNPJ when that is the element named.
QByteArray notaCom(const QString &elemento, const QString &conteudo)
{
    // The template has one item and a one-character infCpl, so every element the size tests name
    // occurs exactly once as a bare opening tag. That is the precondition the search below relies
    // on.
    QString x = QStringLiteral(
        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\">"
        "<ide><nNF>1</nNF></ide><emit><CNPJ>11222333000181</CNPJ><xNome>ACME</xNome></emit>"
        "<det nItem=\"1\"><prod><cEAN>SEM GTIN</cEAN><xProd>ITEM</xProd><uCom>UN</uCom>"
        "<qCom>1</qCom><vUnCom>1.00</vUnCom></prod></det>"
        "<infAdic><infCpl>-</infCpl></infAdic></infNFe></NFe>");
    // The swap comes before the search because the template has no <CPF>. Without it, indexOf
    // would not find the element.
    if (elemento == u"CPF")
        x.replace(QStringLiteral("<CNPJ>11222333000181</CNPJ>"),
                  QStringLiteral("<CPF>52998224725</CPF>"));
    // The content starts just past the opening tag: its name length plus 2 for "<" and ">". For
    // "nNF", "<nNF>" starts at i, so the content starts at i + 3 + 2.
    const qsizetype inicio = x.indexOf(QStringLiteral("<%1>").arg(elemento)) + elemento.size() + 2;
    // The content ends where the first closing tag starts. Everything between is replaced, so the
    // old content never leaks into the test value.
    const qsizetype fim = x.indexOf(QStringLiteral("</%1>").arg(elemento));
    // The result is encoded as UTF-8 bytes, the form that nfe::readText takes.
    return x.replace(inicio, fim - inicio, conteudo).toUtf8();
}

} // namespace

class TestNfeImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void fieldsBeyondTheirSize_data();
    void fieldsBeyondTheirSize();
    void importFindsTheSupplierAndClearsTheLastInvoice();
    void supplierChoice_data();
    void supplierChoice();
    void blankFileName();
    void gridEdits();
    void registersTheIssuer();
    void alphanumericCnpjIssuer();

private:
    // One application and server serve every test function. The fixture is built in initTestCase
    // and dropped in cleanupTestCase, so data stored by one test is seen by the next.
    std::unique_ptr<AppFixture> m_app;
    // This is the number of the supplier whose CNPJ equals the two-item invoice's issuer. The
    // import must choose it, and a supplier registered later must get a higher number.
    int m_fornecedor = 0;
    // This is the only material registered here. gridEdits types its number to show that a live
    // material is accepted.
    int m_material = 0;
};

void TestNfeImport::initTestCase()
{
    // Numbers in the files carry a decimal point, whatever the language of the machine.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The fixture is built only after the default locale is set, so the screens it opens format
    // numbers in Brazilian Portuguese.
    m_app = std::make_unique<AppFixture>();
    VERIFY_RUNNING(m_app->server);
    m_app->entraComoAdmin();
    // Quantities have 3 decimals and values have 2. This is why the grid shows 2.5 as "2,500" and
    // 0.9999 as "1,00".
    DM->vCasasDecQtd = 3;
    DM->vCasasDecVal = 2;
    using namespace proto;
    // The group is stored first because the material below names group 1.
    m_app->grava(FlagGrupos, oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "GERAL"}}));
    // "OUTRO" goes in before the matching supplier, so the supplier the import must choose is not
    // simply the first record.
    m_app->grava(FlagFornecedores,
                 oneRow({{"T08_NumFornec", Value()}, {"T08_Fornecedor", "OUTRO"}}));
    m_fornecedor = m_app->grava(FlagFornecedores, oneRow({{"T08_NumFornec", Value()},
                                                          {"T08_Fornecedor", "FERRAGENS OESTE"},
                                                          {"T08_CNPJ", "11222333000181"}}));
    // This is an empty detail of photo fields, stored along with the material's row.
    Dataset fotos;
    fotos.addField("T05_NumMaterial", FieldType::Integer);
    fotos.addField("T05_Foto1", FieldType::Blob);
    m_material = m_app->grava(FlagMateriais,
                              oneRow({{"T04_NumMaterial", Value()},
                                      {"T04_Material", "PARAFUSO"},
                                      {"T04_NumGrupo", std::int64_t(1)},
                                      {"T04_Unidade", "CX"}}),
                              &fotos);
}

void TestNfeImport::cleanupTestCase()
{
    m_app.reset();
    // The default locale goes back to C only after the fixture is gone.
    QLocale::setDefault(QLocale::c());
}

void TestNfeImport::init()
{
    // Captured messages are cleared before each test, so each test's checks that texts() is empty
    // see only its own messages.
    m_app->clear();
}

void TestNfeImport::reads_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("emitente");
    QTest::addColumn<QString>("documento");
    // Per item: product | unit | bar code | quantity | value | total
    QTest::addColumn<QStringList>("itens");
    // The totals are quantity × unit value: 2.5 × 10.1234 = 25.3085 and 3 × 0.3333 = 0.9999. The
    // washer has no GTIN, so its bar code field is empty.
    QTest::newRow("dois itens, um sem GTIN")
        << "nfe_dois_itens.xml"
        << "1234"
        << "Ferragens d'Oeste Ltda"
        << "11222333000181"
        << QStringList{"PARAFUSO SEXTAVADO 1/4|CX|7891234567895|2.5|10.1234|25.3085",
                       "ARRUELA LISA|PC||3|0.3333|0.9999"};
    // The issuer has a CPF, so the document holds its 11 digits.
    QTest::newRow("emitente com CPF, código em branco")
        << "nfe_cpf.xml"
        << "77"
        << "JOSE DA SILVA"
        << "52998224725" << QStringList{"LIXA DAGUA 120|FL||10|1.5|15"};
    QTest::newRow("NFe sem nfeProc")
        << "nfe_raiz_nfe.xml"
        << "900"
        << "Ferragens d'Oeste Ltda"
        << "11222333000181" << QStringList{"LUVA DE RASPA|PAR||1|12.9|12.9"};
    // The file is declared in ISO-8859-1, and its accented names must come out as the same
    // characters.
    QTest::newRow("ISO-8859-1") << "nfe_iso8859.xml"
                                << "55"
                                << "Comércio São João"
                                << "11222333000181" << QStringList{"AÇÚCAR REFINADO|KG||5|4.2|21"};
}

void TestNfeImport::reads()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, numero);
    QFETCH(QString, emitente);
    QFETCH(QString, documento);
    QFETCH(QStringList, itens);
    // readFile either returns the whole invoice or throws a KelvadroError, which the refusal tests
    // catch.
    const NfeInvoice nota = nfe::readFile(fixtureFile(arquivo));
    QCOMPARE(nota.numero, numero);
    QCOMPARE(nota.issuer, emitente);
    QCOMPARE(nota.document, documento);
    QStringList lidos;
    // QString::number ignores the default locale, so the numbers compare as "2.5" and "15" even
    // under Brazilian Portuguese.
    for (const NfeItem &i : nota.items)
        lidos << QStringList{i.product,
                             i.unit,
                             i.barcode,
                             QString::number(i.quantity),
                             QString::number(i.value),
                             QString::number(i.total)}
                     .join('|');
    QCOMPARE(lidos, itens);
}

void TestNfeImport::refuses_data()
{
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("causa");
    // Only the word "linha" is required from the cause of a cut file. The rest of the parser's
    // wording is left open.
    QTest::newRow("cortado") << "nfe_quebrado.xml"
                             << "linha";
    QTest::newRow("não é NF-e") << "nao_nfe.xml"
                                << "não é uma NF-e (elemento raiz <pedido>)";
    QTest::newRow("NFe em outro espaço de nomes")
        << "nfe_outro_namespace.xml"
        << "não é uma NF-e: o elemento raiz <NFe> está no espaço de nomes "
           "\"https://www.portalfiscal.inf.br/nfe\"; o da NF-e é "
           "\"http://www.portalfiscal.inf.br/nfe\".";
    QTest::newRow("NFe sem espaço de nomes")
        << "nfe_sem_namespace.xml"
        << "não é uma NF-e: o elemento raiz <NFe> não está em nenhum espaço de nomes; o da NF-e "
           "é \"http://www.portalfiscal.inf.br/nfe\".";
    // With an empty cause, contains always holds. Only the prefix and a non-empty cause are
    // checked for a missing file.
    QTest::newRow("inexistente") << "nao_existe.xml"
                                 << "";
}

void TestNfeImport::refuses()
{
    QFETCH(QString, arquivo);
    QFETCH(QString, causa);
    try {
        nfe::readFile(fixtureFile(arquivo));
        // Reaching this line means the file was read when it should have been refused.
        QFAIL("read");
    } catch (const KelvadroError &e) {
        QVERIFY2(e.message().startsWith(Falha), qPrintable(e.message()));
        // A message equal to the prefix alone would tell the user nothing, so something must
        // follow it.
        QVERIFY2(e.message().size() > Falha.size(), "the cause is told");
        QVERIFY2(e.message().contains(causa), qPrintable(e.message()));
    }
}

void TestNfeImport::fieldsBeyondTheirSize_data()
{
    // The element holds `antes`, then `unidade` repeated, then `depois`: read with `aceito`
    // repetitions, refused for `causa` with `recusado`.
    QTest::addColumn<QString>("elemento");
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("unidade");
    QTest::addColumn<QString>("depois");
    QTest::addColumn<int>("aceito");
    QTest::addColumn<int>("recusado");
    QTest::addColumn<QString>("causa");
    const QString texto =
        QStringLiteral("O campo %1 %2 tem mais de %3 caracteres, o máximo do leiaute da NF-e.");
    const QString numero = QStringLiteral("O campo %1 do item 1 tem mais de %2 dígitos inteiros "
                                          "ou de %3 decimais, o máximo do leiaute da NF-e.");
    // Each row takes n from the field's layout size: n repetitions of the unit must be read, and n
    // + 1 must be refused.
    const auto linhaDeTexto = [&](const char *nome, const QString &elemento, const QString &onde,
                                  const QString &unidade) {
        const int n = nfe::field(elemento).size;
        QTest::newRow(nome) << elemento << QString() << unidade << QString() << n << n + 1
                            << texto.arg(elemento, onde).arg(n);
    };
    linhaDeTexto("nNF", "nNF", "da nota", "9");
    linhaDeTexto("CNPJ", "CNPJ", "do emitente", "1");
    linhaDeTexto("CPF", "CPF", "do emitente", "1");
    linhaDeTexto("xNome", "xNome", "do emitente", "A");
    linhaDeTexto("cEAN", "cEAN", "do item 1", "7");
    linhaDeTexto("xProd", "xProd", "do item 1", "A");
    // Each "&amp;" is one "&" once decoded. Accepting n of them shows the size is counted on the
    // decoded text, not on the raw bytes.
    linhaDeTexto("xProd em referências", "xProd", "do item 1", "&amp;");
    linhaDeTexto("uCom", "uCom", "do item 1", "U");
    const nfe::Field &xProd = nfe::field(u"xProd");
    // "A" repeated size times, with newlines and spaces on both sides, is still accepted.
    // Surrounding whitespace does not count toward the size.
    QTest::newRow("xProd entre espaços")
        << "xProd"
        << "\n   " << QStringLiteral("A") << "  \n " << xProd.size << xProd.size + 1
        << texto.arg("xProd", "do item 1").arg(xProd.size);
    // This row has size "A"s, then size spaces, then the unit "B". With no "B" the trailing spaces
    // are trimmed and the text fits. With one "B" the spaces are inside the value, so 2 × size + 1
    // characters are refused.
    QTest::newRow("xProd com espaços além do tamanho")
        << "xProd" << QString(xProd.size, 'A') + QString(xProd.size, ' ') << QStringLiteral("B")
        << QString() << 0 << 1 << texto.arg("xProd", "do item 1").arg(xProd.size);
    const nfe::Field &qCom = nfe::field(u"qCom");
    const nfe::Field &vUnCom = nfe::field(u"vUnCom");
    QTest::newRow("qCom inteiros")
        << "qCom" << QString() << "9" << QString() << qCom.size << qCom.size + 1
        << numero.arg("qCom").arg(qCom.size).arg(qCom.decimals);
    // "1." followed by "5"s tests only the decimal places: qCom.decimals of them pass, and one
    // more is refused.
    QTest::newRow("qCom decimais") << "qCom"
                                   << "1."
                                   << "5" << QString() << qCom.decimals << qCom.decimals + 1
                                   << numero.arg("qCom").arg(qCom.size).arg(qCom.decimals);
    QTest::newRow("vUnCom decimais") << "vUnCom"
                                     << "1."
                                     << "5" << QString() << vUnCom.decimals << vUnCom.decimals + 1
                                     << numero.arg("vUnCom").arg(vUnCom.size).arg(vUnCom.decimals);
    // An element the reading passes over is bounded as well.
    QTest::newRow("infCpl") << "infCpl" << QString() << "A" << QString() << nfe::MaxTokenBytes
                            << 2 * nfe::MaxTokenBytes
                            << QStringLiteral("O elemento <infCpl> tem um trecho de mais de %1 KB "
                                              "sem marcação; nenhum campo do leiaute da NF-e é "
                                              "tão longo.")
                                   .arg(nfe::MaxTokenBytes / 1024);
}

void TestNfeImport::fieldsBeyondTheirSize()
{
    QFETCH(QString, elemento);
    QFETCH(QString, antes);
    QFETCH(QString, unidade);
    QFETCH(QString, depois);
    QFETCH(int, aceito);
    QFETCH(int, recusado);
    QFETCH(QString, causa);
    try {
        // The accepted length must not throw. Any KelvadroError fails the test with its message.
        nfe::readText(notaCom(elemento, antes + unidade.repeated(aceito) + depois));
    } catch (const KelvadroError &e) {
        QFAIL(qPrintable(e.message()));
    }
    try {
        nfe::readText(notaCom(elemento, antes + unidade.repeated(recusado) + depois));
        QFAIL("read");
    } catch (const KelvadroError &e) {
        // The refusal must match exactly: the prefix followed by the cause from the row.
        QCOMPARE(e.message(), Falha + causa);
    }
}

void TestNfeImport::importFindsTheSupplierAndClearsTheLastInvoice()
{
    TFormT12_ENTR_Import tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    QCOMPARE(tela.frData->date(), QDate::currentDate());
    // The invoice group stays hidden until an import succeeds.
    QVERIFY(!tela.GroupBox2->isVisible());

    // Found by its CNPJ, stored as the invoice writes it.
    tela.frArquivoXML->setText(fixtureFile("nfe_dois_itens.xml"));
    tela.BotaoImportar->click();
    QVERIFY2(m_app->texts().isEmpty(), qPrintable(m_app->texts().join('|')));
    QVERIFY(tela.GroupBox2->isVisible() && tela.frTotalNota->isVisible());
    QCOMPARE(tela.frNF->text(), "1234");
    // The issuer's name is shown in upper case, while the CNPJ is kept as the invoice writes it.
    QCOMPARE(tela.frEmitente->text(), "FERRAGENS D'OESTE LTDA");
    QCOMPARE(tela.frCNPJ->text(), "11222333000181");
    QCOMPARE(tela.chosenSupplier(), m_fornecedor);
    // The supplier is matched by CNPJ, so the lookup shows the registered name, not the invoice's
    // name.
    QCOMPARE(tela.frLookupFornec->currentText(), "FERRAGENS OESTE");
    QVERIFY(!tela.CheckBox1->isChecked() && !tela.FNovoFornecedor);
    QCOMPARE(tela.MemTableDet->RecordCount(), 2);
    // Column 2 is the quantity and column 4 is the row total. The total 0.9999 is shown with 2
    // decimals as "1,00".
    QCOMPARE(tela.DBGrid1->model()->index(0, 2).data().toString(), "2,500");
    QCOMPARE(tela.DBGrid1->model()->index(1, 4).data().toString(), "1,00");
    // The note total is 25.3085 + 0.9999 = 26.3084, shown as "26,31".
    QCOMPARE(tela.frTotalNota->text(), "26,31");
    // The first column's title is an instruction: it is shown whole.
    QHeaderView *headerTable = tela.DBGrid1->horizontalHeader();
    QVERIFY(headerTable->sectionSize(0) >= headerTable->sectionSizeHint(0));
    // So is a bar code of 13 digits.
    const QModelIndex codigo = tela.DBGrid1->model()->index(0, 6);
    QCOMPARE(codigo.data().toString(), "7891234567895");
    // The style option is built the way the grid draws its cells, so the delegate's width hint
    // matches the width the bar code needs.
    QStyleOptionViewItem celula;
    celula.initFrom(tela.DBGrid1);
    celula.widget = tela.DBGrid1;
    celula.font = tela.DBGrid1->font();
    QVERIFY(headerTable->sectionSize(6) >=
            tela.DBGrid1->itemDelegate()->sizeHint(celula, codigo).width());

    // A box ticked by hand leaves no supplier chosen.
    tela.CheckBox1->click();
    QCOMPARE(tela.chosenSupplier(), 0);
    QCOMPARE(tela.frLookupFornec->currentIndex(), -1);

    // A cut file: its error, the focus back on the file's name, and nothing of the last invoice
    // stays.
    tela.CheckBox1->setChecked(true);
    tela.frArquivoXML->setText(fixtureFile("nfe_quebrado.xml"));
    // A real mouse click moves focus to the button. The check on frArquivoXML then proves the
    // screen moved focus back itself.
    QTest::mouseClick(tela.BotaoImportar, Qt::LeftButton);
    QCOMPARE(m_app->texts().size(), 1);
    QVERIFY2(m_app->texts().first().startsWith(Falha), qPrintable(m_app->texts().first()));
    QVERIFY(tela.frArquivoXML->hasFocus());
    QVERIFY(!tela.GroupBox2->isVisible() && !tela.frTotalNota->isVisible());
    QVERIFY(tela.frNF->text().isEmpty() && tela.frEmitente->text().isEmpty());
    QVERIFY(!tela.MemTableDet->Active() || tela.MemTableDet->IsEmpty());
    QVERIFY(!tela.CheckBox1->isChecked());

    // An issuer nobody registered: the box ticked, no supplier.
    m_app->clear();
    tela.frArquivoXML->setText(fixtureFile("nfe_cpf.xml"));
    tela.BotaoImportar->click();
    QVERIFY2(m_app->texts().isEmpty(), qPrintable(m_app->texts().join('|')));
    // A CPF no supplier holds ticks the box and marks the issuer as a new supplier.
    QVERIFY(tela.CheckBox1->isChecked() && tela.FNovoFornecedor);
    QCOMPARE(tela.chosenSupplier(), 0);
    QCOMPARE(tela.frCNPJ->text(), "52998224725");
    // The total is 10 × 1.5 = 15, shown as "15,00".
    QCOMPARE(tela.frTotalNota->text(), "15,00");
}

void TestNfeImport::supplierChoice_data()
{
    // The suppliers registered, in this order, each "name|CNPJ"; the one the invoice of
    // 06929383000163, "UMA RAZAO SOCIAL DE TESTE QUALQUER", selects (-1: none, the box ticked).
    QTest::addColumn<QStringList>("fornecedores");
    QTest::addColumn<int>("escolhido");
    const QString emitente = QStringLiteral("UMA RAZAO SOCIAL DE TESTE QUALQUER|");
    // A CNPJ match wins over an equal name registered earlier, so the second supplier is chosen.
    QTest::newRow("o CNPJ de um, o nome de outro cadastrado antes")
        << QStringList{emitente + "11444777000161", "FILIAL CENTRO|06929383000163"} << 1;
    // With the order swapped the CNPJ match still wins: registration order does not decide.
    QTest::newRow("o CNPJ de um, o nome de outro cadastrado depois")
        << QStringList{"FILIAL CENTRO|06929383000163", emitente + "11444777000161"} << 0;
    // A CNPJ stored with punctuation does not equal the invoice's digits. The supplier with the
    // matching name is chosen instead.
    QTest::newRow("CNPJ guardado com pontuação: decide o nome")
        << QStringList{"FILIAL CENTRO|06.929.383/0001-63", emitente + "11444777000161"} << 1;
    // With no digit-equal CNPJ and no equal name, nothing is chosen and the box is ticked.
    QTest::newRow("só o CNPJ guardado com pontuação")
        << QStringList{"FILIAL CENTRO|06.929.383/0001-63"} << -1;
    // Two suppliers share the issuer's name and neither has its CNPJ. The first one registered is
    // chosen.
    QTest::newRow("filiais de mesmo nome, nenhuma com o CNPJ")
        << QStringList{emitente + "11444777000161", emitente + "11444777000242"} << 0;
}

void TestNfeImport::supplierChoice()
{
    QFETCH(QStringList, fornecedores);
    QFETCH(int, escolhido);
    QList<int> numeros;
    // Deleted afterwards: the other cases and tests do not see them.
    const auto exclui = qScopeGuard([&] {
        for (int n : numeros)
            FuncTAB_GERAL::ExcluiRegistro(n, proto::FlagFornecedores, "teste", 0);
    });
    for (const QString &f : fornecedores) {
        const QStringList nomeCnpj = f.split('|');
        numeros << m_app->grava(proto::FlagFornecedores,
                                oneRow({{"T08_NumFornec", proto::Value()},
                                        {"T08_Fornecedor", nomeCnpj[0].toStdString()},
                                        {"T08_CNPJ", nomeCnpj[1].toStdString()}}));
    }
    TFormT12_ENTR_Import tela;
    tela.show();
    tela.frArquivoXML->setText(fixtureFile("nfe_layout4.xml"));
    tela.BotaoImportar->click();
    QVERIFY2(m_app->texts().isEmpty(), qPrintable(m_app->texts().join('|')));
    // Row indexes map to the numbers the server gave. -1 means no supplier, which reads as 0.
    QCOMPARE(tela.chosenSupplier(), escolhido < 0 ? 0 : numeros[escolhido]);
    QCOMPARE(tela.CheckBox1->isChecked(), escolhido < 0);
}

void TestNfeImport::blankFileName()
{
    TFormT12_ENTR_Import tela;
    tela.show();
    // A name of only spaces counts as blank and is refused before any reading.
    tela.frArquivoXML->setText("   ");
    tela.BotaoImportar->click();
    QCOMPARE(m_app->texts(),
             QStringList{"É necessário informar o nome dp arquivo XML a ser importado."});
    QVERIFY(!tela.GroupBox2->isVisible());
}

void TestNfeImport::gridEdits()
{
    TFormT12_ENTR_Import tela;
    tela.show();
    tela.frArquivoXML->setText(fixtureFile("nfe_dois_itens.xml"));
    tela.BotaoImportar->click();
    QAbstractItemModel *m = tela.DBGrid1->model();

    // Quantity and value typed as the user types them: the row's total and the note's follow.
    QVERIFY(m->setData(m->index(1, 2), "10"));
    QCOMPARE(m->index(1, 4).data().toString(), "3,33");
    // The value is typed with Brazilian grouping and read as 1000.5. The row total becomes 2.5 ×
    // 1000.5 = 2501.25.
    QVERIFY(m->setData(m->index(0, 3), "1.000,5"));
    QCOMPARE(tela.MemTableDet->valueAt(0, 4).toDouble(), 2501.25);
    // The note total is 2501.25 + 3.333 = 2504.583, shown as "2.504,58".
    QCOMPARE(tela.frTotalNota->text(), "2.504,58");
    QVERIFY(!m->setData(m->index(0, 2), "abc"));
    QVERIFY(!(m->flags(m->index(0, 4)) & Qt::ItemIsEditable));

    // Material numbers: 0 passes unasked, a live material passes, an unknown one is refused.
    QVERIFY(m->setData(m->index(0, 0), QString::number(m_material)));
    QCOMPARE(m->index(0, 0).data().toString(), QString::number(m_material));
    QVERIFY(m->setData(m->index(0, 0), "0"));
    QVERIFY(m_app->texts().isEmpty());
    // The unknown number is refused with a message, and the cell keeps its previous 0.
    QVERIFY(!m->setData(m->index(1, 0), "999"));
    QCOMPARE(m_app->texts(), QStringList{"O número do material 999 não foi localizado no cadastro "
                                         "de materiais."});
    QCOMPARE(m->index(1, 0).data().toString(), "0");
}

void TestNfeImport::registersTheIssuer()
{
    TFormT12_ENTR_Import tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    tela.frArquivoXML->setText(fixtureFile("nfe_cpf.xml"));
    tela.BotaoImportar->click();
    QVERIFY(tela.CheckBox1->isChecked());

    // A CPF that is not one: refused, the focus on it, nothing saved.
    tela.frCNPJ->setText("52998224700");
    QVERIFY(!tela.IncluiFornecedor());
    QCOMPARE(m_app->texts().size(), 1);
    QVERIFY(tela.frCNPJ->hasFocus());
    QVERIFY(m_app->sink.successes.isEmpty());

    m_app->clear();
    tela.frCNPJ->setText("52998224725");
    QVERIFY2(tela.IncluiFornecedor(), qPrintable(m_app->texts().join('|')));
    QCOMPARE(m_app->sink.successes, QStringList{"Inclusão realizada com sucesso."});
    const int numero = tela.MemFornec->FieldByName("T08_NumFornec").AsInteger();
    // The new supplier was registered after m_fornecedor, so its number is higher.
    QVERIFY(numero > m_fornecedor);
    // The client's supplier cache has the new record under the issuer's name.
    QVERIFY(DM->MemFornec_Inc->Locate("T08_NumFornec", numero));
    QCOMPARE(DM->MemFornec_Inc->FieldByName("T08_Fornecedor").AsString(), "JOSE DA SILVA");

    // Imported again, the issuer is now a registered supplier.
    tela.BotaoImportar->click();
    QVERIFY(!tela.CheckBox1->isChecked());
    QCOMPARE(tela.chosenSupplier(), numero);
}

// An issuer with an alphanumeric CNPJ: registered as a supplier, then found by it.
void TestNfeImport::alphanumericCnpjIssuer()
{
    TFormT12_ENTR_Import tela;
    tela.show();
    QVERIFY(QTest::qWaitForWindowActive(&tela));
    tela.frArquivoXML->setText(fixtureFile("nfe_cnpj_alfanumerico.xml"));
    tela.BotaoImportar->click();
    QVERIFY2(m_app->texts().isEmpty(), qPrintable(m_app->texts().join('|')));
    // The CNPJ with letters is shown exactly as the invoice writes it.
    QCOMPARE(tela.frCNPJ->text(), "12ABC34501DE35");
    QVERIFY(tela.CheckBox1->isChecked() && tela.FNovoFornecedor);

    QVERIFY2(tela.IncluiFornecedor(), qPrintable(m_app->texts().join('|')));
    const int numero = tela.MemFornec->FieldByName("T08_NumFornec").AsInteger();
    QVERIFY(numero > 0);
    MemTable guarded;
    // Searching by the issuer's name finds exactly one supplier, and it holds the alphanumeric
    // CNPJ unchanged.
    FuncTAB_GERAL::ConsultaTabela(&guarded, proto::FlagFornecedores, "METALURGICA", "teste", true);
    QCOMPARE(guarded.RecordCount(), 1);
    QCOMPARE(guarded.FieldByName("T08_CNPJ").AsString(), "12ABC34501DE35");

    // The issuer's name differs from the one registered: the CNPJ alone finds it.
    MemTable renomeado;
    // The found record is copied, renamed and stored back, so only its CNPJ still matches the
    // invoice.
    renomeado.CopyDataSet(guarded);
    renomeado.Edit();
    renomeado.FieldByName("T08_Fornecedor").setAsString("NOVA ERA");
    renomeado.Post();
    QString resposta;
    FuncTAB_GERAL::GravaTabela(&renomeado, proto::FlagFornecedores, "teste", resposta);
    tela.BotaoImportar->click();
    QVERIFY(!tela.CheckBox1->isChecked() && !tela.FNovoFornecedor);
    QCOMPARE(tela.chosenSupplier(), numero);
}

KTEST_MAIN(TestNfeImport)
#include "tst_nfeimport.moc"
