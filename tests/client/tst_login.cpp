// The login, the administrator confirmation and the password change against a real server.
#include "tests/client/tst_apphelpers.h"
#include "tests/common/testmain.h"

#include "client/settings/atualizacao.h"
#include "client/users/tformt01_usua_login1.h"
#include "client/users/tformt01_usua_login2.h"
#include "client/users/tformt01_usua_senha1.h"
#include "protocol/firstaccess.h"
#include "protocol/update.h"
#include "protocol/version.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <condition_variable>

namespace {
// Exact texts the dialogs must show. The tests compare whole message lists against them, so the
// forms' wording and these constants must change together. kRecusado also appears, with no try
// suffix, in the administrator confirmation.
const QString kTerceira =
    QStringLiteral("Terceira tentativa inválida. Por segurança o programa será encerrado");
const QString kRecusado =
    QStringLiteral("Usuário não cadastrado, desativado e/ou senha incorreta.");

// Finds a line edit by object name among the dialog's children. qFatal aborts the whole run when
// it is missing, so a renamed widget fails at once instead of handing a null pointer to the
// caller. The template keyword is needed because findChild is a member template called on a
// dependent type.
template <class T> QLineEdit *edit(T &dlg, const char *name)
{
    auto *e = dlg.template findChild<QLineEdit *>(QLatin1String(name));
    if (!e)
        qFatal("no edit %s", name);
    return e;
}

// Clears first, so a second call replaces the text instead of appending to it. Typing through
// QTest::keyClicks runs the edit's own key handling, so the input is transformed as the user would
// see it: the upper case and the '#' echo checked in threeRefusedTriesEndTheProgram. setText would
// bypass both.
void type(QLineEdit *e, const QString &text)
{
    e->clear();
    QTest::keyClicks(e, text);
}

// Keys as the user types them: each to the widget that has the focus then; "\n" is Enter.
void digita(const QString &text)
{
    // The focus is looked up again for every key. After an Enter moves it from the name to the
    // password, the following keys go to the password. The texts passed are plain ASCII, so
    // toLatin1 keeps each character as typed.
    for (const QChar c : text) {
        QWidget *foco = QApplication::focusWidget();
        QVERIFY(foco);
        if (c == QLatin1Char('\n'))
            QTest::keyClick(foco, Qt::Key_Return);
        else
            QTest::keyClick(foco, c.toLatin1());
    }
}

// The update site: serves its version file, held back on request until released.
class SitioAtualizacao {
public:
    // The handler counts each request, then waits until the answer is released or 30 s pass. Only
    // then does it read m_conteudo, so the client receives whatever was published last before the
    // release.
    SitioAtualizacao()
    {
        m_http.Get("/versao.txt", [this](const httplib::Request &, httplib::Response &res) {
            std::unique_lock lock(m_mutex);
            ++m_pedidos;
            // Bounded, so the site always stops.
            m_solto.wait_for(lock, std::chrono::seconds(30), [this] { return !m_segura; });
            res.set_content(m_conteudo, "text/plain");
        });
        // Binds to a free loopback port chosen by the system and serves on its own thread. The
        // loop spins until the server runs, so address() and the first request never race the
        // start.
        m_port = m_http.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_http.listen_after_bind(); });
        while (!m_http.is_running())
            std::this_thread::yield();
    }
    // Releases any held request before stopping, so a handler parked in wait_for does not sit out
    // its 30 s while the server stops and the thread is joined.
    ~SitioAtualizacao()
    {
        solta();
        m_http.stop();
        m_thread.join();
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/versao.txt").arg(m_port); }
    // Sets the body of later answers and whether they are held. The test calls it before any
    // request arrives, with segura true, so the answer waits for solta.
    void publica(const QString &conteudo, bool segura)
    {
        std::lock_guard lock(m_mutex);
        m_conteudo = conteudo.toStdString();
        m_segura = segura;
    }
    // The flag is cleared under the lock and the notification is sent after the lock is dropped.
    // Because wait_for rechecks m_segura, a release that comes before the handler starts waiting
    // is not lost.
    void solta()
    {
        {
            std::lock_guard lock(m_mutex);
            m_segura = false;
        }
        m_solto.notify_all();
    }
    // Counts the requests that reached the handler. The count goes up before the hold, so it shows
    // that a check has started even while its answer is still held.
    int orders()
    {
        std::lock_guard lock(m_mutex);
        return m_pedidos;
    }

private:
    httplib::Server m_http;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_solto;
    std::string m_conteudo;
    // True while answers are held. m_conteudo, m_segura and m_pedidos are shared with the server
    // thread and are only touched under m_mutex.
    bool m_segura = false;
    int m_pedidos = 0;
};
} // namespace

