#pragma once
// The main data module: login state, the connection read from Config1.ini and the shared
// in-memory tables. Its helpers are the names every screen calls; the work lives by kind in
// messagesink.h (messages), arquivos.h (files), formats.h (texts) and memtable.h (tables).
#include "client/data/memtable.h"
#include "client/data/messagesink.h"
#ifndef Q_MOC_RUN
#include "protocol/client.h"
#include "protocol/message.h"
#endif

#include <QObject>
#include <QString>
#include <QVariant>

class TDM : public QObject {
    Q_OBJECT
public:
    // Creates the tables and runs ConfiguraAcessoServidor (the creation handler). The program
    // keeps one instance in the global DM.
    explicit TDM(QObject *parent = nullptr);

    // --- state
    int vNumUsuario = 0;
    int vSkin = 1;
    int vCasasDecQtd = 0;
    int vCasasDecVal = 0;
    QString vUsuario;
    QString vCabecalho;
    QString vPasta;
    QString vCliente;
    QString vVersao;
    QString vHost;
    QString vFoto;
    QString vDataVersao;
    QString vPorta;
    QString vModuloServer;
    bool vDicaSenha = true;
    bool vLogin = false;
    bool vUsarCustoMedio = false;

    // --- tables
    MemTable *MemConfig;
    MemTable *MemTable1;
    MemTable *RelMemTable;
    MemTable *MemAtualiza;
    MemTable *MemGrupo_Inc;
    MemTable *MemGrupo_Alt;
    MemTable *MemFornec_Inc;
    MemTable *MemFornec_Alt;
    MemTable *MemCenCusto_Inc;
    MemTable *MemCenCusto_Alt;
    MemTable *MemUsuario_Inc;
    MemTable *MemUsuario_Alt;
    MemTable *MemFuncio_Inc;
    MemTable *MemFuncio_Alt;

    // Defaults, Config1.ini read (or created), then the HTTP client's host and port. A "Porta"
    // that is not a port number is reported and the configured host is used on port 7785.
    void ConfiguraAcessoServidor();
    // The HTTP client settings of this module.
    proto::ClientConfig clientConfig() const { return m_client; }
    // One server event through this module's client; raises KelvadroError on every failure.
    proto::Params callServer(std::string_view group, std::string_view event,
                             const proto::Params &in) const;

    // --- messages (main thread)
    // vBotao "OK" in any letter case: one OK button (1); anything else: Yes (6) and No (7).
    int MyMessage(const QString &vMsg, const QString &vBotao, TMsgDlgType vIcone,
                  QObject *vForm = nullptr);
    void MsgSucesso(const QVariant &pMensagem);
    void ShowMessage(const QString &text); // plain message box
    // A modal window begins / ends: the overlay follows.
    void ModalBegin();
    void ModalEnd();

    // --- utilities
    // A non-empty source replaces the destination's structure and rows.
    void DuplicaTabela(MemTable *pOrigem, MemTable *pDestino);
    static QString URLEncode(const QString &S, bool InQueryString);
    // Copies a file into vPasta + vPastaDestino; returns the target's file name ("" when not
    // copied). Asks before overwriting; a failed copy is reported.
    QString CopiaArquivo(const QString &vArquivoOrig, const QString &vArquivoDest,
                         const QString &vPastaDestino, const QString &vMsgJaExiste);
    // Raises KelvadroError when the folder cannot be created.
    void CriaNovaPasta(const QString &pPasta);

    // --- movement costs (tdm_calculacustomov.cpp)
    // MEM_Custo of every row of a movement listing (Operacao, Qtd, Data, NumMaterial, Valor):
    // an entry, or a row of zero quantity, keeps Valor; any other row takes the material's
    // average cost up to its date, asked once per (material, date). The cursor ends on the
    // first row. Returns the number of cost requests sent.
    int CalculaCustoMov(MemTable *pMemTable);

private:
    proto::ClientConfig m_client;
};

// The program's main data module (set by the start-up; tests set their own).
extern TDM *DM;
