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
    QString campo;      // header column: "T12_NumFornec"
    QString combo;      // objectName of its combo: "frLookupFornec"
    QString rotulo;     // "Fornecedor"
    QString chave;      // key of the cached list: "T08_NumFornec"
    QString exibido;    // shown column: "T08_Fornecedor"
    QString message;    // validation text when missing
    QString botaoReler; // "BotaoRefreshFornec"
    QString dicaReler;  // its hint
    MemTable *TDM::*listaInc = nullptr;
    MemTable *TDM::*listaAlt = nullptr;
    void (TDM2::*reler)() = nullptr;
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

    int flag = 0;          // save and delete code
    int flagLista = 0;     // browse list
    int flagItens = 0;     // items of one document
    QString prefixoTela{}; // "FormT12_ENTR": screens <prefix>_Exclui, _Inclui, _Altera
    QString titulo{};      // tab title: "Entradas"
    QString chave{};       // "T12_NumEntrada"
    QString campoData{};
    QString campoUsuario{};
    QString campoObs1{};
    QString campoObs2{};
    QString campoDocumento{}; // "T12_NF"; "" when the kind has none
    bool documentoObrigatorio = false;
    QString campoOrigem{};   // "T16_NumRequis": 0 on a direct document; "" when none
    QString campoMaterial{}; // item's material key: "T04_NumMaterial" or "T11_NumMaterial"
    QString campoQtd{};
    QString campoValor{};             // "" when items carry no value
    QString campoTotal{};             // "" when the client keeps no total
    QString campoDevolucao{};         // loans: "T21_Devolucao"
    QList<MemFieldDef> headerTable{}; // header fields in order (the insert screen's table)
    QList<MemFieldDef> itens{};       // item fields in order
    QList<PartyDef> partes{};
    bool motivoObrigatorio = false; // the first note line is required (losses)
    DateMode data = DateMode::Editable;
    ValueMode valor = ValueMode::NoValue;
    bool custoObrigatorio = false; // exits refuse a cost of 0 on the insert screen
    QString mascaraValorEdit{};    // frValor's own mask ("" = the configured value decimals)
    int decimaisValorEdit = -1;
    bool checaSaldo = false; // balance check and minimum-stock warning
    bool ownerRule = true;
    bool linhaPorItem = false; // the list has one row per item
    EditFocus focoAltera = EditFocus::Date;
    // After the edit screen is shown, a party combo showing no name reloads its list.
    bool releParteVazia = true;
    FourthAction quarto = FourthAction::NoAction;
    DuplicateFocus focoDuplicadoInclui = DuplicateFocus::Code;
    DuplicateFocus focoDuplicadoAltera = DuplicateFocus::Code;
    QString prefixoAcao{};  // "MOV_Entradas_": Inc, Alt, Exc, Con
    QString acaoImprime{};  // "Rel5_NotaEntrada"
    QString acaoConverte{}; // "MOV_Pedidos_Conv"; "" when always enabled
    QSize tamanho{};        // the insert and edit screens

    // --- texts
    QString rotuloFiltro{};
    QString rotuloData{};
    QString rotuloDocumento{};
    QString rotuloDocumentoAltera{};
    QString rotuloObs{};
    QString rotuloNumero{}; // beside the number on the edit screen: "Entrada"
    QString dicaAdiciona{};
    QString dicaImprime{};
    QString dicaExclui{}; // "" keeps the template's
    QString dicaConverte{};
    QString textoConverte{}; // caption of the fourth button ("" shows the picture only)
    QString msgSemItens{};
    QString msgDuplicado{};
    QString msgExcluiItem{};
    QString msgExcluiAntes{}; // delete question: before + number + after
    QString msgExcluiDepois{};
    bool excluiReleSempre = false; // the list is read again after every deletion
    QString msgDonoAltera{};
    QString msgDonoExclui{};
    QString msgEstoqueMinimo{};
    QList<TDBGrid::Column> colunasLista{};
    QList<TDBGrid::Column> colunasItens{};
    QList<TDBGrid::Column> colunasItensAltera{}; // "" = colunasItens
    // Columns of the list shown with the quantity mask after each read.
    QStringList quantidadesLista{};

    // The named check of the kind.
    void (*valida)(MemTable *headerTable, MemTable *itens) = nullptr;

    QString screenName(const char *sufixo) const { return prefixoTela + QLatin1String(sufixo); }
    bool hasTotal() const { return !campoTotal.isEmpty(); }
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
