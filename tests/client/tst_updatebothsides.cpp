// The client's update against a real server that updates itself: the server is asked last, so a
// refusal of the client's own install leaves it as it was, and a rename that fails once it has
// switched is said so.
#include "tests/client/tst_appfixture.h"
#include "tests/common/filebytes.h"
#include "tests/common/testmain.h"

#include "client/data/funcsis_ferram.h"
#include "client/data/kelvadroerror.h"
#include "client/settings/atualizacao.h"
#include "client/settings/releaseinstall.h"
#include "client/settings/tformsis_ferr_atuali.h"
#include "protocol/update.h"
#include "protocol/version.h"

namespace pu = proto::update;

namespace {

const QByteArray NovoCliente = "cliente novo";

QByteArray resumo(const QByteArray &bytes)
{
    return QByteArray::fromStdString(pu::sha256Hex(bytes.toStdString()));
}

// A server run from a copy of its program, whose update site (also the client's) publishes the
// next release: that program with bytes appended, which runs the same, and a client file.
class Instalacao {
public:
    Instalacao()
    {
        const int versao = proto::releaseNumber() + 1;
        QDir(m_raiz.path()).mkpath("site/pacote");
        m_copiado = QFile::copy(ServerProcess::programPath(), programa());
        m_servidorNovo = readAll(programa()) + "\nKelvadro " + QByteArray::number(versao);
        m_publicado =
            writeFile(m_raiz.filePath("site/pacote/") + pu::ServerProgram, m_servidorNovo) &&
            writeFile(m_raiz.filePath("site/pacote/novo.bin"), NovoCliente) &&
            writeFile(site(), "Versao=" + QByteArray::number(versao) +
                                  "\nData=01/06/2024\nPacote=pacote\nArquivos=novo.bin;" +
                                  pu::ServerProgram + "\nSha256.novo.bin=" + resumo(NovoCliente) +
                                  "\nSha256." + pu::ServerProgram + "=" + resumo(m_servidorNovo) +
                                  "\n");
        qputenv(kupdate::AddressVariable, site().toUtf8());
        app = std::make_unique<AppFixture>(
            ServerProcess::Launch{.program = programa(), .updateSite = site()});
    }
    ~Instalacao()
    {
        app.reset();
        qunsetenv(kupdate::AddressVariable);
    }
    Instalacao(const Instalacao &) = delete;
    Instalacao &operator=(const Instalacao &) = delete;

    bool pronta() const { return m_copiado && m_publicado && app->server.isRunning(); }
    QString programa() const { return m_raiz.filePath(pu::ServerProgram); }
    QString site() const { return m_raiz.filePath("site/versao.txt"); }
    const QByteArray &servidorNovo() const { return m_servidorNovo; }

private:
    QTemporaryDir m_raiz;
    bool m_copiado = false;
    bool m_publicado = false;
    QByteArray m_servidorNovo;

public:
    std::unique_ptr<AppFixture> app;
};

} // namespace

class TestUpdateBothSides : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { kupdate::setRestarter(nullptr); }

    // What refuses the client's own install comes before the server is asked: the folder's lock
    // impossible to take, an old file that cannot be kept aside. The window says why; the server
    // serves on from the same process and program file, and the client starts no new run.
    void refusalLeavesServerAsItWas_data()
    {
        QTest::addColumn<QString>("pasta");    // made a folder in the program folder
        QTest::addColumn<QString>("mensagem"); // how the window's text begins (%1: that folder)
        QTest::newRow("trava impossível")
            << kupdate::LockFileName
            << "Não foi possível reservar a pasta do programa para a atualização (%1): ";
        QTest::newRow("arquivo antigo preso") << "novo.bin"
                                              << "Não foi possível substituir %1: ";
    }
    void refusalLeavesServerAsItWas()
    {
        QFETCH(QString, pasta);
        QFETCH(QString, mensagem);
        Instalacao inst;
        QVERIFY(inst.pronta());
        const QString caminho = inst.app->folder.path() + pasta;
        QFile::remove(caminho);
        QVERIFY(QDir().mkpath(caminho + "/ocupado"));
        const qint64 processo = inst.app->server.processId();
        const QByteArray programa = readAll(inst.programa());
        int reinicios = 0;
        kupdate::setRestarter([&] { ++reinicios; });

        TFormSIS_FERR_Atuali dlg;
        dlg.BotaoOKClick();
        const QStringList textos = inst.app->texts();
        QVERIFY2(textos.size() == 1 && textos[0].startsWith(mensagem.arg(caminho)),
                 qPrintable(textos.join('|')));
        QCOMPARE(inst.app->server.processes(), std::set<qint64>{processo});
        QVERIFY(readAll(inst.programa()) == programa);
        QCOMPARE(reinicios, 0);
    }

    // A rename that fails once the server has switched (the file's name taken by a folder
    // meanwhile): the reason says that the server is on the new release and this program is
    // not, and that running the update again completes it.
    void renameFailingAfterServerSaysSo()
    {
        Instalacao inst;
        QVERIFY(inst.pronta());
        const qint64 processo = inst.app->server.processId();
        const QString alvo = inst.app->folder.path() + "novo.bin";
        const pu::Release versao = kupdate::readVersion(kupdate::address());
        try {
            kupdate::installRelease(versao, DM->vPasta, [&] {
                QString resposta;
                FuncSIS_FERRAM::AtualizaModuloServidor(resposta);
                QDir().mkpath(alvo + "/ocupado");
            });
            QFAIL("replaced a folder");
        } catch (const KelvadroError &e) {
            QVERIFY2(e.message().startsWith(
                         QString("O servidor já está na versão %1, mas este programa continua na "
                                 "versão %2. Não foi possível substituir %3: ")
                             .arg(versao.number)
                             .arg(proto::releaseNumber())
                             .arg(alvo)) &&
                         e.message().endsWith(". Execute a atualização novamente para concluí-la."),
                     e.what());
        }
        QVERIFY(readAll(inst.programa()) == inst.servidorNovo());
        // The old process ends once the new one serves.
        QTRY_VERIFY_WITH_TIMEOUT(inst.app->server.processId() != processo, 30000);
    }
};

KTEST_MAIN(TestUpdateBothSides)
#include "tst_updatebothsides.moc"
