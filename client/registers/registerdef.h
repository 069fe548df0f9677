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
    int flag = 0;           // table code of the queries, saves and deletions
    QString screenPrefix;   // "FormT06_GRUP": screens are named <prefix>_Exclui, ...
    QString key;            // key column
    QString name;           // name column
    int nameSize = 30;      // its size
    QString disabledColumn; // deactivation flag column
    QString nameLegend;     // caption of the name on the insert and edit screens
    QString filterLabel;    // prompt of the browse filter
    bool filterRequired = false;
    QString actionPrefix; // main-window actions <prefix>Inc, Alt, Exc, Con
    QString printAction;  // main-window action of the print button
    QString reportScreen; // list report screen
    QString printHint;    // print button hint
    QList<TDBGrid::Column> columns;
    QSize panelBoxSize;                   // size of the hosted insert and edit screens
    QList<MemFieldDef> fields;            // columns of the insert screen's table
    MemTable *TDM::*insertList = nullptr; // cached active-only list (materials have none)
    MemTable *TDM::*editList = nullptr;   // cached full list
    void (*validate)(MemTable *) = nullptr;
};

namespace kregisters {

const RegisterDef &groups();
const RegisterDef &costCentres();
const RegisterDef &suppliers();
const RegisterDef &employees();
const RegisterDef &materials();

} // namespace kregisters
