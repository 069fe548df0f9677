#pragma once
// What tells the registers (groups, cost centres, suppliers, employees, materials) apart:
// names, table code, captions, columns and messages. Their screens are shared code run on one
// of these descriptions.
#include "client/data/memtable.h"
#include "client/templates/dbgrid.h"

#include <QList>
#include <QSize>
#include <QString>

class TDM;

struct RegisterDef {
    int flag = 0;         // table code of the queries, saves and deletions
    QString prefixoTela;  // "FormT06_GRUP": screens are named <prefix>_Exclui, ...
    QString chave;        // key column
    QString nome;         // name column
    int tamanhoNome = 30; // its size
    QString desativado;   // deactivation flag column
    QString legendaNome;  // caption of the name on the insert and edit screens
    QString rotuloFiltro; // prompt of the browse filter
    bool filtroObrigatorio = false;
    QString prefixoAcao;   // main-window actions <prefix>Inc, Alt, Exc, Con
    QString acaoImprime;   // main-window action of the print button
    QString telaRelatorio; // list report screen
    QString dicaImprime;   // print button hint
    QList<TDBGrid::Column> colunas;
    QSize tamanhoPanelBox;              // size of the hosted insert and edit screens
    QList<MemFieldDef> campos;          // columns of the insert screen's table
    MemTable *TDM::*listaInc = nullptr; // cached active-only list (materials have none)
    MemTable *TDM::*listaAlt = nullptr; // cached full list
    void (*valida)(MemTable *) = nullptr;
};

namespace kregisters {

const RegisterDef &groups();
const RegisterDef &costCentres();
const RegisterDef &suppliers();
const RegisterDef &employees();
const RegisterDef &materials();

} // namespace kregisters
