#include "client/data/tdm.h"

#include "client/data/clientconfig.h"
#include "client/data/kelvadroerror.h"
#include "client/data/remotecall.h"
#include "protocol/account.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

TDM *DM = nullptr;

TDM::TDM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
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

    ConfiguraAcessoServidor();
}

void TDM::ConfiguraAcessoServidor()
{
    const clientconfig::Settings s = clientconfig::read();
    vSkin = s.skin;
    vPorta = s.porta;
    vDicaSenha = s.dicaSenha;
    vPasta = s.pasta;
    vHost = s.host;
    vModuloServer = s.moduloServer;
    if (s.loaded)
        vFoto = s.foto; // a file created now leaves it as it was: no logo in this run
    m_client = proto::ClientConfig{};
    m_client.host = s.host.toStdString();
    m_client.port = s.port;
    m_client.readTimeoutMs = proto::ReadTimeoutMs;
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
    const bool yesNo = vBotao.compare(QStringLiteral("OK"), Qt::CaseInsensitive) != 0;
    if (MessageSink *sink = messageSink())
        return sink->message(vMsg, yesNo, vIcone, vForm);
    qWarning().noquote() << "Kelvadro:" << vMsg;
    return yesNo ? 7 : 1;
}

void TDM::MsgSucesso(const QVariant &pMensagem)
{
    if (MessageSink *sink = messageSink())
        sink->success(pMensagem.toString());
    else
        qInfo().noquote() << "Kelvadro:" << pMensagem.toString();
}

void TDM::ShowMessage(const QString &text)
{
    if (MessageSink *sink = messageSink())
        sink->plain(text);
    else
        qWarning().noquote() << "Kelvadro:" << text;
}

void TDM::ModalBegin()
{
    if (MessageSink *sink = messageSink())
        sink->modalBegin();
}

void TDM::ModalEnd()
{
    if (MessageSink *sink = messageSink())
        sink->modalEnd();
}

void TDM::DuplicaTabela(MemTable *pOrigem, MemTable *pDestino)
{
    if (!pOrigem || !pDestino || !pOrigem->Active() || pOrigem->RecordCount() == 0)
        return;
    pDestino->Close();
    pDestino->CopyDataSet(*pOrigem);
}

QString TDM::URLEncode(const QString &S, bool InQueryString)
{
    QString out;
    for (const QChar c : S) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '-' || u == '.' || u == '_')
            out += c;
        else if (u == ' ')
            out += InQueryString ? QStringLiteral("+") : QStringLiteral("%20");
        else
            out +=
                QLatin1Char('%') + QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString TDM::CopiaArquivo(const QString &vArquivoOrig, const QString &vArquivoDest,
                          const QString &vPastaDestino, const QString &vMsgJaExiste)
{
    if (vArquivoOrig.trimmed().isEmpty())
        return {};
    const QString nome =
        vArquivoDest.trimmed().isEmpty() ? QFileInfo(vArquivoOrig).fileName() : vArquivoDest;
    const QString pasta = vPasta + vPastaDestino;
    const QString destino = QDir(pasta).filePath(nome);
    if (QFileInfo::exists(destino)) {
        const int r = MyMessage(vMsgJaExiste + QStringLiteral("\rDesejar sobrepor ao existente ?"),
                                QStringLiteral("YesNo"), TMsgDlgType::mtConfirmation, nullptr);
        if (r != 6)
            return {};
        QFile::remove(destino);
    }
    if (!QFile::copy(vArquivoOrig, destino)) {
        MyMessage(QStringLiteral("Não foi possível copiar para a pasta ") + pasta,
                  QStringLiteral("OK"), TMsgDlgType::mtError, nullptr);
        return {};
    }
    return nome;
}

void TDM::CriaNovaPasta(const QString &pPasta)
{
    if (QDir(pPasta).exists())
        return;
    if (!QDir().mkpath(pPasta))
        throw KelvadroError(QStringLiteral("Não foi possível criar a pasta ") + pPasta +
                            QStringLiteral("\rVerifique se você possui permissões para isso e "
                                           "tente novamente. "));
}
