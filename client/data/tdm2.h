#pragma once
// The second data module: the background load of the cached look-up lists, their reloads,
// the row copies after a save, the refresh of one browse row, and the period checks.
#include "client/data/memtable.h"

#include <QFuture>
#include <QObject>
#include <QString>

struct CargaLista;

class TDM2 : public QObject {
    Q_OBJECT
    Q_PROPERTY(int loadProgress READ loadProgress NOTIFY progressChanged)
public:
    explicit TDM2(QObject *parent = nullptr);

    static QString loadingText() { return QStringLiteral("Carregando informações do servidor."); }

    // The four futures of the background load; empty until CarregaTabelas creates them.
    QFuture<QString> TaskConsulta1;
    QFuture<QString> TaskConsulta2;
    QFuture<QString> TaskConsulta3;
    QFuture<QString> TaskConsulta4;

    // Closes the ten lists and starts the load; returns at once. Each answer is put into its
    // list on the main thread, so a list is never read half-filled.
    void CarregaTabelas();
    int loadProgress() const { return m_progress; }
    // All four futures exist and ended well (the progress is then exactly 100).
    bool tablesLoaded() const { return m_finished == 4; }

    void RefreshGrupo();
    void RefreshCenCusto();
    void RefreshFornecedor();
    void RefreshUsuario();
    void RefreshFuncionario();

    // pDesativ: the saved row is deactivated, so it stays out of the active-only pDestino1.
    void IncluiRegistro(MemTable *pOrigem, MemTable *pDestino1, MemTable *pDestino2,
                        bool pDesativ = false);
    // Replaces the row keyed pNumero in pCampo; pDestino1 (active rows only) gets it when it is
    // not deactivated, pDestino2 always, whether or not they held it before.
    void AlteraRegistro(MemTable *pOrigem, MemTable *pDestino1, MemTable *pDestino2,
                        const QString &pCampo, const QString &pNumero, bool pDesativ);
    // Re-reads the row keyed pNumero into pDataset's current row, columns matched by name.
    void AtualizaRegistro(MemTable *pDataset, int pNumero, int pTabela);

    // The dates are the "date" properties of vForm's children named vData1 and vData2.
    bool ValidaPeriodo1(QObject *vForm, const QString &vData1, const QString &vData2);
    // Also refuses more than 369 days.
    bool ValidaPeriodo2(QObject *vForm, const QString &vData1, const QString &vData2);

signals:
    // The load started: show "Carregando informações do servidor." and the bar at 0.
    void loadingStarted();
    void progressChanged(int value);
    // The four futures ended well.
    void tablesLoadedChanged();

private:
    void refresh(int flag, MemTable *inc, MemTable *alt);
    QFuture<QString> startTask(const QList<CargaLista> &cargas);
    void apply(int geracao, MemTable *list, const QByteArray &dados, int parte);
    void finished(int geracao);

    int m_progress = 0;
    int m_finished = 0;
    int m_generation = 0;
};

extern TDM2 *DM2;
