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
struct ParteDef {
    QString campo;      // header column: "T12_NumFornec"
    QString combo;      // objectName of its combo: "frLookupFornec"
    QString rotulo;     // "Fornecedor"
    QString chave;      // key of the cached list: "T08_NumFornec"
    QString exibido;    // shown column: "T08_Fornecedor"
    QString mensagem;   // validation text when missing
    QString botaoReler; // "BotaoRefreshFornec"
    QString dicaReler;  // its hint
    MemTable *TDM::*listaInc = nullptr;
    MemTable *TDM::*listaAlt = nullptr;
    void (TDM2::*reler)() = nullptr;
};

struct DocumentoDef {
    // Where the date of a document comes from.
    enum class Data {
        Editavel,    // a date edit, today on a new document, editable on edit
        TravaNoItem, // as Editavel on insert until the first item; locked on edit
        Hoje,        // always the day the insert screen was shown; locked
    };
    // The unit value of an item.
    enum class Valor {
        Nenhum,   // items carry no value
        Digitado, // typed, preset from the strip's cost; required above 0
        Custo,    // the strip's cost, not typed
    };
    // Where the focus goes when the material is already among the items.
    enum class FocoDuplicado { Codigo, Quantidade, Fica };
    enum class Quarto { Nenhum, Converte, Devolucao };
    // The field the browse focuses once an edit screen is shown.
    enum class FocoAltera { Data, Parte, Documento, Material };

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
    QString campoValor{};           // "" when items carry no value
    QString campoTotal{};           // "" when the client keeps no total
    QString campoDevolucao{};       // loans: "T21_Devolucao"
    QList<MemFieldDef> cabecalho{}; // header fields in order (the insert screen's table)
    QList<MemFieldDef> itens{};     // item fields in order
    QList<ParteDef> partes{};
    bool motivoObrigatorio = false; // the first note line is required (losses)
    Data data = Data::Editavel;
    Valor valor = Valor::Nenhum;
    bool custoObrigatorio = false; // exits refuse a cost of 0 on the insert screen
    QString mascaraValorEdit{};    // frValor's own mask ("" = the configured value decimals)
    int decimaisValorEdit = -1;
    bool checaSaldo = false; // balance check and minimum-stock warning
    bool regraDono = true;
    bool linhaPorItem = false; // the list has one row per item
    FocoAltera focoAltera = FocoAltera::Data;
    // After the edit screen is shown, a party combo showing no name reloads its list.
    bool releParteVazia = true;
    Quarto quarto = Quarto::Nenhum;
    FocoDuplicado focoDuplicadoInclui = FocoDuplicado::Codigo;
    FocoDuplicado focoDuplicadoAltera = FocoDuplicado::Codigo;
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
    QList<TDBGrid::Coluna> colunasLista{};
    QList<TDBGrid::Coluna> colunasItens{};
    QList<TDBGrid::Coluna> colunasItensAltera{}; // "" = colunasItens
    // Columns of the list shown with the quantity mask after each read.
    QStringList quantidadesLista{};

    // The named check of the kind.
    void (*valida)(MemTable *cabecalho, MemTable *itens) = nullptr;

    QString nomeTela(const char *sufixo) const { return prefixoTela + QLatin1String(sufixo); }
    bool temTotal() const { return !campoTotal.isEmpty(); }
};

namespace kdocumentos {

const DocumentoDef &pedidos();
const DocumentoDef &entradas();
const DocumentoDef &requisicoes();
const DocumentoDef &saidas();
const DocumentoDef &perdas();
const DocumentoDef &emprestimos();
// The kind saved with that code; null when none.
const DocumentoDef *porFlag(int flag);

} // namespace kdocumentos
