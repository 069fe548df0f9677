// The materials register on a real server: the validation steps and the field each one
// focuses, the number message, a photograph through the server and back, the list report
// and a deactivated material leaving it.
#include "tests/client/tst_registers_helpers.h"
#include "tests/common/testmain.h"

#include "client/data/kelvadroerror.h"
#include "client/registers/functab_fotos1.h"
#include "client/registers/functab_materi.h"
#include "client/registers/tformt04_mate_exclui.h"
#include "client/reportengine/reportrender.h"
#include "client/templates/reportregisterlists.h"
#include "server/storage/database.h"

#include <QComboBox>

using namespace regtest;

namespace {

// Start of the message shown after a successful insert; the material's number follows directly, so
// the tests read it with mid(kNumero.size()). The \r separates the two lines of the message.
const QString kNumero = QStringLiteral("Inclusão realizada com sucesso.\rEste material recebeu o "
                                       "número ");

// Opens the materials browse screen at a fixed 1100x750 and shows it, so focus, visibility and
// column-width checks have a real layout to measure. The returned pointer owns the screen, which
// closes when the test function's scope ends.
std::unique_ptr<TFormT04_MATE_Exclui> browse()
{
    auto t = std::make_unique<TFormT04_MATE_Exclui>();
    t->resize(1100, 750);
    t->show();
    return t;
}

// Picks an entry by its visible text and fails the running test if the text is not offered.
// Emitting activated as well matters because setCurrentIndex alone does not emit the signal that a
// user's choice sends.
void escolhe(QComboBox *combo, const QString &texto)
{
    const int i = combo->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

// Selecting all first makes the typed text replace the field's current value, such as "0,00",
// instead of adding to it.
void digita(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
}

// A JPEG file of the given size in `pasta`; its path.
QString fotoEm(const QTemporaryDir &pasta, const QString &nome, int w, int h, uchar tom)
{
    // Builds a picture filled with one tone and writes it as JPEG at quality 90. Different sizes
    // and tones make the pictures' bytes differ, so a replaced photo can be told apart.
    FuncTAB_FOTOS1::Bitmap b(w, h);
    b.bgr.fill(char(tom));
    const QString path = pasta.filePath(nome);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(FuncTAB_FOTOS1::GravaJPEG(b, 90));
    return path;
}

} // namespace

// All test functions share one fixture and server, and Qt runs them in declaration order. State
// carries over from one to the next: browseFilter finds the PARAFUSO saved by the last row of
// insertFocusAndNumber, and the groups made in initTestCase are used throughout.
class TestMateriais : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;
    // Number the server gave FERRAGENS; it is compared with the saved T04_NumGrupo and with the
    // report's SQL filter.
    int grupoAtivo = 0;
    // OBSOLETOS starts active so PECA VELHA can be inserted into it; listReportAndDeactivation
    // deactivates it later.
    int grupoInativo = 0;

    // Saves a material through the insert screen of `tela`; the message shown.
    QString inclui(TFormT04_MATE_Exclui *tela, const QString &nome, const QString &grupo)
    {
        // Opens the insert screen hosted inside the browse screen. A missing screen returns a text
        // that cannot start with kNumero, so the caller's check fails instead of dereferencing
        // null.
        clica(tela->BotaoInclui);
        auto *inc = hosted<TFormT04_MATE_Inclui>(tela);
        if (!inc)
            return QStringLiteral("sem tela");
        QTest::keyClicks(inc->frNome, nome);
        escolhe(inc->fields.frLookupGrupo, grupo);
        // Clears earlier messages so that only what saving produces is returned, joined by '|'.
        f->clear();
        clica(inc->BotaoOK);
        return f->texts().join(QLatin1Char('|'));
    }

private slots:
    void initTestCase()
    {
        // Starts the server and fixture once for the whole class; each later test logs in as
        // nobody else but the admin.
        f = std::make_unique<AppFixture>();
        VERIFY_RUNNING(f->server);
        f->entraComoAdmin();
        // Passing 0 as the number creates a new group; grava returns the number the server
        // assigned.
        grupoAtivo = grava(kregisters::groups(), 0, QStringLiteral("FERRAGENS"));
        grupoInativo = grava(kregisters::groups(), 0, QStringLiteral("OBSOLETOS"));
    }
    void cleanupTestCase()
    {
        // The chooser lambda in photoRoundTrip captures a local by reference, so it is reset here
        // as well as at that test's end.
        MaterialFields::setPhotoChooser(nullptr);
        f.reset();
    }
    // Runs before each test function and each data row, so every row starts with an empty message
    // list.
    void init() { f->clear(); }

