/*
 * Builds the main data module and forwards its older helper names to the message, text, file and
 * table helpers. The constructor creates each shared table as a child of the module, orders the
 * cached look-up lists, and reads the connection settings last. callServer sends each event
 * through remote::call with the client settings stored here. ConfiguraAcessoServidor must
 * therefore have run before any server call, and running it again replaces those settings.
 */
#include "client/data/tdm.h"

#include "client/data/arquivos.h"
#include "client/data/clientconfig.h"
#include "client/data/formats.h"
#include "client/data/kelvadroerror.h"
#include "client/data/remotecall.h"
#include "protocol/account.h"

TDM *DM = nullptr;

TDM::TDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    // Parented to this module, so every table is deleted with it. Each table's object name is its
    // member's name.
    auto table = [this](const char *name) { return new MemTable(QLatin1String(name), this); };
    MemConfig = table("MemConfig");
    MemTable1 = table("MemTable1");
    RelMemTable = table("RelMemTable");
    MemAtualiza = table("MemAtualiza");
    MemGrupo_Inc = table("MemGrupo_Inc");
    MemGrupo_Alt = table("MemGrupo_Alt");
    MemFornec_Inc = table("MemFornec_Inc");
    MemFornec_Alt = table("MemFornec_Alt");
    MemCenCusto_Inc = table("MemCenCusto_Inc");
    MemCenCusto_Alt = table("MemCenCusto_Alt");
    MemUsuario_Inc = table("MemUsuario_Inc");
    MemUsuario_Alt = table("MemUsuario_Alt");
    MemFuncio_Inc = table("MemFuncio_Inc");
    MemFuncio_Alt = table("MemFuncio_Alt");
    // The cached lists are kept in name order.
    MemGrupo_Inc->setIndexFieldNames(QStringLiteral("T06_Grupo"));
    MemGrupo_Alt->setIndexFieldNames(QStringLiteral("T06_Grupo"));
    MemFornec_Inc->setIndexFieldNames(QStringLiteral("T08_Fornecedor"));
    MemFornec_Alt->setIndexFieldNames(QStringLiteral("T08_Fornecedor"));
    MemCenCusto_Inc->setIndexFieldNames(QStringLiteral("T07_CentroCusto"));
    MemCenCusto_Alt->setIndexFieldNames(QStringLiteral("T07_CentroCusto"));
    MemUsuario_Inc->setIndexFieldNames(QStringLiteral("T01_Usuario"));
    MemUsuario_Alt->setIndexFieldNames(QStringLiteral("T01_Usuario"));
    MemFuncio_Inc->setIndexFieldNames(QStringLiteral("T22_Funcionario"));
    MemFuncio_Alt->setIndexFieldNames(QStringLiteral("T22_Funcionario"));

    // Runs after the tables exist. A configuration error is reported through MyMessage, which
    // falls back to the console when no sink is installed yet.
    ConfiguraAcessoServidor();
}

void TDM::ConfiguraAcessoServidor()
{
    const clientconfig::Settings s = clientconfig::read();
    vSkin = s.skin;
    vPorta = s.portText;
    vDicaSenha = s.passwordHint;
    vPasta = s.folder;
    vHost = s.host;
    vModuloServer = s.moduloServer;
    vCliente = s.client;
    if (s.loaded)
        vFoto = s.photo; // a file created now leaves it as it was: no logo in this run
    // Reset first, so nothing from an earlier read survives a re-read. Because the settings
    // change, remote::call builds a new per-thread client for them.
    m_client = proto::ClientConfig{};
    m_client.host = s.host.toStdString();
    m_client.port = s.port;
    m_client.readTimeoutMs = proto::ReadTimeoutMs;
    // The settings are applied before the error is shown, so the program still runs with the host
    // and port that were read.
    if (!s.error.isEmpty())
        MyMessage(s.error, QStringLiteral("OK"), TMsgDlgType::mtError, nullptr);
}

proto::Params TDM::callServer(std::string_view group, std::string_view event,
                              const proto::Params &in) const
{
    return remote::call(m_client, group, event, in);
}

int TDM::MyMessage(const QString &vMsg, const QString &vBotao, TMsgDlgType vIcone, QObject *vForm)
{
    // Example: "ok" or "Ok" gives one button, answering 1. "Sim", or an empty text, gives Yes and
    // No, answering 6 or 7.
    const bool yesNo = vBotao.compare(QStringLiteral("OK"), Qt::CaseInsensitive) != 0;
    return kmessages::message(vMsg, yesNo, vIcone, vForm);
}

void TDM::MsgSucesso(const QVariant &pMensagem)
{
    kmessages::success(pMensagem.toString());
}

void TDM::ShowMessage(const QString &text)
{
    kmessages::plain(text);
}

void TDM::ModalBegin()
{
    kmessages::modalBegin();
}

void TDM::ModalEnd()
{
    kmessages::modalEnd();
}

void TDM::DuplicaTabela(MemTable *pOrigem, MemTable *pDestino)
{
    duplicateTable(pOrigem, pDestino);
}

QString TDM::URLEncode(const QString &S, bool InQueryString)
{
    return formats::urlEncode(S, InQueryString);
}

QString TDM::CopiaArquivo(const QString &vArquivoOrig, const QString &vArquivoDest,
                          const QString &vPastaDestino, const QString &vMsgJaExiste)
{
    return kfiles::copyFile(vPasta, vArquivoOrig, vArquivoDest, vPastaDestino, vMsgJaExiste);
}

void TDM::CriaNovaPasta(const QString &pPasta)
{
    kfiles::createFolder(pPasta);
}
