#pragma once
// What tells the six movement documents (orders, entries, requisitions, exits, losses, loans)
// apart: tables, codes, parties, fields, value, date and balance policies, owner rule, list
// shape, fourth button, rights and texts. One browse, one insert/edit screen and one
// validation run on these descriptions.
#include "client/data/memtable.h"
#include "client/templates/dbgrid.h"

#include <QList>
#include <QSize>
#include <QString>

class TDM;
class TDM2;

// A register row the header names: supplier, cost centre or employee.
struct PartyDef {
    QString field;        // header column: "T12_NumFornec"
    QString combo;        // objectName of its combo: "frLookupFornec"
    QString label;        // "Fornecedor"
    QString key;          // key of the cached list: "T08_NumFornec"
    QString shown;        // shown column: "T08_Fornecedor"
    QString message;      // validation text when missing
    QString reloadButton; // "BotaoRefreshFornec"
    QString reloadHint;   // its hint
    MemTable *TDM::*insertList = nullptr;
    MemTable *TDM::*editList = nullptr;
    void (TDM2::*reload)() = nullptr;
};

struct DocumentDef {
    // Where the date of a document comes from.
    enum class DateMode {
        Editable,             // a date edit, today on a new document, editable on edit
        LockedAfterFirstItem, // as Editable on insert until the first item; locked on edit
        Today,                // always the day the insert screen was shown; locked
    };
    // The unit value of an item.
    enum class ValueMode {
        NoValue, // items carry no value
        Typed,   // typed, preset from the strip's cost; required above 0
        Cost,    // the strip's cost, not typed
    };
    // Where the focus goes when the material is already among the items.
    enum class DuplicateFocus { Code, Quantity, Stay };
    enum class FourthAction { NoAction, Convert, Return };
    // The field the browse focuses once an edit screen is shown.
    enum class EditFocus { Date, Party, Document, Material };

    int flag = 0;           // save and delete code
    int listFlag = 0;       // browse list
    int itemsFlag = 0;      // items of one document
    QString screenPrefix{}; // "FormT12_ENTR": screens <prefix>_Exclui, _Inclui, _Altera
    QString title{};        // tab title: "Entradas"
    QString key{};          // "T12_NumEntrada"
    QString dateField{};
    QString userField{};
    QString notes1Field{};
    QString notes2Field{};
    QString documentField{}; // "T12_NF"; "" when the kind has none
    bool documentRequired = false;
    QString sourceField{};   // "T16_NumRequis": 0 on a direct document; "" when none
    QString materialField{}; // item's material key: "T04_NumMaterial" or "T11_NumMaterial"
    QString quantityField{};
    QString valueField{};              // "" when items carry no value
    QString totalField{};              // "" when the client keeps no total
    QString returnField{};             // loans: "T21_Devolucao"
    QList<MemFieldDef> headerFields{}; // header fields in order (the insert screen's table)
    QList<MemFieldDef> items{};        // item fields in order
    QList<PartyDef> parties{};
    bool reasonRequired = false; // the first note line is required (losses)
    DateMode data = DateMode::Editable;
    ValueMode value = ValueMode::NoValue;
    bool costRequired = false; // exits refuse a cost of 0 on the insert screen
    QString valueEditMask{};   // frValor's own mask ("" = the configured value decimals)
    int valueEditDecimals = -1;
    bool checkBalance = false; // balance check and minimum-stock warning
    bool ownerRule = true;
    bool linePerItem = false; // the list has one row per item
    EditFocus editFocus = EditFocus::Date;
    // After the edit screen is shown, a party combo showing no name reloads its list.
    bool reloadEmptyParty = true;
    FourthAction fourth = FourthAction::NoAction;
    DuplicateFocus duplicateFocusInsert = DuplicateFocus::Code;
    DuplicateFocus duplicateFocusEdit = DuplicateFocus::Code;
    QString actionPrefix{};  // "MOV_Entradas_": Inc, Alt, Exc, Con
    QString printAction{};   // "Rel5_NotaEntrada"
    QString convertAction{}; // "MOV_Pedidos_Conv"; "" when always enabled
    QSize size{};            // the insert and edit screens

    // --- texts
    QString filterLabel{};
    QString dateLabel{};
    QString documentLabel{};
    QString editDocumentLabel{};
    QString notesLabel{};
    QString numberLabel{}; // beside the number on the edit screen: "Entrada"
    QString addHint{};
    QString printHint{};
    QString deleteHint{}; // "" keeps the template's
    QString convertHint{};
    QString convertText{}; // caption of the fourth button ("" shows the picture only)
    QString noItemsMsg{};
    QString duplicateMsg{};
    QString deleteItemMsg{};
    QString deleteBeforeMsg{}; // delete question: before + number + after
    QString deleteAfterMsg{};
    bool deleteAlwaysReloads = false; // the list is read again after every deletion
    QString ownerEditMsg{};
    QString ownerDeleteMsg{};
    QString minimumStockMsg{};
    QList<TDBGrid::Column> listColumns{};
    QList<TDBGrid::Column> itemColumns{};
    QList<TDBGrid::Column> editItemColumns{}; // "" = itemColumns
    // Columns of the list shown with the quantity mask after each read.
    QStringList listQuantities{};

    // The named check of the kind.
    void (*validate)(MemTable *headerTable, MemTable *items) = nullptr;

    QString screenName(const char *sufixo) const { return screenPrefix + QLatin1String(sufixo); }
    bool hasTotal() const { return !totalField.isEmpty(); }
};

namespace kdocuments {

const DocumentDef &orders();
const DocumentDef &entries();
const DocumentDef &requisitions();
const DocumentDef &exits();
const DocumentDef &losses();
const DocumentDef &loans();
// The kind saved with that code; null when none.
const DocumentDef *byFlag(int flag);

} // namespace kdocuments
