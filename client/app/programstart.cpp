/*
 * Runs the start-up steps that come before and just after the main window shows. prepare settles
 * an interrupted update, takes a single-copy file lock, and starts the local server program when
 * the host is localhost. It then checks the screen width and sets the locale, version texts and
 * style, recording in m_serverStarted whether it launched a server. logIn, called later, waits for
 * that server's port, runs the given login, and reads the configuration and denied actions into DM
 * and the Session. Errors reach the user through notice or DM's message box, and each step that
 * gives up asks kshutdown to end the program.
 */
#include "client/app/programstart.h"

#include "client/app/messagedialog.h"
#include "client/app/widgetmessagesink.h"
#include "client/data/encerraprograma.h"
#include "client/data/formats.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/remotecall.h"
#include "client/data/tdm.h"
#include "client/settings/atualizacao.h"
#include "client/settings/releaseinstall.h"
#include "client/widgets/styles.h"
#include "protocol/durablefiles.h"
#include "protocol/tablecodes.h"
#include "protocol/version.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTcpSocket>
#include <QThread>
#include <QWidget>

namespace {

// Empty until setLockFilePath is called; until then lockFilePath falls back to the temp-folder
// file.
QString g_arquivoTrava;

// True when a TCP connection to host:port completes within timeoutMs; the connection is dropped at
// once, so only reachability is tested.
bool portaResponde(const QString &host, int port, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    const bool ok = socket.waitForConnected(timeoutMs);
    socket.abort();
    return ok;
}

} // namespace

ProgramStart::ProgramStart(QWidget *janela) : m_window(janela)
{}

ProgramStart::~ProgramStart() = default;

void ProgramStart::setLockFilePath(const QString &path)
{
    g_arquivoTrava = path;
}

QString ProgramStart::lockFilePath()
{
    return g_arquivoTrava.isEmpty()
               ? QDir(QDir::tempPath()).filePath(QStringLiteral("SoftKelvadro1.OnlyOne.lock"))
               : g_arquivoTrava;
}

// A message sink that is not the widget sink gets the text alone, without the caption; with no
// sink, or with the widget sink, a critical box parented to the start-up window shows it.
void ProgramStart::notice(const QString &text, const QString &caption)
{
    MessageSink *sink = messageSink();
    if (sink && !dynamic_cast<WidgetMessageSink *>(sink))
        sink->plain(text);
    else
        kdialogs::showPlain(text, caption, QMessageBox::Critical, m_window);
}

bool ProgramStart::prepare()
{
    // An update stopped between two renames left the folder's files of two releases: they are
    // made one again first, and a program file that changed is started in place of this one.
    const QString programa = QCoreApplication::applicationFilePath(); // before it may change
    try {
        // A restart happens only when an update was settled and the running program file is one it
        // replaced; an error while settling is shown and start-up carries on.
        if (kupdate::settlePendingUpdate(DM->vPasta) &&
            !proto::files::runsFile(QFile::encodeName(programa).toStdString())) {
            kupdate::restart();
            return false;
        }
    } catch (const KelvadroError &e) {
        notice(e.message(), QStringLiteral("Atenção"));
    }
    bool segue = true;
    // The single-copy lock comes first, so a second copy never starts a second server.
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // With a stale time of 0 the lock's age alone never frees it, so a copy that has run for hours
    // still blocks a second one.
    m_lock->setStaleLockTime(0);
    // Zero wait: a held lock fails at once, and a lock that was taken stays in m_lock for this
    // object's lifetime.
    if (!m_lock->tryLock(0)) {
        notice(QStringLiteral("Este programa já está sendo executado no seu computador.\r"
                              "Veja na sua barra de tarefas."),
               QStringLiteral("Kelvadro"));
        kshutdown::shutDownProgram();
        segue = false;
    } else {
        segue = startServer();
    }

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        // Only the width decides. At 800x600, for example, the notice reports 800 and 600 and
        // start-up goes on with segue unchanged.
        if (s.width() < 1024)
            notice(QStringLiteral("A resolução de vídeo mínima exigida pelo Kelvadro é "
                                  "1024 x 768\rEste computador está com a resolução "
                                  "inferior ao necessário:\rLargura: ") +
                       QString::number(s.width()) + QStringLiteral("\rAltura: ") +
                       QString::number(s.height()) +
                       QStringLiteral("\rEsta diferença poderá provocar que parte das "
                                      "janelas não sejam exibidas corretamente."),
                   QStringLiteral("Kelvadro"));
    }

    QLocale::setDefault(formats::brLocale());

    DM->vVersao = QString::fromLatin1(proto::version());
    DM->vDataVersao = QStringLiteral("Março/2024");
    DM->vCabecalho = QStringLiteral("Kelvadro ") + DM->vVersao;

    // The configuration's "Skin" is a position in the sorted list of style names; one outside
    // the list keeps the style in force.
    const QString estilo = kstyles::styleNameAt(DM->vSkin);
    if (!estilo.isEmpty())
        kstyles::applyStyle(estilo);
    return segue;
}