// One fixture, with its server and the user MARIA, serves every slot, and Qt runs the slots in
// declaration order. goodLoginAfterOneFailure and adminConfirmation use M123 before passwordChange
// sets MARIA's password to NOVA1 for the rest of the run.
class TestLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> f;

private slots:
    void initTestCase()
    {
        f = std::make_unique<AppFixture>();
        VERIFY_RUNNING(f->server);
        // MARIA is created once here. goodLoginAfterOneFailure expects the server to have numbered
        // her 2.
        f->criaUsuario("MARIA", "M123");
    }
    void init()
    {
        // Clears the recorded messages and the shutdown count, and logs the program out. A login
        // or an ended program in one slot therefore does not carry into the next.
        f->clear();
        DM->vLogin = false;
        DM->vNumUsuario = 0;
        DM->vUsuario.clear();
    }
    void cleanupTestCase() { f.reset(); }

    void blankFieldsAreNotTries_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        // Both blank values are made only of spaces, so the form must trim before deciding that a
        // field is empty.
        QTest::newRow("nome") << "  "
                              << "X"
                              << "O nome do usuário precisa ser informado.";
        QTest::newRow("senha") << "ADMIN"
                               << " "
                               << "A senha do usuário precisa ser informada.";
    }
    void blankFieldsAreNotTries()
    {
        QFETCH(QString, nome);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        TFormT01_USUA_Login1 dlg;
        edit(dlg, "frNome")->setText(nome);
        edit(dlg, "frSenha")->setText(senha);
        // Four clicks, one more than the three tries that end the program. A blank field shows its
        // message each time but never counts as a try.
        for (int i = 0; i < 4; ++i)
            dlg.BotaoOKClick();
        QCOMPARE(dlg.vTentativa, 0);
        QCOMPARE(f->texts(), QStringList(4, mensagem));
        QCOMPARE(f->encerramentos, 0);
        QVERIFY(!DM->vLogin);
    }

    void threeRefusedTriesEndTheProgram()
    {
        TFormT01_USUA_Login1 dlg;
        // Typed in lower case: the edits turn input to upper case, and the password edit also
        // masks each character with '#', as the two checks below show.
        type(edit(dlg, "frNome"), QStringLiteral("admin"));
        type(edit(dlg, "frSenha"), QStringLiteral("errada"));
        QCOMPARE(edit(dlg, "frSenha")->text(), QStringLiteral("ERRADA"));
        QCOMPARE(edit(dlg, "frSenha")->displayText(), QStringLiteral("######"));
        dlg.BotaoOKClick();
        dlg.BotaoOKClick();
        // Two refusals do not end the program. The third shows kTerceira as an error and asks for
        // the shutdown.
        QCOMPARE(f->encerramentos, 0);
        dlg.BotaoOKClick();
        // The first two refusals append the try count after a carriage return. The third shows
        // kTerceira in place of the refusal text.
        QCOMPARE(f->texts(), QStringList({kRecusado + "\rTentativa 1 de 3",
                                          kRecusado + "\rTentativa 2 de 3", kTerceira}));
        QCOMPARE(f->sink.messages.last().type, TMsgDlgType::mtError);
        QCOMPARE(f->encerramentos, 1);
        QVERIFY(kshutdown::shuttingDown());
        QVERIFY(!DM->vLogin);
    }

    void goodLoginAfterOneFailure()
    {
        TFormT01_USUA_Login1 dlg;
        type(edit(dlg, "frNome"), QStringLiteral("maria"));
        type(edit(dlg, "frSenha"), QStringLiteral("nada"));
        dlg.BotaoOKClick();
        // The refused try is counted. The next try, with the right password, still succeeds, since
        // only a third refusal ends the program.
        QCOMPARE(dlg.vTentativa, 1);
        type(edit(dlg, "frSenha"), QStringLiteral("m123"));
        dlg.BotaoOKClick();
        // Acceptance sets the global login state to the number and the upper-case name the server
        // holds for MARIA.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(DM->vLogin);
        QCOMPARE(DM->vNumUsuario, 2);
        QCOMPARE(DM->vUsuario, QStringLiteral("MARIA"));
        QCOMPARE(f->texts(), QStringList{kRecusado + "\rTentativa 1 de 3"});
        // The server's database update answered "OK": nothing else was shown.
        QVERIFY(f->sink.plains.isEmpty());
        QCOMPARE(f->encerramentos, 0);
    }

    // A server that cannot be reached spends a try too, and says why in Portuguese.
    void transportFailureIsATry()
    {
        // The dialog reaches the server through DM, which only takes the folder's new address
        // after ConfiguraAcessoServidor. The same two steps at the end point it back at the test
        // server for the later slots.
        f->folder.pointAt(1); // nothing listens on port 1
        DM->ConfiguraAcessoServidor();
        TFormT01_USUA_Login1 dlg;
        type(edit(dlg, "frNome"), QStringLiteral("ADMIN"));
        type(edit(dlg, "frSenha"), QStringLiteral("ADMIN"));
        for (int i = 0; i < 3; ++i)
            dlg.BotaoOKClick();
        QCOMPARE(dlg.vTentativa, 3);
        const QStringList texts = f->texts();
        QCOMPARE(texts.size(), 3);
        const QString causa =
            QStringLiteral("Falha de comunicação com o servidor: o servidor não foi encontrado em "
                           "127.0.0.1:1");
        // The reason comes first, then the try counter. QVERIFY2 prints the whole text when the
        // start differs.
        QVERIFY2(texts[0].startsWith(causa), qPrintable(texts[0]));
        QVERIFY(texts[0].endsWith(QStringLiteral("\rTentativa 1 de 3")));
        QVERIFY(texts[1].endsWith(QStringLiteral("\rTentativa 2 de 3")));
        // A transport failure on the third try ends the program, just as a refusal does.
        QCOMPARE(texts[2], kTerceira);
        QCOMPARE(f->encerramentos, 1);
        QVERIFY(!DM->vLogin);
        f->folder.pointAt(f->server.port());
        DM->ConfiguraAcessoServidor();
    }

    void tipNamesTheFirstAccessAccount()
    {
        TFormT01_USUA_Login1 dlg;
        QString shown;
        // Stands in for the hint box: it records the text and reports the box as ticked.
        dlg.showHint = [&](const QString &tip) {
            shown = tip;
            return true; // "Não mostrar mais essa informação" ticked
        };
        // With vDicaSenha on, FormActivate shows the hint naming the first-access account. The
        // ticked box writes MostraDicaSenha=0 to the settings file.
        DM->vDicaSenha = true;
        dlg.FormActivate();
        QVERIFY(shown.contains(QLatin1String(proto::FirstAccessUser.data())));
        QVERIFY(shown.contains(QLatin1String(proto::FirstAccessPassword.data())));
        QVERIFY(f->folder.read().contains("MostraDicaSenha=0"));
        QVERIFY(DM->vDicaSenha); // the running program keeps its value
        // The title label carries the version.
        QVERIFY(dlg.findChild<QLabel *>(QStringLiteral("frTitulo"))->text().startsWith("Versão: "));
    }

    // The first activation asks the update site in the background while the user types: the
    // keys all reach the login whenever the site answers, and only a release to install (a newer
    // one, or this one while a file of it in the folder is not the published one) brings the
    // question, once the user is in (Yes opens the update window); a site that answers after
    // the login, not at all or nonsense brings nothing.
    void silentUpdateCheck_data()
    {
        QTest::addColumn<QString>("conteudo"); // "-": nobody listens at the address
        QTest::addColumn<QString>("momento");  // the answer comes "antes" the first key,
                                               // "durante" the typing or "depois" the login
        QTest::addColumn<bool>("solta");       // false: the site holds its answer past the limit
        // resposta is the scripted answer to the update question: the rows use 6 for Sim, 7 for
        // Não, and 0 scripts no answer. pergunta says whether the question is expected at all.
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("pergunta");
        // The rows expect Versao=19 to be newer than the running release, and Versao=18 to count
        // as the running one in the 'mesma versão' row.
        const QString nova = QStringLiteral("Versao=19\nData=01/05/2024\n");
        QTest::newRow("nova versão antes de digitar, Sim") << nova << "antes" << true << 6 << true;
        QTest::newRow("nova versão durante a digitação, Não")
            << nova << "durante" << true << 7 << true;
        QTest::newRow("nova versão durante a digitação, Sim")
            << nova << "durante" << true << 6 << true;
        QTest::newRow("nova versão depois do login") << nova << "depois" << true << 0 << false;
        QTest::newRow("mesma versão") << "Versao=18\nData=03/03/2024\n"
                                      << "durante" << true << 0 << false;
        // This release, whose first file the folder holds as published and whose second it
        // holds in an older form (see below).
        const QString mesma = QStringLiteral("Versao=%1\nData=03/03/2024\nArquivos=novo.bin")
                                  .arg(proto::releaseNumber());
        // The published hash of novo.bin is taken over the same bytes the test writes to the
        // folder's novo.bin, so that file counts as installed. segundo.bin is published with the
        // hash of different bytes than the folder's copy, so only the 'incompleta' row finds a
        // file to install.
        const QString publicado = QStringLiteral("\nSha256.novo.bin=") +
                                  QString::fromStdString(proto::update::sha256Hex("nova versao"));
        QTest::newRow("mesma versão completa")
            << mesma + publicado << "durante" << true << 0 << false;
        QTest::newRow("mesma versão incompleta")
            << mesma + ";segundo.bin" + publicado + "\nSha256.segundo.bin=" +
                   QString::fromStdString(proto::update::sha256Hex("segundo novo"))
            << "durante" << true << 7 << true;
        // A body that is not in the key=value form ends the check with no message.
        QTest::newRow("arquivo malformado") << "<html>erro</html>"
                                            << "durante" << true << 0 << false;
        // The site is never released early here, and responde's wait for the signal is also 30 s.
        // The row therefore needs the client to stop waiting on its own before the site answers.
        QTest::newRow("resposta lenta") << nova << "durante" << false << 0 << false;
        // '-' points the address at portaMorta(), where nothing listens. The site still runs but
        // is never asked, so the request count is not awaited.
        QTest::newRow("sem resposta") << "-"
                                      << "durante" << true << 0 << false;
    }
    void silentUpdateCheck()
    {
        QFETCH(QString, conteudo);
        QFETCH(QString, momento);
        QFETCH(bool, solta);
        QFETCH(int, resposta);
        QFETCH(bool, pergunta);
        // A new site for each row. Its answer stays held until responde, so momento decides when
        // the client gets it.
        SitioAtualizacao sitio;
        sitio.publica(conteudo, true);
        const bool morto = conteudo == "-";
        struct SemSitio {
            // Clears the address variable at scope exit, including when a failed check returns
            // early. It is declared after sitio, so it runs before the site is torn down.
            ~SemSitio() { qputenv(kupdate::AddressVariable, QByteArray()); }
        } semSitio; // no site for the tests after
        // Two files in the program folder: novo.bin holds the published bytes and segundo.bin
        // holds older ones. The guard removes both whatever the outcome.
        const std::pair<QString, QByteArray> naPasta[] = {{"novo.bin", "nova versao"},
                                                          {"segundo.bin", "segundo antigo"}};
        const QScopeGuard semArquivos([&] {
            for (const auto &[nome, bytes] : naPasta)
                QFile::remove(f->folder.path() + nome);
        });
        for (const auto &[nome, bytes] : naPasta) {
            QFile arquivo(f->folder.path() + nome);
            QVERIFY(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(bytes);
        }
        // Set before the dialog is built, since the check starts on the dialog's first activation.
        qputenv(kupdate::AddressVariable,
                (morto ? QStringLiteral("http://127.0.0.1:%1/versao.txt").arg(portaMorta())
                       : sitio.address())
                    .toUtf8());
        // Only the rows that expect a question script an answer for it.
        if (resposta)
            f->sink.answers = {resposta};
        TFormT01_USUA_Login1 dlg;
        // Returning false leaves the hint setting unchanged. Replacing showHint keeps a real hint
        // box from blocking the test.
        dlg.showHint = [](const QString &) { return false; };
        int janelas = 0;
        // Stands in for the update window. The check inside proves the question comes only after
        // the login succeeded.
        dlg.openUpdate = [&] {
            ++janelas;
            QVERIFY(DM->vLogin); // asked once the user is in
        };
        // Every row, whether the answer is held, refused or unreachable, expects exactly one
        // emission once the check ends.
        QSignalSpy verificada(&dlg, &TFormT01_USUA_Login1::atualizacaoVerificada);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Releases the held answer when the row allows it, then waits up to 30 s for the check to
        // finish.
        const auto responde = [&] {
            if (solta)
                sitio.solta();
            return QTest::qWaitFor([&] { return verificada.size() == 1; }, 30000);
        };
        // Waits until the request reaches the site, so the typing below happens while the check is
        // under way.
        if (!morto)
            QTRY_COMPARE(sitio.orders(), 1); // the check is under way
        if (momento == "antes")
            QVERIFY(responde());
        // The first two letters are typed before a 'durante' answer arrives and the rest after it.
        // The Enter in the next text moves the focus from the name to the password.
        digita(QStringLiteral("ad"));
        if (momento == "durante")
            QVERIFY(responde());
        digita(QStringLiteral("min\nadmin"));
        QCOMPARE(edit(dlg, "frNome")->text(), QStringLiteral("ADMIN"));
        QCOMPARE(edit(dlg, "frSenha")->text(), QStringLiteral("ADMIN"));
        // No message yet, even when the answer came first: the question waits for the login.
        QVERIFY(f->texts().isEmpty());
        QVERIFY(dlg.isVisible());
        // Enter on the password submits the login.
        digita(QStringLiteral("\n"));
        QVERIFY(DM->vLogin);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Here the answer arrives after the dialog has closed, and the expectations below say
        // nothing is shown.
        if (momento == "depois")
            QVERIFY(responde());
        QCOMPARE(verificada.size(), 1);
        QStringList esperadas;
        if (pergunta) {
            esperadas << QStringLiteral("Já se encontra disponível uma nova atualização para esta "
                                        "versão.\rDeseja realizar a atualização ?");
            QVERIFY(f->sink.messages.last().yesNo);
            QCOMPARE(f->sink.messages.last().type, TMsgDlgType::mtConfirmation);
        }
        QCOMPARE(f->texts(), esperadas);
        // Only the answer 6 opens the update window.
        QCOMPARE(janelas, resposta == 6 ? 1 : 0);
    }

    void blankHostOpensTheConnectionSettings()
    {
        TFormT01_USUA_Login1 dlg;
        int opened = 0;
        dlg.openConfig = [&] { ++opened; };
        const QString host = DM->vHost;
        // A host made only of spaces counts as blank and makes FormShow open the connection
        // settings. With the host restored, a second FormShow opens nothing, so the count is 1.
        DM->vHost = QStringLiteral("   ");
        dlg.FormShow();
        DM->vHost = host;
        dlg.FormShow();
        QCOMPARE(opened, 1);
    }

    void adminConfirmation_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("mensagem");
        // Valid credentials of a user who is not the administrator are refused like wrong ones.
        // Each row checks its message over two tries.
        QTest::newRow("outro usuário")
            << "MARIA"
            << "M123"
            << "Essas informações não são as do administrador do sistema.";
        QTest::newRow("em branco")
            << ""
            << ""
            << "É necessário informar os dados de acesso do administrador do sistema.";
        QTest::newRow("sem senha") << "ADMIN"
                                   << ""
                                   << "É necessário informar a senha de acesso.";
        QTest::newRow("senha errada") << "ADMIN"
                                      << "X" << kRecusado;
    }
    void adminConfirmation()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(QString, mensagem);
        TFormT01_USUA_Login2 dlg;
        edit(dlg, "frUsuario")->setText(usuario);
        edit(dlg, "frSenha")->setText(senha);
        dlg.BotaoOKClick();
        dlg.BotaoOKClick();
        // The first two refusals go out as plain messages, not as typed dialogs.
        QCOMPARE(f->sink.plains, QStringList(2, mensagem));
        QVERIFY(f->sink.messages.isEmpty());
        dlg.BotaoOKClick();
        // The third refusal denies access but, unlike the login, does not end the program.
        QCOMPARE(f->texts(), QStringList{"Terceira tentativa inválida. Acesso negado."});
        QVERIFY(!dlg.vPodeProsseguir);
        QCOMPARE(f->encerramentos, 0);

        // A fresh dialog, since the first one used up its tries. The administrator's own
        // credentials let the caller proceed.
        TFormT01_USUA_Login2 ok;
        edit(ok, "frUsuario")->setText(QStringLiteral("ADMIN"));
        edit(ok, "frSenha")->setText(QStringLiteral("ADMIN"));
        ok.BotaoOKClick();
        QVERIFY(ok.vPodeProsseguir);
        QCOMPARE(ok.result(), int(QDialog::Accepted));
    }

    void passwordChange()
    {
        DM->vNumUsuario = 2;
        DM->vUsuario = QStringLiteral("MARIA");
        // The dialog takes the user from DM and shows it read-only.
        TFormT01_USUA_Senha1 dlg;
        QCOMPARE(edit(dlg, "frUsuario")->text(), QStringLiteral("MARIA"));
        QVERIFY(!edit(dlg, "frUsuario")->isEnabled());
        edit(dlg, "frSenha")->setText(QStringLiteral("ERRADA"));
        edit(dlg, "frNovaSenha")->setText(QStringLiteral("NOVA1"));
        dlg.BotaoOKClick();
        // A wrong current password counts a try and reports no success.
        QCOMPARE(f->texts(), QStringList{"A senha atual não confere."});
        QVERIFY(f->sink.successes.isEmpty());
        QCOMPARE(dlg.vTentativa, 1);

        edit(dlg, "frSenha")->setText(QStringLiteral("M123"));
        dlg.BotaoOKClick();
        QCOMPARE(f->sink.successes, QStringList{"Alteração realizada com sucesso."});
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        // Logging in with NOVA1 proves the server stored the change.
        TFormT01_USUA_Login1 login;
        edit(login, "frNome")->setText(QStringLiteral("MARIA"));
        edit(login, "frSenha")->setText(QStringLiteral("NOVA1"));
        login.BotaoOKClick();
        QVERIFY(DM->vLogin);
    }

    // A change that never reached the server is an error, never a success.
    void passwordChangeTransportFailure()
    {
        DM->vNumUsuario = 2;
        f->folder.pointAt(1);
        DM->ConfiguraAcessoServidor();
        TFormT01_USUA_Senha1 dlg;
        edit(dlg, "frSenha")->setText(QStringLiteral("NOVA1"));
        edit(dlg, "frNovaSenha")->setText(QStringLiteral("NOVA2"));
        dlg.BotaoOKClick();
        // The address is restored before the checks, so a failing check does not leave the later
        // slots without the server.
        f->folder.pointAt(f->server.port());
        DM->ConfiguraAcessoServidor();
        QVERIFY(f->sink.successes.isEmpty());
        // Exactly one message, an error, and the failed call still counts as a try.
        QCOMPARE(f->sink.messages.size(), 1);
        QCOMPARE(f->sink.messages.first().type, TMsgDlgType::mtError);
        QCOMPARE(dlg.vTentativa, 1);
    }

    void threeEmptyPasswordChangesEndTheProgram()
    {
        // Nothing is filled in, so each click reports the missing current password. Unlike blank
        // fields at the login, each click counts as a try, so the third ends the program.
        TFormT01_USUA_Senha1 dlg;
        dlg.BotaoOKClick();
        dlg.BotaoOKClick();
        QCOMPARE(f->encerramentos, 0);
        dlg.BotaoOKClick();
        QCOMPARE(f->texts(), QStringList({"É necessário informar a senha atual.",
                                          "É necessário informar a senha atual.",
                                          "É necessário informar a senha atual.", kTerceira}));
        QCOMPARE(f->encerramentos, 1);
    }
};

KTEST_MAIN(TestLogin)
#include "tst_login.moc"
