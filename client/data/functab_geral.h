#pragma once
// The five calls through which every screen queries, saves and deletes data. Each returns
// normally or raises KelvadroError with the text to show in TDM::MyMessage.
#include "client/data/memtable.h"
#include "protocol/dataset.h"

#include <QDate>
#include <QString>

// The request of ConsultaParametros; starts cleared.
struct TParametros {
    MemTable *vTabela = nullptr;
    int vFlagTab = 0;
    QString vFiltro;
    QDate vData1;
    QDate vData2;
    QString vRotina;
    bool vBoolean = false;
};

namespace FuncTAB_GERAL {

// "Consulta" with Data1 = today and Data2 = tomorrow, through a client made from a fresh read
// of Config1.ini; the table is rebuilt from the answer (left as it was on any failure).
void ConsultaTabela(MemTable *Tabela, int Flag, const QString &Filtro, const QString &Rotina,
                    bool Desativados);
void ConsultaParametros(const TParametros &Parametros);
// "Grava" of the rows in view of DataSet (a table filtered down to one row sends that row)
// through the global DM; Numero receives the record number.
void GravaTabela(MemTable *DataSet, int Flag, const QString &Rotina, QString &Numero);
void GravaMestreDetalhe(MemTable *DataSet1, MemTable *DataSet2, int Flag, const QString &Rotina,
                        QString &Numero);
// "Exclui" through the global DM; Numero2 is the second key (0 when there is none).
void ExcluiRegistro(int Numero, int Flag, const QString &Rotina, int Numero2);

// The answer dataset of one query, without a receiving table (also safe on worker threads).
proto::Dataset queryDataset(int Flag, const QString &Filtro, const QString &Rotina,
                            bool Desativados, const QDate &Data1, const QDate &Data2);
// The average unit cost of one material up to a date (table code 17); 0 when the server
// returns no row. Also safe on worker threads.
double ConsultaCustoMedio(const QString &Material, const QString &Rotina, const QDate &Data);

// The answer rules of the saves: the record number, or KelvadroError with the answer itself.
QString saveReply(const QString &resposta, bool okVale1);

} // namespace FuncTAB_GERAL
