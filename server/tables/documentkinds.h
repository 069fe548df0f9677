#pragma once
// The six movement documents (orders, entries, requisitions, exits, losses, loans) differ
// only as data: their tables, columns, table codes, texts and the way they move stock. One
// implementation (documents.cpp, documentlists.cpp) is driven by these descriptions.
#include "server/storage/database.h"
#include <optional>
#include <string>
#include <vector>

namespace srv::doc {

enum class Movement {
    None, // orders and requisitions move nothing
    In,   // entries
    Out,  // exits and losses
    Loan, // loans: out until each item is returned
};

// A document made from another one: an entry from an order, an exit from a requisition.
// The source is marked with this document's number, so it cannot be converted twice.
struct Conversion {
    std::string column;    // in this header: "T12_NumPedido"
    std::string table;     // the source header: "T10_PEDID1"
    std::string key;       // "T10_NumPedido"
    std::string mark;      // "T10_VirouEntrada"
    std::string deleted;   // "T10_Exclusao"
    std::string converted; // refusal: the source was converted by another document
    std::string missing;   // refusal: the source does not exist or was deleted
    bool nullWhenNone;     // the column holds null (not 0) when there is no source
    bool spendsFreely;     // its stock may go below zero (converted requisitions)
};

// A register row the header names (supplier, cost centre, employee). Every report joins
// these with inner joins, so a document naming a row that is missing or deleted would still
// move stock while vanishing from every list and report: such a save is refused.
struct Party {
    std::string column;  // in this header: "T12_NumFornec"
    std::string table;   // "T08_FORNEC"
    std::string key;     // "T08_NumFornec"
    std::string deleted; // soft-delete mark of the register, "" when deleted for good
    std::string missing; // refusal: the header names none
    std::string gone;    // refusal: the row named does not exist (any more)
};

// A party's document entered once: a header carrying `mark` true is refused when another live
// document of the same party holds the same document number.
struct UniqueDocument {
    std::string mark;   // "T12_NFUnica"
    std::string column; // "T12_NF"
    std::string party;  // "T12_NumFornec"
};

struct Kind {
    int flag;           // save, delete (and printout query) code
    int listFlag;       // 60 .. 69
    int itemsFlag;      // 70 .. 79
    std::string header; // "T12_ENTRA1"
    std::string items;  // "T13_ENTRA2"
    std::string key;    // "T12_NumEntrada"
    std::string hp;     // header column prefix "T12"
    std::string ip;     // item column prefix "T13"
    std::string seq;    // "T13_SeqEntrada"
    bool hasValue;      // items carry a unit value
    bool hasTotal;      // items carry a total (quantity x unit value)
    bool isLoan;        // items carry T21_Devolucao
    Movement movement;
    std::string label;     // change-log label: "Entrada"
    std::string notFound;  // refusal for a document that is gone
    std::string noItems;   // refusal for a document without items
    std::string duplicate; // refusal for a material twice among the items
    // Columns the client writes besides the key, the user and the conversion column.
    std::vector<ColumnDef> headerColumns;
    std::optional<Conversion> conversion;
    std::vector<Party> parties;
    std::optional<UniqueDocument> uniqueDocument{};

    std::string itemKey() const { return ip + key.substr(3); } // "T13_NumEntrada"
    std::string itemCol(const std::string &name) const { return ip + "_" + name; }
    std::string headCol(const std::string &name) const { return hp + "_" + name; }
};

const std::vector<Kind> &kinds();
const Kind *kindBySaveFlag(int flag);
const Kind *kindByListFlag(int flag);
const Kind *kindByItemsFlag(int flag);

// T10 .. T21 with their indexes.
std::vector<TableDef> documentTables();

// Value helpers shared by the document code.
inline proto::Value iv(long long v)
{
    return proto::Value(std::int64_t(v));
}

} // namespace srv::doc