    // Each row gives the step vEtapa must hold afterwards. The order of checks shows in the rows:
    // a blank name fails at step 1 although the group is missing too. Minimum 5 with ideal 4 fails
    // at step 3 although the cost is also negative. Accepted rows finish at step 4.
    void validaMaterial_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QVariant>("grupo");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<double>("ideal");
        QTest::addColumn<QVariant>("custo");
        QTest::addColumn<QString>("mensagem"); // empty: accepted
        QTest::addColumn<int>("etapa");
        const QString nome = QStringLiteral("É necessário informar o nome do material.");
        const QString grupo = QStringLiteral("O grupo precisa ser informado.");
        const QString estoque =
            QStringLiteral("O estoque ideal não pode ser inferior ao estoque mínimo.");
        const QString custo =
            QStringLiteral("O último custo do item não pode ser inferior a zero.");
        QTest::newRow("nome em branco antes do grupo")
            << "  " << QVariant() << 0.0 << 0.0 << QVariant() << nome << 1;
        QTest::newRow("sem grupo") << "A" << QVariant() << 0.0 << 0.0 << QVariant() << grupo << 2;
        QTest::newRow("zero e zero") << "A" << QVariant(3) << 0.0 << 0.0 << QVariant() << "" << 4;
        // Equal minimum and ideal are allowed, and a cost of exactly zero passes.
        QTest::newRow("cinco e cinco")
            << "A" << QVariant(3) << 5.0 << 5.0 << QVariant(0.0) << "" << 4;
        QTest::newRow("cinco e quatro")
            << "A" << QVariant(3) << 5.0 << 4.0 << QVariant(-1.0) << estoque << 3;
        // Even -0.01 is refused, so the cost check is a strict comparison with zero.
        QTest::newRow("custo negativo")
            << "A" << QVariant(3) << 1.0 << 2.0 << QVariant(-0.01) << custo << 4;
    }
    void validaMaterial()
    {
        QFETCH(QString, nome);
        QFETCH(QVariant, grupo);
        QFETCH(double, minimo);
        QFETCH(double, ideal);
        QFETCH(QVariant, custo);
        QFETCH(QString, mensagem);
        QFETCH(int, etapa);
        MemTable t;
        // Gives the table the materials layout with one new row; Post commits the values before
        // the validation reads them.
        linhaNova(t, kregisters::materials());
        t.FieldByName("T04_Material").setAsString(nome);
        t.FieldByName("T04_NumGrupo").setValue(grupo);
        t.FieldByName("T04_EstqMinimo").setAsFloat(minimo);
        t.FieldByName("T04_EstqIdeal").setAsFloat(ideal);
        t.FieldByName("T04_UltCusto").setValue(custo);
        t.Post();
        // refuse runs the call and returns the refusal message, or an empty text when the call
        // goes through.
        QCOMPARE(refuse([&] { FuncTAB_MATERI::ValidaMaterial(&t); }), mensagem);
        QCOMPARE(FuncTAB_MATERI::vEtapa, etapa);
    }

    // The insert screen focuses the field of the failed step; a good material gets its number
    // in a message and the screen starts afresh.
    void insertFocusAndNumber_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("comGrupo");
        QTest::addColumn<QString>("minimo");
        QTest::addColumn<QString>("ideal");
        QTest::addColumn<QString>("foco"); // empty: saved
        QTest::newRow("sem nome") << "" << true << "0"
                                  << "0"
                                  << "frNome";
        QTest::newRow("sem grupo") << "PARAFUSO" << false << "0"
                                   << "0"
                                   << "frLookupGrupo";
        QTest::newRow("mínimo acima do ideal") << "PARAFUSO" << true << "5"
                                               << "4"
                                               << "frEstqIdeal";
        QTest::newRow("gravado") << "PARAFUSO" << true << "5"
                                 << "5"
                                 << "";
    }
    void insertFocusAndNumber()
    {
        QFETCH(QString, nome);
        QFETCH(bool, comGrupo);
        QFETCH(QString, minimo);
        QFETCH(QString, ideal);
        QFETCH(QString, foco);
        // Two quantity decimals make the stock fields show "0,00".
        DM->vCasasDecQtd = 2;
        auto tela = browse();
        clica(tela->BotaoInclui);
        auto *inc = hosted<TFormT04_MATE_Inclui>(tela.get());
        QVERIFY(inc);
        QCOMPARE(inc->objectName(), QStringLiteral("FormT04_MATE_Inclui"));
        // Quantities follow the configured decimals; the weight keeps three.
        QCOMPARE(inc->fields.frEstqMinimo->text(), QStringLiteral("0,00"));
        QCOMPARE(inc->fields.frEstqIdeal->displayFormat(), QStringLiteral(",0.00"));
        QCOMPARE(inc->fields.frPeso->displayFormat(), QStringLiteral(",0.###"));
        // Active groups only.
        QVERIFY(inc->fields.frLookupGrupo->findText("FERRAGENS") >= 0);
        // The name is typed in lower case, yet the checks expect the upper-case form both on
        // screen and on the server, so the screen upper-cases the input.
        QTest::keyClicks(inc->frNome, nome.toLower());
        if (comGrupo)
            escolhe(inc->fields.frLookupGrupo, QStringLiteral("FERRAGENS"));
        digita(inc->fields.frEstqMinimo, minimo);
        digita(inc->fields.frEstqIdeal, ideal);
        // Moving focus away from the stock fields first means a focus on frEstqIdeal afterwards
        // can only come from the failed step.
        inc->frNome->setFocus();
        clica(inc->BotaoOK);
        // Exactly one message either way; the insert confirmation arrives as an information
        // message, not as a success.
        QCOMPARE(f->sink.messages.size(), 1);
        QVERIFY(f->sink.successes.isEmpty());
        if (!foco.isEmpty()) {
            QCOMPARE(f->sink.messages.first().type, TMsgDlgType::mtError);
            QCOMPARE(inc->focusWidget()->objectName(), foco);
            // A refused save leaves the record in edit state with the typed values kept, so the
            // user can correct it.
            QCOMPARE(inc->MemTable1->State(), MemTable::dsEdit);
            QCOMPARE(inc->frNome->text(), nome);
            return;
        }
        QCOMPARE(f->sink.messages.first().type, TMsgDlgType::mtInformation);
        const QString texto = f->texts().first();
        QVERIFY2(texto.startsWith(kNumero), qPrintable(texto));
        // The number text is six characters long here. toInt turns it into the value Locate
        // compares with T04_NumMaterial.
        const QString numero = texto.mid(kNumero.size());
        QCOMPARE(numero.size(), 6);
        MemTable servidor;
        FuncTAB_GERAL::ConsultaTabela(&servidor, 4, QStringLiteral("PARAFUSO"),
                                      QStringLiteral("teste"), true);
        QVERIFY(servidor.Locate("T04_NumMaterial", numero.toInt()));
        QCOMPARE(servidor.FieldByName("T04_Material").AsString(), QStringLiteral("PARAFUSO"));
        QCOMPARE(servidor.FieldByName("T04_NumGrupo").AsInteger(), grupoAtivo);
        QCOMPARE(servidor.FieldByName("T04_EstqMinimo").AsFloat(), 5.0);
        QVERIFY(!servidor.FieldByName("T04_Desativado").AsBoolean());
        // Ready for the next material.
        QCOMPARE(inc->MemTable1->State(), MemTable::dsInsert);
        QCOMPARE(inc->frNome->text(), QString());
        QCOMPARE(inc->fields.frLookupGrupo->currentIndex(), -1);
        QCOMPARE(inc->fields.frEstqMinimo->text(), QStringLiteral("0,00"));
        QVERIFY(inc->MemFoto->IsEmpty());
        QCOMPARE(inc->focusWidget(), inc->frNome);
    }

    // A picture goes to the server with the material and comes back on the edit screen, by
    // the material's number even past six digits.
    void photoRoundTrip()
    {
        // Later materials get seven-digit numbers: their six-digit text would name another.
        {
            // The marker is written straight into the server's SQLite file, so the next material
            // gets 1000001, a seven-digit number. The block closes the connection before the
            // client works.
            auto db = srv::openSqlite(f->server.dbPath().toStdString());
            auto c = db->connect();
            c->exec("Insert into T04_MATERI (T04_NumMaterial, T04_Material, T04_Desativado, "
                    "T04_NumGrupo) Values (1000000, 'MARCADOR', 0, ?)",
                    {std::int64_t(grupoAtivo)});
        }
        // Picture a is 400x300 and b is 300x400; ruim holds text, not a JPEG.
        QTemporaryDir pasta;
        const QString a = fotoEm(pasta, QStringLiteral("a.jpg"), 400, 300, 40);
        const QString b = fotoEm(pasta, QStringLiteral("b.jpg"), 300, 400, 200);
        const QString ruim = pasta.filePath(QStringLiteral("ruim.jpg"));
        {
            QFile r(ruim);
            r.open(QIODevice::WriteOnly);
            r.write("não é uma foto");
        }
        QString escolhida;
        // The chooser reads escolhida at each click, so changing it between clicks drives every
        // choice. An empty text acts as a cancelled dialog.
        MaterialFields::setPhotoChooser([&](QWidget *) { return escolhida; });

        auto tela = browse();
        clica(tela->BotaoInclui);
        auto *inc = hosted<TFormT04_MATE_Inclui>(tela.get());
        QTest::keyClicks(inc->frNome, QStringLiteral("COM FOTO"));
        escolhe(inc->fields.frLookupGrupo, QStringLiteral("FERRAGENS"));
        escolhida = a;
        clica(inc->fields.BotaoLocalizaFoto);
        escolhida = b; // a second picture replaces the first
        clica(inc->fields.BotaoLocalizaFoto);
        // Two successful picks leave one photo row: the second replaced the first.
        QCOMPARE(inc->MemFoto->RecordCount(), 1);
        const QByteArray guardada = inc->MemFoto->FieldByName("T05_Foto1").AsBytes();
        escolhida = ruim; // refused: the second picture stays
        clica(inc->fields.BotaoLocalizaFoto);
        QCOMPARE(f->texts(), QStringList{FuncTAB_FOTOS1::photoMessage()});
        QCOMPARE(inc->MemFoto->FieldByName("T05_Foto1").AsBytes(), guardada);
        // The 300x400 picture is scaled to a width of 200: 400*200/300 = 266.7, which gives 267.
        QCOMPARE(inc->fields.photo->photoSize(), QSize(200, 267));
        escolhida.clear(); // cancelled: nothing changes
        clica(inc->fields.BotaoLocalizaFoto);
        QCOMPARE(inc->MemFoto->RecordCount(), 1);
        f->clear();
        clica(inc->BotaoOK);
        // The material number appears in full, seven digits, in the message.
        QCOMPARE(f->texts(), QStringList{kNumero + QStringLiteral("1000001")});
        QVERIFY(!inc->fields.photo->hasPhoto());
        QVERIFY(pasta.path().size() > 0);
        // Saving leaves all three source files in the folder.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files).size(), 3);

        f->clear();
        filtra(tela.get(), QStringLiteral("COM FOTO"));
        QCOMPARE(tela->MemTable1->RecordCount(), 1);
        clica(tela->BotaoAltera);
        auto *alt = hosted<TFormT04_MATE_Altera>(tela.get());
        QVERIFY(alt);
        // Opening the edit screen reports nothing, so the photo was found by the seven-digit
        // number.
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QCOMPARE(alt->frNumMaterial->text(), QStringLiteral("1000001"));
        QCOMPARE(alt->MemFoto->RecordCount(), 1);
        QCOMPARE(alt->MemFoto->FieldByName("T05_Foto1").AsBytes(), guardada);
        QVERIFY(alt->fields.photo->isVisible());
        QCOMPARE(alt->fields.photo->photoSize(), QSize(200, 267));
        QCOMPARE(alt->focusWidget(), alt->frNome);

        // Removing the picture and saving leaves the material without one.
        clica(alt->fields.BotaoExcluiItem);
        QVERIFY(!alt->fields.photo->isVisible());
        clica(alt->BotaoOK);
        QCOMPARE(f->sink.successes,
                 QStringList{QStringLiteral("Alteração realizada com sucesso.")});
        MemTable fotos;
        // Queries the photo rows stored under material 1000001; an empty result shows that
        // removing the picture reached the server.
        FuncTAB_GERAL::ConsultaTabela(&fotos, 9, QStringLiteral("1000001"), QStringLiteral("teste"),
                                      false);
        QVERIFY(fotos.IsEmpty());
        MaterialFields::setPhotoChooser(nullptr);
    }

    // Saved materials are listed by group (never edited after insert); a deactivated one
    // leaves the list, and one of a deactivated group still shows its group when edited.
    void listReportAndDeactivation()
    {
        auto tela = browse();
        // PECA VELHA goes into OBSOLETOS while that group is still active.
        for (const auto &[nome, grupo] :
             {std::pair{"ARRUELA LISTADA", "FERRAGENS"}, std::pair{"PECA VELHA", "OBSOLETOS"}})
            QVERIFY(
                inclui(tela.get(), QLatin1String(nome), QLatin1String(grupo)).startsWith(kNumero));
        // Closes the hosted insert screen.
        clica(tela->BotaoFecharSplit);

        TFormT04_MATE_Relat1 relat;
        relat.show();
        QCOMPARE(relat.windowTitle(), QStringLiteral("Relatório dos Materiais (Resumido)"));
        QComboBox *combo = relat.lookup(report::LookupList::Group);
        QVERIFY(combo);
        // Runs the report query into DM->RelMemTable; it returns true when rows were found.
        QVERIFY(relat.Validacao());
        const QStringList nomes = coluna(DM->RelMemTable, "T04_Material");
        QVERIFY(nomes.indexOf("ARRUELA LISTADA") >= 0);
        // Ordered by group name, then material, so the FERRAGENS row comes before the OBSOLETOS
        // row.
        QVERIFY(nomes.indexOf("ARRUELA LISTADA") < nomes.indexOf("PECA VELHA"));
        QVERIFY(DM->RelMemTable->Locate("T04_Material", "PECA VELHA"));
        QCOMPARE(DM->RelMemTable->FieldByName("T06_Grupo").AsString(), QStringLiteral("OBSOLETOS"));
        // A material that was never edited after insert has an average cost of zero.
        QCOMPARE(DM->RelMemTable->FieldByName("T04_CustoMedio").AsFloat(), 0.0);
        const auto doc = relat.prepareReport();
        QVERIFY(doc && doc->pageCount() >= 1);
        // One group chosen.
        combo->setCurrentIndex(combo->findText("FERRAGENS"));
        // Choosing one group adds its number as a filter ahead of the fixed ordering.
        QVERIFY(relat.textSqlPiece().endsWith(
            QStringLiteral(" and T04_NumGrupo = %1\r Order by T06_Grupo, T04_Material ")
                .arg(grupoAtivo)));
        QVERIFY(relat.Validacao());
        QStringList groups = coluna(DM->RelMemTable, "T06_Grupo");
        // Duplicates are removed so that a report on a single group reduces to one entry.
        groups.removeDuplicates();
        QCOMPARE(groups, QStringList{QStringLiteral("FERRAGENS")});

        // Deactivated through the edit screen: out of the list and of the active materials.
        f->clear();
        filtra(tela.get(), QStringLiteral("ARRUELA LISTADA"));
        clica(tela->BotaoAltera);
        auto *alt = hosted<TFormT04_MATE_Altera>(tela.get());
        QVERIFY(alt);
        // Clicks near the left edge at mid height to toggle frDesativado.
        QTest::mouseClick(alt->frDesativado, Qt::LeftButton, {},
                          QPoint(8, alt->frDesativado->height() / 2));
        clica(alt->BotaoOK);
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        // Reruns the report, still filtered on FERRAGENS.
        QVERIFY(relat.Validacao());
        QVERIFY(!DM->RelMemTable->Locate("T04_Material", "ARRUELA LISTADA"));
        MemTable ativos;
        FuncTAB_GERAL::ConsultaTabela(&ativos, 4, QStringLiteral("ARRUELA"),
                                      QStringLiteral("teste"), false);
        QVERIFY(ativos.IsEmpty());
        clica(tela->BotaoFecharSplit);
        // Once the split is closed, the browse row shows the material as deactivated.
        QVERIFY(tela->MemTable1->FieldByName("T04_Desativado").AsBoolean());

        // A deactivated group: still shown on the edit screen, offered nowhere else.
        QCOMPARE(grava(kregisters::groups(), grupoInativo, QStringLiteral("OBSOLETOS"), true),
                 grupoInativo);
        // VAZIO is a new active group with no materials.
        const int vazio = grava(kregisters::groups(), 0, QStringLiteral("VAZIO"));
        // Reloads the group list so the lookups reflect both changes.
        DM2->RefreshGrupo();
        filtra(tela.get(), QStringLiteral("PECA VELHA"));
        clica(tela->BotaoAltera);
        alt = hosted<TFormT04_MATE_Altera>(tela.get());
        QCOMPARE(alt->fields.frLookupGrupo->currentText(), QStringLiteral("OBSOLETOS"));
        clica(tela->BotaoFecharSplit);
        clica(tela->BotaoInclui);
        auto *inc = hosted<TFormT04_MATE_Inclui>(tela.get());
        QCOMPARE(inc->fields.frLookupGrupo->findText("OBSOLETOS"), -1);
        // The report's combo no longer offers OBSOLETOS either.
        QCOMPARE(combo->findText("OBSOLETOS"), -1);

        // A group without active materials.
        f->clear();
        // Chooses VAZIO by its item data, the group number as text.
        combo->setCurrentIndex(combo->findData(QString::number(vazio)));
        QVERIFY(!relat.Validacao());
        QCOMPARE(f->texts(), QStringList{QStringLiteral("Materiais não encontrados.")});
        // After "not found", focus goes to the preview button.
        QCOMPARE(relat.focusWidget(), relat.BotaoVisualiza);
    }

    // The filter is required; the balance column follows the quantity decimals.
    void browseFilter()
    {
        auto tela = browse();
        QCOMPARE(tela->Label1->text(),
                 QStringLiteral("Informe o número/código de barras ou as iniciais do material"));
        // A blank filter is refused and the table is never opened.
        filtra(tela.get(), QStringLiteral("  "));
        QCOMPARE(f->texts(),
                 QStringList{QStringLiteral("É necessário informar o filtro a ser pesquisado")});
        QVERIFY(!tela->MemTable1->Active());
        f->clear();
        // With three quantity decimals, a zero balance shows as "0,000".
        DM->vCasasDecQtd = 3;
        filtra(tela.get(), QStringLiteral("PARAFUSO"));
        QVERIFY(tela->MemTable1->RecordCount() >= 1);
        QCOMPARE(tela->MemTable1->FieldByName("T04_Saldo").DisplayText(), QStringLiteral("0,000"));
        QCOMPARE(tela->DBGrid1->memModel()->headerData(4, Qt::Horizontal).toString(),
                 QStringLiteral("Grupo"));
        // The columns as designed; the name takes the room left, 280 to 1000 pixels; the group
        // may be dragged up to 300.
        TDBGrid *grid = tela->DBGrid1;
        QCOMPARE(grid->columnWidth(1), 62);
        QCOMPARE(grid->columnWidth(2), 135);
        QCOMPARE(grid->columnWidth(3), 115);
        QCOMPARE(grid->columnWidth(4), 240);
        // The name column takes what the other four leave: the viewport width minus 552.
        QCOMPARE(grid->columnWidth(0), grid->viewport()->width() - 62 - 135 - 115 - 240);
        tela->resize(2000, 750);
        QCoreApplication::processEvents();
        // At 2000 pixels wide the room left exceeds 1000, so the name column stops at 1000.
        QCOMPARE(grid->columnWidth(0), 1000);
        grid->horizontalHeader()->resizeSection(4, 500);
        // Dragging the group column to 500 is clamped to 300.
        QCOMPARE(grid->columnWidth(4), 300);
        filtra(tela.get(), QStringLiteral("NADA ASSIM"));
        // A filter with no match shows the LblPesq label.
        QVERIFY(tela->LblPesq->isVisible());
    }
};

// The class is declared in this .cpp with Q_OBJECT, so the moc output included below is required.
KTEST_MAIN(TestMateriais)
#include "tst_materiais.moc"
