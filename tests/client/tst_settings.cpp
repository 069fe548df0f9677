// The system configuration, the update window and the about window against a real server.
#include "tests/client/tst_apphelpers.h"
#include "tests/common/testmain.h"

#include "client/data/clientconfig.h"
#include "client/data/formats.h"
#include "client/settings/atualizacao.h"
#include "client/settings/releaseinstall.h"
#include "client/settings/tformsis_ferr_atuali.h"
#include "client/settings/tformsis_ferr_sobre1.h"
#include "client/settings/tformt03_conf_altera.h"
#include "client/templates/reportregisterlists.h"
#include "client/widgets/styles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>

namespace {

const QString kErroGravacao =
    QStringLiteral("Ocorreu um erro na gravação dos dados. Tente novamente.");

void gravaImagem(const QString &path, Qt::GlobalColor cor)
{
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(cor);
    QVERIFY(img.save(path, "JPG"));
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    // The update site of the client and of its server.
    QTemporaryDir m_site;
    std::unique_ptr<AppFixture> f;

    void apontaServidor(int porta)
    {
        f->folder.pointAt(porta);
        DM->ConfiguraAcessoServidor();
    }

private slots:
    void initTestCase()
    {
        ServerProcess::Launch launch;
        launch.updateSite = m_site.filePath("versao.txt");
        f = std::make_unique<AppFixture>(launch);
        VERIFY_RUNNING(f->server);
        gravaImagem(f->folder.path() + "foto1.jpg", Qt::blue);
    }
    void init()
    {
        apontaServidor(f->server.port());
        f->clear();
        DM->vNumUsuario = 1;
    }
    void cleanupTestCase()
    {
        qunsetenv(kupdate::AddressVariable);
        kupdate::setRestarter(nullptr);
        f.reset();
    }

    // A save reaches the server and what reads it: the next report's footer and margin, the
    // masks set from now on, the style; Config1.ini gets "Skin" and "Foto" only when it exists.
    void saveTakesEffect_data()
    {
        QTest::addColumn<bool>("comIni");
        QTest::newRow("com Config1.ini") << true;
        QTest::newRow("sem Config1.ini") << false;
    }
    void saveTakesEffect()
    {
        QFETCH(bool, comIni);
        TFormT03_CONF_Altera dlg;
        dlg.FormShow();
        QVERIFY(dlg.configRead());
        QCOMPARE(dlg.frArquivo->text(), QStringLiteral("foto1.jpg")); // none configured
        QVERIFY(!dlg.Image1->pixmap().isNull());
        dlg.frRodape->setText(comIni ? "RODAPE UM" : "RODAPE DOIS");
        dlg.frMargem->setValue(25);
        dlg.frDecimaisVal->setValue(3);
        dlg.frDecimaisQtd->setValue(1);
        dlg.ComboBox1->setCurrentIndex(0);
        if (!comIni)
            QFile::remove(f->folder.configFile());
        dlg.BotaoOK->click();
        QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        QCOMPARE(f->sink.successes, QStringList{"Alteração realizada com sucesso."});
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(DM->vCasasDecVal, 3);
        QCOMPARE(DM->vCasasDecQtd, 1);
        QCOMPARE(formats::displayMask(DM->vCasasDecVal), formats::displayMask(3));
        QCOMPARE(kstyles::currentStyle(), kstyles::styleNameAt(0));
        QCOMPARE(QFileInfo::exists(f->folder.configFile()), comIni);
        if (comIni) {
            const QByteArray ini = f->folder.read();
            QVERIFY(ini.contains("Skin=0"));
            QVERIFY(ini.contains("Foto=foto1.jpg"));
        }
        apontaServidor(f->server.port()); // the queries read the file again

        TFormT01_USUA_Relat1 relatorio;
        QVERIFY(relatorio.Validacao());
        relatorio.prepareReport();
        QCOMPARE(relatorio.ppRodape, QString(comIni ? "RODAPE UM" : "RODAPE DOIS"));
        QCOMPARE(relatorio.topMarginMm, 25.0);
        // Stored on the server: a fresh dialog shows it.
        DM->MemConfig->Close();
        TFormT03_CONF_Altera outro;
        outro.FormShow();
        QCOMPARE(outro.frRodape->text(), QString(comIni ? "RODAPE UM" : "RODAPE DOIS"));
        QCOMPARE(outro.frDecimaisVal->value(), 3);
    }

    // The row cannot be read: its error, and OK cannot overwrite it with the designed values.
    void unreadableRowIsNotOverwritten()
    {
        DM->MemConfig->Close();
        apontaServidor(portaMorta());
        TFormT03_CONF_Altera dlg;
        dlg.FormShow();
        QCOMPARE(f->texts().size(), 1);
        QVERIFY(!dlg.configRead());
        QVERIFY(!dlg.BotaoOK->isEnabled());
        dlg.BotaoOKClick();
        QCOMPARE(f->texts().size(), 1);
        QVERIFY(f->sink.successes.isEmpty());
    }

    // A failed save: the one message, the dialog open, and the values in use still the stored
    // ones.
    void failedSaveKeepsStoredValues()
    {
        TFormT03_CONF_Altera dlg;
        dlg.FormShow();
        const QString rodape = dlg.frRodape->text();
        const int casas = DM->vCasasDecVal;
        dlg.frRodape->setText("NUNCA GRAVADO");
        dlg.frDecimaisVal->setValue(casas == 4 ? 5 : 4);
        apontaServidor(portaMorta());
        dlg.BotaoOKClick();
        QCOMPARE(f->texts(), QStringList{kErroGravacao});
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(DM->MemConfig->FieldByName("T03_Rodape").AsString(), rodape);
        QCOMPARE(DM->vCasasDecVal, casas);
    }

    // A picture from another folder is copied in; one whose name is taken asks first, and the
    // file that stays is the one shown.
    void logoCopiedAskingBeforeOverwrite()
    {
        QTemporaryDir fora;
        const QString nova = fora.filePath("logo.jpg");
        gravaImagem(nova, Qt::red);
        TFormT03_CONF_Altera dlg;
        dlg.FormShow();
        f->clear();
        dlg.frArquivoAfterDialog(nova);
        QVERIFY(f->texts().isEmpty());
        QCOMPARE(dlg.frArquivo->text(), QStringLiteral("logo.jpg"));
        QVERIFY(QFileInfo::exists(f->folder.path() + "logo.jpg"));

        gravaImagem(nova, Qt::green);
        f->sink.answers = {7}; // keep the file that is there
        dlg.frArquivoAfterDialog(nova);
        QCOMPARE(f->texts().size(), 1);
        QVERIFY(f->sink.messages.first().yesNo);
        QImage naPasta(f->folder.path() + "logo.jpg");
        QVERIFY(qRed(naPasta.pixel(5, 5)) > 200);
        f->clear();
        f->sink.answers = {6};
        dlg.frArquivoAfterDialog(nova);
        QVERIFY(qGreen(QImage(f->folder.path() + "logo.jpg").pixel(5, 5)) > 200);
    }

    // The update check's three outcomes: only a site that does not answer is a problem with
    // the connection, any other refusal names its reason. A newer version is installed once
    // every file of the client matched its digest and the server updated itself (the server
    // reads the same site: it inherited the address), then the client starts again; a folder
    // another computer has updated is said so and started into. The server's program is never
    // written into the client's folder. The login's silent check says nothing, and offers every
    // release the window goes on to fetch.
    void updateOutcomes_data()
    {
        QTest::addColumn<QString>("conteudo"); // "-": no file at the address; "": no address
        QTest::addColumn<qint64>("tamanho");   // the file made this large (0: as written)
        QTest::addColumn<bool>("naPasta");     // the folder holds the new release already
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("instalado");
        QTest::addColumn<bool>("oferecida"); // the silent check offers it
        const QString info = m_site.filePath("versao.txt");
        const QString novo = QString::fromStdString(proto::update::sha256Hex("nova versao"));
        const QString nova = "Versao=19\nData=01/05/2024\nPacote=pacote\n";
        const QString comNovo = nova + "Arquivos=novo.bin\nSha256.novo.bin=" + novo;
        QTest::newRow("sem endereço")
            << "" << 0ll << false << "Endereço de atualização não informado." << false << false;
        QTest::newRow("endereço ilegível")
            << "-" << 0ll << false
            << "Ocorreu um erro na atualização.\rCausas possíveis:\rHouve um problema na "
               "conexão com a internet."
            << false << false;
        QTest::newRow("arquivo sem versão")
            << "Data=01/01/2025\n"
            << 0ll << false << "Arquivo de versão inválido: " + info << false << false;
        QTest::newRow("nome de arquivo inválido")
            << "Arquivos=../bin/sh\nVersao=19\n"
            << 0ll << false << "Nome de arquivo inválido na atualização: ../bin/sh" << false
            << false;
        QTest::newRow("arquivo grande demais")
            << "Data=01/01/2025\n"
            << qint64(proto::update::MaxFileBytes + 1) << false
            << "O arquivo " + info + " é grande demais para uma atualização." << false << false;
        QTest::newRow("mesma versão")
            << "Versao=18\nData=03/03/2024\n"
            << 0ll << false << "Não existe atualização disponível no momento." << false << false;
        QTest::newRow("nova versão") << comNovo << 0ll << false << "" << true << true;
        // This release, but a client file of it is not the published one.
        QTest::newRow("mesma versão incompleta")
            << QString(comNovo).replace("Versao=19", "Versao=18") << 0ll << false << "" << true
            << true;
        QTest::newRow("pasta já atualizada")
            << comNovo << 0ll << true
            << "O programa já foi atualizado para a versão 19 por outro computador que usa esta "
               "pasta. Ele será reiniciado nessa versão."
            << true << true;
        QTest::newRow("resumo errado")
            << nova + "Arquivos=novo.bin\nSha256.novo.bin=" + QString(64, 'a') << 0ll << false
            << "O arquivo novo.bin obtido não confere com o resumo SHA-256 publicado; a "
               "atualização foi recusada."
            << false << true;
        QTest::newRow("sem linha de resumo")
            << nova + "Arquivos=novo.bin\n"
            << 0ll << false
            << "O arquivo de versão não traz o resumo SHA-256 de novo.bin; a atualização foi "
               "recusada."
            << false << true;
        // The server refuses its own file: the client's stays as it was too.
        QTest::newRow("servidor recusa")
            << nova + "Arquivos=novo.bin;ServerKelvadro1\nSha256.novo.bin=" + novo << 0ll << false
            << "O servidor não foi atualizado. O arquivo de versão não traz o resumo SHA-256 de "
               "ServerKelvadro1; a atualização foi recusada."
            << false << true;
    }
    void updateOutcomes()
    {
        QFETCH(QString, conteudo);
        QFETCH(qint64, tamanho);
        QFETCH(bool, naPasta);
        QFETCH(QString, mensagem);
        QFETCH(bool, instalado);
        QFETCH(bool, oferecida);
        const QString info = m_site.filePath("versao.txt");
        QFile::remove(info);
        if (conteudo.isEmpty()) {
            qputenv(kupdate::AddressVariable, QByteArray());
        } else {
            qputenv(kupdate::AddressVariable, info.toUtf8());
            if (conteudo != "-") {
                QFile fi(info);
                QVERIFY(fi.open(QIODevice::WriteOnly));
                fi.write(conteudo.toUtf8());
                if (tamanho)
                    QVERIFY(fi.resize(tamanho)); // sparse: no disk spent
            }
        }
        QDir(m_site.path()).mkdir("pacote");
        for (const char *nome : {"pacote/novo.bin", "pacote/ServerKelvadro1"}) {
            QFile pacote(m_site.filePath(nome));
            QVERIFY(pacote.open(QIODevice::WriteOnly));
            pacote.write("nova versao");
        }
        QFile instalou(f->folder.path() + "novo.bin");
        instalou.remove();
        if (naPasta) {
            QVERIFY(instalou.open(QIODevice::WriteOnly));
            instalou.write("nova versao");
            instalou.close();
        }
        int reinicios = 0;
        kupdate::setRestarter([&] { ++reinicios; });

        QCOMPARE(kupdate::updateExists(DM->vPasta), oferecida); // the silent check says nothing
        QVERIFY(f->texts().isEmpty());
        TFormSIS_FERR_Atuali dlg;
        dlg.BotaoOKClick();
        if (mensagem.isEmpty())
            QVERIFY2(f->texts().isEmpty(), qPrintable(f->texts().join('|')));
        else
            QCOMPARE(f->texts(), QStringList{mensagem});
        QCOMPARE(reinicios, instalado ? 1 : 0);
        QCOMPARE(instalou.exists(), instalado);
        if (instalado) {
            QVERIFY(instalou.open(QIODevice::ReadOnly));
            QCOMPARE(instalou.readAll(), QByteArray("nova versao"));
        }
        QVERIFY(!QFileInfo::exists(f->folder.path() + "ServerKelvadro1"));
        // No working file stays behind; the lock file does.
        const QStringList ocultos =
            QDir(f->folder.path()).entryList({".*"}, QDir::Files | QDir::Hidden);
        QVERIFY2(ocultos.isEmpty() || ocultos == QStringList{kupdate::LockFileName},
                 qPrintable(ocultos.join('|')));
    }

    // The notice of the update window stands centred: a short line has as much room on its
    // left as on its right.
    void updateNoticeCentred()
    {
        TFormSIS_FERR_Atuali dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.Memo1->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(dlg.Memo1->font().pixelSize(), 13);
        const QTextBlock linha = dlg.Memo1->document()->findBlockByNumber(3);
        QCOMPARE(linha.text(), QStringLiteral("software."));
        QTextCursor c(linha);
        const int esquerda = dlg.Memo1->cursorRect(c).left();
        c.movePosition(QTextCursor::EndOfBlock);
        const int direita = dlg.Memo1->viewport()->width() - dlg.Memo1->cursorRect(c).right();
        QVERIFY2(esquerda > 40 && qAbs(esquerda - direita) <= 8,
                 qPrintable(QStringLiteral("%1 | %2").arg(esquerda).arg(direita)));
    }

    void aboutShowsBothVersions()
    {
        DM->vCabecalho = QStringLiteral("Kelvadro 1.2.2");
        DM->vDataVersao = QStringLiteral("Março/2024");
        TFormSIS_FERR_Sobre1 sobre;
        QCOMPARE(sobre.frTitulo->text(), QStringLiteral("Kelvadro 1.2.2 - Março/2024"));
        QVERIFY2(sobre.frServidor->text().startsWith("Versão do Servidor: "),
                 qPrintable(sobre.frServidor->text()));
        QVERIFY(sobre.frServidor->text().size() > QStringLiteral("Versão do Servidor: ").size());
        QVERIFY(f->texts().isEmpty());
    }

    // The about window shows its own logo: with no picture configured for the main window, and
    // with one.
    void aboutShowsItsOwnLogo_data()
    {
        QTest::addColumn<QString>("foto");
        QTest::newRow("sem foto") << QString();
        QTest::newRow("com foto") << QStringLiteral("foto1.jpg");
    }
    void aboutShowsItsOwnLogo()
    {
        QFETCH(QString, foto);
        DM->vFoto = foto;
        const QImage logo = TFormSIS_FERR_Sobre1::logoPixmap().toImage();
        QVERIFY(!logo.isNull());
        QVERIFY(logo.hasAlphaChannel());
        TFormSIS_FERR_Sobre1 sobre;
        const QPixmap shown = sobre.Image1->pixmap();
        QCOMPARE(shown.toImage(), logo);
        QVERIFY(shown.width() <= sobre.Image1->width() && shown.height() <= sobre.Image1->height());
        DM->vFoto.clear();
    }
};

KTEST_MAIN(TestSettings)
#include "tst_settings.moc"