bool ProgramStart::startServer()
{
    // The host is compared upper-cased, so any spelling of localhost counts; any other host is
    // remote and needs nothing started here.
    if (DM->vHost.toUpper() != QLatin1String("LOCALHOST"))
        return true;
    if (!QFileInfo::exists(DM->vModuloServer)) {
        notice(QStringLiteral("O módulo do servidor não foi localizado para ser acessado.\r"
                              "Verifique a diretiva ModuloServidor no CONFIG1.INI"),
               QStringLiteral("Atenção"));
        kshutdown::shutDownProgram();
        return false;
    }
    const int porta = DM->clientConfig().port;
    const QString host = QString::fromStdString(DM->clientConfig().host);
    // A server already listening is used as it is, and m_serverStarted stays false, so
    // waitForServer does not wait.
    if (portaResponde(host, porta, 300))
        return true; // a server already answers there
    // The server keeps running after the client ends.
    QProcess servidor;
    servidor.setProgram(DM->vModuloServer);
    servidor.setArguments({QStringLiteral("--port"), QString::number(porta)});
    servidor.setWorkingDirectory(QFileInfo(DM->vModuloServer).absolutePath());
    // Output is discarded; startDetached does not tie the process to this QProcess object, which
    // goes out of scope on return.
    servidor.setStandardOutputFile(QProcess::nullDevice());
    servidor.setStandardErrorFile(QProcess::nullDevice());
    m_serverStarted = servidor.startDetached();
    if (!m_serverStarted) {
        notice(QStringLiteral("Ocorreu um erro ao executar o módulo do servidor."),
               QStringLiteral("Atenção"));
        kshutdown::shutDownProgram();
        return false;
    }
    return true;
}

void ProgramStart::waitForServer()
{
    if (!m_serverStarted)
        return;
    // The flag is cleared first, so only the first call after a launch waits.
    m_serverStarted = false;
    const int porta = DM->clientConfig().port;
    const QString host = QString::fromStdString(DM->clientConfig().host);
    // The window keeps painting while the new server opens its port (at most 15 s).
    remote::runWaiting([host, porta] {
        QDeadlineTimer prazo(15000);
        // Each try waits up to 200 ms and is followed by a 100 ms pause, about three tries a
        // second until the 15 s deadline; reaching the deadline ends the wait with no message.
        while (!prazo.hasExpired() && !portaResponde(host, porta, 200))
            QThread::msleep(100);
    });
}

bool ProgramStart::logIn(const std::function<void()> &login, Session *sessao)
{
    waitForServer();
    // Both are cleared before the login, so a login that closes without signing in leaves vLogin
    // false and ends the program.
    DM->vUsuario.clear();
    DM->vLogin = false;
    login();
    if (!DM->vLogin || kshutdown::shuttingDown()) {
        kshutdown::shutDownProgram();
        return false;
    }
    // Without the configuration row or the user's rights the program cannot say what this
    // user may do: it ends instead of opening with every action allowed.
    bool usarCustoMedio = false;
    int casasQtd = 0, casasVal = 0;
    try {
        // The configuration is read without a key; the rights are read by the logged-in user's
        // number, one row per denied action.
        FuncTAB_GERAL::ConsultaTabela(DM->MemConfig, proto::FlagConfiguracao, QString(),
                                      QStringLiteral("Prog000 - FormShow 1"), false);
        FuncTAB_GERAL::ConsultaTabela(DM->MemTable1, proto::FlagPermissoes,
                                      QString::number(DM->vNumUsuario),
                                      QStringLiteral("Prog000 - FormShow 2"), false);
        MemTable *t = DM->MemTable1;
        // Each row's T02_Acao caption is appended; applyPermissions matches these against the
        // actions' captions.
        for (t->First(); !t->Eof(); t->Next())
            sessao->deniedActions << t->FieldByName(QStringLiteral("T02_Acao")).AsString();
        MemTable *cfg = DM->MemConfig;
        // An empty configuration leaves hasConfig false and keeps DM's earlier decimal and cost
        // settings.
        sessao->hasConfig = !cfg->IsEmpty();
        if (sessao->hasConfig) {
            cfg->First();
            casasQtd = cfg->FieldByName(QStringLiteral("T03_CasasDecQ")).AsInteger();
            casasVal = cfg->FieldByName(QStringLiteral("T03_CasasDecV")).AsInteger();
            usarCustoMedio = cfg->FieldByName(QStringLiteral("T03_UsarCustoMedio")).AsBoolean();
            sessao->createShortcut =
                cfg->FieldByName(QStringLiteral("T03_CriarAtalho")).AsBoolean();
        }
    } catch (const KelvadroError &e) {
        // MemConfig is closed, so FormActivate's Active test finds it inactive and starts no load.
        DM->MemConfig->Close();
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, m_window);
        kshutdown::shutDownProgram();
        return false;
    }
    // The values reach DM only after both reads succeeded, so a failure half way leaves DM's
    // settings untouched.
    if (sessao->hasConfig) {
        DM->vCasasDecQtd = casasQtd;
        DM->vCasasDecVal = casasVal;
        DM->vUsarCustoMedio = usarCustoMedio;
    }
    return true;
}
