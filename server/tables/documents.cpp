// Saving and deleting the movement documents, and the return of loaned items. Every call runs
// inside the dispatcher's write transaction: header, items, conversion marks, balances and
// the change log commit together or not at all.
#include "protocol/notafiscal.h"
#include "protocol/tablecodes.h"
#include "server/tables/columnlimits.h"
#include "server/tables/documentkinds.h"
#include "server/tables/documentlists.h"
#include "server/tables/families.h"
#include "server/tables/stock.h"
#include "server/textparsing.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace srv {

using namespace doc;
using proto::Value;

namespace {

// Balances are sums of doubles: differences this small are rounding, not stock.
constexpr double Tolerance = 1e-9;

struct Item {
    long long material = 0;
    double quantity = 0;
    double value = 0;
    double total = 0;
    Value devolucao; // loans: the stored return date
};

// What the database holds of a document before an edit or a deletion.
struct Stored {
    std::map<long long, Value> materials; // material -> return date (loans), null otherwise
    long long source = 0;                 // the order or requisition it was converted from
};

const Kind &kindOrRefuse(int flag)
{
    const Kind *k = kindBySaveFlag(flag);
    if (!k)
        throw Refusal("Código de documento desconhecido: " + std::to_string(flag) + ".");
    return *k;
}

std::string sixDigits(long long n)
{
    std::string s = std::to_string(n);
    return s.size() < 6 ? std::string(6 - s.size(), '0') + s : s;
}

bool liveHeader(Connection &db, const Kind &k, long long numero)
{
    return !db.scalar("Select " + k.key + " From " + k.header + " Where " + k.key + " = ? and " +
                          k.headCol("Exclusao") + " is Null",
                      {iv(numero)})
                .isNull();
}

Stored loadStored(Connection &db, const Kind &k, long long numero)
{
    Stored st;
    std::string cols = k.itemCol("NumMaterial") + (k.isLoan ? ", T21_Devolucao" : "");
    proto::Dataset rows = db.query("Select " + cols + " From " + k.items + " Where " + k.itemKey() +
                                       " = ? and " + k.itemCol("Exclusao") + " is Null",
                                   {iv(numero)});
    for (std::size_t r = 0; r < rows.rows.size(); ++r)
        st.materials[rows.rows[r][0].toInt()] = k.isLoan ? rows.rows[r][1] : Value();
    if (k.conversion)
        st.source = db.scalar("Select " + k.conversion->column + " From " + k.header + " Where " +
                                  k.key + " = ?",
                              {iv(numero)})
                        .toInt();
    return st;
}

// The client's item rows. Screens send the material under the item table's own name
// (T11_NumMaterial) or under T04_NumMaterial; both are read.
std::vector<Item> readItems(const Kind &k, const proto::Dataset &ds)
{
    const std::string matCol =
        ds.hasField(k.itemCol("NumMaterial")) ? k.itemCol("NumMaterial") : "T04_NumMaterial";
    std::vector<Item> items;
    std::set<long long> seen;
    for (std::size_t r = 0; r < ds.rows.size(); ++r) {
        Item it;
        it.material = wholeValue(ds.value(r, matCol), fieldLabel(matCol));
        if (it.material <= 0)
            throw Refusal("É necessário informar o número ou o código de barras do material.");
        if (!seen.insert(it.material).second)
            throw Refusal(k.duplicate);
        it.quantity = ds.value(r, k.itemCol("Qtd")).toDouble();
        // Every kind counts what it moves or asks for: nothing, or less, is no item.
        if (std::isfinite(it.quantity) && it.quantity <= 0)
            throw Refusal("É necessário informar a quantidade.");
        checkAmount(it.quantity, "A quantidade");
        if (k.hasValue) {
            it.value = ds.value(r, k.itemCol("Valor")).toDouble();
            checkAmount(it.value, "O valor unitário");
        }
        // The total follows from the item, whatever the client computed.
        if (k.hasTotal)
            it.total = it.quantity * it.value;
        items.push_back(std::move(it));
    }
    if (items.empty())
        throw Refusal(k.noItems);
    return items;
}

std::string materialName(Connection &db, long long material)
{
    Value v =
        db.scalar("Select T04_Material From T04_MATERI Where T04_NumMaterial = ?", {iv(material)});
    return v.isNull() ? std::to_string(material) : v.toString();
}

void refuseUnknownMaterials(Connection &db, const std::vector<Item> &items, const Stored &st)
{
    for (const Item &it : items) {
        if (st.materials.count(it.material))
            continue; // already on the document: kept even if the material went since
        Value v = db.scalar("Select T04_NumMaterial From T04_MATERI Where T04_NumMaterial = ?"
                            " and T04_Exclusao is Null",
                            {iv(it.material)});
        if (v.isNull())
            throw Refusal("Material não encontrado: " + sixDigits(it.material) + ".");
    }
}

std::map<long long, double> balances(Connection &db, const std::set<long long> &materials)
{
    std::map<long long, double> b;
    for (long long m : materials)
        b[m] = stockFigures(db, m).saldo;
    return b;
}

// Recomputes the touched materials and refuses an operation that pushed a balance below
// zero. A balance that was already negative (an exit converted from a requisition) may stay
// so, but may not be pushed further down. `before` holds the balances before the operation;
// a material missing from it had, before a new document, its balance now plus what the
// document took.
void settleStock(Connection &db, const Kind &k, const std::set<long long> &materials,
                 const std::map<long long, double> &before, const std::vector<Item> &added,
                 bool spendsFreely)
{
    std::map<long long, StockFigures> now = recomputeStock(db, materials);
    if (spendsFreely)
        return;
    for (const auto &[m, f] : now) {
        double was = f.saldo;
        if (auto it = before.find(m); it != before.end()) {
            was = it->second;
        } else {
            for (const Item &it : added)
                if (it.material == m)
                    was += k.movement == Movement::In ? -it.quantity : it.quantity;
        }
        if (f.saldo < -Tolerance && f.saldo < was - Tolerance) {
            std::string why = k.movement == Movement::In
                                  ? "Operação não realizada: o saldo do material ficaria negativo."
                                  : "A quantidade não pode ser superior ao saldo existente.";
            throw Refusal(why + "\rMaterial: " + materialName(db, m));
        }
    }
}

void reopenSource(Connection &db, const Conversion &c, long long source, long long numero)
{
    db.exec("Update " + c.table + " Set " + c.mark + " = Null Where " + c.key + " = ? and " +
                c.mark + " = ?",
            {iv(source), iv(numero)});
}

void markSource(Connection &db, const Conversion &c, long long source, long long numero)
{
    proto::Dataset src = db.query("Select " + c.mark + ", " + c.deleted + " From " + c.table +
                                      " Where " + c.key + " = ?",
                                  {iv(source)});
    if (src.rows.empty() || !src.rows[0][1].isNull())
        throw Refusal(c.missing);
    const Value &mark = src.rows[0][0];
    if (!mark.isNull() && mark.toInt() != numero)
        throw Refusal(c.converted);
    db.exec("Update " + c.table + " Set " + c.mark + " = ? Where " + c.key + " = ?",
            {iv(numero), iv(source)});
}

// The register rows the header names must exist and be live. A column an edit does not
// carry keeps its stored value and is not looked at.
void refuseMissingParties(Connection &db, const Kind &k, const proto::Dataset &h, bool isNew)
{
    for (const Party &p : k.parties) {
        if (!h.hasField(p.column) && !isNew)
            continue;
        long long n =
            h.hasField(p.column) ? wholeValue(h.value(0, p.column), fieldLabel(p.column)) : 0;
        if (n <= 0)
            throw Refusal(p.missing);
        std::string sql = "Select " + p.key + " From " + p.table + " Where " + p.key + " = ?";
        if (!p.deleted.empty())
            sql += " and " + p.deleted + " is Null";
        if (db.scalar(sql, {iv(n)}).isNull())
            throw Refusal(p.gone);
    }
}

// A document the header asks to be the party's only one (an imported invoice) is refused
// when another live document of that party holds it; checked inside the save's transaction,
// so two saves of the same invoice cannot both pass.
void refuseDocumentTwice(Connection &db, const Kind &k, const proto::Dataset &h, long long numero)
{
    if (!k.uniqueDocument || !h.value(0, k.uniqueDocument->mark).toBool())
        return;
    const UniqueDocument &u = *k.uniqueDocument;
    const std::string documento = h.value(0, u.column).toString();
    Value outro = db.scalar(
        "Select " + k.key + " From " + k.header + " Where " + u.party + " = ? and " + u.column +
            " = ? and " + k.key + " <> ? and " + k.headCol("Exclusao") + " is Null Order by " +
            k.key,
        {iv(wholeValue(h.value(0, u.party), fieldLabel(u.party))), documento, iv(numero)});
    if (!outro.isNull())
        throw Refusal(proto::invoiceAlreadyRegistered(documento, outro.toInt()));
}

// A client value as the column stores it.
Value stored(const ColumnDef &c, const Value &v)
{
    if (c.declType == "DATE") {
        auto d = v.toDate();
        return d ? Value(*d) : Value();
    }
    if (c.declType == "INTEGER")
        return v.isNull() ? Value() : iv(wholeValue(v, fieldLabel(c.name)));
    Value s = c.declType == "DOUBLE" ? Value(v.toDouble()) : Value(v.toString());
    checkColumnValue(c, s);
    return s;
}

void writeHeader(Connection &db, const Kind &k, const proto::Dataset &h, long long numero,
                 bool isNew, long long usuario, const Value &source)
{
    std::vector<std::string> cols;
    Binds binds;
    for (const ColumnDef &c : k.headerColumns) {
        bool carried = h.hasField(c.name);
        Value v = carried ? stored(c, h.value(0, c.name)) : Value();
        // A document always has a date: a new one without it is dated today, an edit
        // without it keeps its own.
        if (c.declType == "DATE" && v.isNull()) {
            if (!isNew)
                continue;
            v = proto::Date::today();
        }
        if (!carried && !isNew)
            continue; // columns a save does not carry keep their stored value
        if (v.isNull() && c.notNull)
            v = std::string();
        cols.push_back(c.name);
        binds.push_back(v);
    }
    // The user of the document is the one the header names (a converted requisition keeps
    // its own), else the one saving.
    long long owner = wholeValue(h.value(0, k.headCol("NumUsuario")), "Usuário");
    cols.push_back(k.headCol("NumUsuario"));
    binds.push_back(iv(owner > 0 ? owner : usuario));
    if (k.conversion) {
        cols.push_back(k.conversion->column);
        binds.push_back(source);
    }

    if (isNew) {
        std::string names = k.key, marks = "?";
        for (const std::string &c : cols) {
            names += ", " + c;
            marks += ", ?";
        }
        binds.insert(binds.begin(), iv(numero));
        db.exec("Insert into " + k.header + " (" + names + ") Values (" + marks + ")", binds);
    } else {
        std::string sets;
        for (const std::string &c : cols)
            sets += (sets.empty() ? "" : ", ") + c + " = ?";
        binds.push_back(iv(numero));
        db.exec("Update " + k.header + " Set " + sets + " Where " + k.key + " = ?", binds);
    }
}

void writeItems(Connection &db, const Kind &k, long long numero, const std::vector<Item> &items)
{
    // An edit replaces the items: those the edit removed are gone for good.
    db.exec("Delete From " + k.items + " Where " + k.itemKey() + " = ?", {iv(numero)});
    std::string names =
        k.itemKey() + ", " + k.seq + ", " + k.itemCol("NumMaterial") + ", " + k.itemCol("Qtd");
    std::string marks = "?, ?, ?, ?";
    if (k.hasValue) {
        names += ", " + k.itemCol("Valor");
        marks += ", ?";
    }
    if (k.hasTotal) {
        names += ", " + k.itemCol("Total");
        marks += ", ?";
    }
    if (k.isLoan) {
        names += ", T21_Devolucao";
        marks += ", ?";
    }
    const std::string sql = "Insert into " + k.items + " (" + names + ") Values (" + marks + ")";
    long long seq = 0;
    for (const Item &it : items) {
        Binds b{iv(numero), iv(++seq), iv(it.material), it.quantity};
        if (k.hasValue)
            b.emplace_back(it.value);
        if (k.hasTotal)
            b.emplace_back(it.total);
        if (k.isLoan)
            b.emplace_back(it.devolucao);
        db.exec(sql, b);
    }
}

std::string saveDocument(Session &s, const SaveArgs &a)
{
    const Kind &k = kindOrRefuse(a.flag);
    Connection &db = s.db;
    if (a.tabela.rows.size() != 1)
        throw Refusal("O cabeçalho do documento deve ter exatamente uma linha; foram recebidas " +
                      std::to_string(a.tabela.rows.size()) + ".");
    const proto::Dataset &h = a.tabela;
    std::vector<Item> items = readItems(k, a.tabela2);

    long long numero = wholeValue(h.value(0, k.key), "número do documento");
    const bool isNew = numero <= 0;
    Stored st;
    if (isNew) {
        // Max + 1 under the write transaction the dispatcher holds: no two saves see the
        // same maximum. Deleted documents keep their numbers, so none is ever reused.
        numero = db.scalar("Select Coalesce(Max(" + k.key + "), 0) + 1 From " + k.header).toInt();
    } else {
        if (!liveHeader(db, k, numero))
            throw Refusal(k.notFound);
        st = loadStored(db, k, numero);
    }
    refuseMissingParties(db, k, h, isNew);
    refuseDocumentTwice(db, k, h, numero);
    refuseUnknownMaterials(db, items, st);

    std::set<long long> touched;
    for (const auto &[m, dev] : st.materials)
        touched.insert(m);
    for (Item &it : items) {
        touched.insert(it.material);
        // Only a return dates a loaned item: an edit keeps the stored dates, whatever an
        // older copy on the client says.
        if (k.isLoan) {
            auto f = st.materials.find(it.material);
            it.devolucao = f == st.materials.end() ? Value() : f->second;
        }
    }
    // A new document's "before" follows from its own quantities (see settleStock).
    std::map<long long, double> before;
    if (k.movement != Movement::None && !isNew)
        before = balances(db, touched);

    Value sourceValue;
    bool spendsFreely = false;
    if (k.conversion) {
        const Conversion &c = *k.conversion;
        long long source = st.source;
        if (h.hasField(c.column))
            source = std::max<long long>(0, wholeValue(h.value(0, c.column), fieldLabel(c.column)));
        if (source != st.source) {
            if (st.source > 0)
                reopenSource(db, c, st.source, numero);
            if (source > 0)
                markSource(db, c, source, numero);
        }
        sourceValue = source > 0 ? iv(source) : (c.nullWhenNone ? Value() : iv(0));
        spendsFreely = c.spendsFreely && source > 0;
    }

    writeHeader(db, k, h, numero, isNew, a.usuario, sourceValue);
    writeItems(db, k, numero, items);
    if (k.movement != Movement::None)
        settleStock(db, k, touched, before, items, spendsFreely);

    s.log(a.usuario, k.label, numero,
          std::string(isNew ? "Inclusão" : "Alteração") + " - " + k.label + " " +
              sixDigits(numero) + ", " + std::to_string(items.size()) +
              (items.size() == 1 ? " item" : " itens"));
    return std::to_string(numero);
}

void deleteDocument(Session &s, const DeleteArgs &a)
{
    const Kind &k = kindOrRefuse(a.flag);
    Connection &db = s.db;
    if (a.numero <= 0 || !liveHeader(db, k, a.numero))
        throw Refusal(k.notFound);
    Stored st = loadStored(db, k, a.numero);
    std::set<long long> touched;
    for (const auto &[m, dev] : st.materials)
        touched.insert(m);
    std::map<long long, double> before;
    if (k.movement != Movement::None)
        before = balances(db, touched);

    Value now(proto::DateTime::now());
    db.exec("Update " + k.header + " Set " + k.headCol("Exclusao") + " = ? Where " + k.key + " = ?",
            {now, iv(a.numero)});
    db.exec("Update " + k.items + " Set " + k.itemCol("Exclusao") + " = ? Where " + k.itemKey() +
                " = ? and " + k.itemCol("Exclusao") + " is Null",
            {now, iv(a.numero)});
    // The order or requisition this document came from can be converted again.
    if (k.conversion && st.source > 0)
        reopenSource(db, *k.conversion, st.source, a.numero);
    if (k.movement != Movement::None)
        settleStock(db, k, touched, before, {}, false);

    s.log(a.numUsuario, k.label, a.numero, "Exclusão - " + k.label + " " + sixDigits(a.numero));
}

std::string brDate(const Value &v)
{
    auto d = v.toDate();
    if (!d)
        return v.toString();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d->day, d->month, d->year);
    return buf;
}

// Code 21: the return of one loaned item (Numero = the loan, Numero2 = the material).
void returnLoanItem(Session &s, const DeleteArgs &a)
{
    const Kind &k = kindOrRefuse(proto::FlagEmprestimos);
    Connection &db = s.db;
    if (a.numero <= 0 || !liveHeader(db, k, a.numero))
        throw Refusal(k.notFound);
    proto::Dataset item = db.query("Select T21_Devolucao From T21_EMPRE2"
                                   " Where T21_NumEmprest = ? and T21_NumMaterial = ?"
                                   "   and T21_Exclusao is Null",
                                   {iv(a.numero), iv(a.numero2)});
    if (item.rows.empty())
        throw Refusal("Este material não faz parte do empréstimo.");
    if (!item.rows[0][0].isNull())
        throw Refusal("Este item já foi devolvido em " + brDate(item.rows[0][0]) + ".");
    db.exec("Update T21_EMPRE2 Set T21_Devolucao = ? Where T21_NumEmprest = ?"
            " and T21_NumMaterial = ? and T21_Exclusao is Null",
            {Value(proto::Date::today()), iv(a.numero), iv(a.numero2)});
    recomputeStock(db, {a.numero2});
    s.log(a.numUsuario, k.label, a.numero,
          "Devolução - " + k.label + " " + sixDigits(a.numero) + ", material " +
              sixDigits(a.numero2));
}

} // namespace

std::vector<TableDef> schemaDocuments()
{
    return documentTables();
}

void registerDocuments(std::map<int, CodeHandlers> &t)
{
    for (const Kind &k : kinds()) {
        QueryFn printout = nullptr;
        if (k.flag == proto::FlagRequisicoes || k.flag == proto::FlagPerdas)
            printout = &queryPrintout;
        t[k.flag] = CodeHandlers{k.flag, printout, &saveDocument, &deleteDocument};
        t[k.listFlag] = CodeHandlers{k.listFlag, &queryList, nullptr, nullptr};
        t[k.itemsFlag] = CodeHandlers{k.itemsFlag, &queryItems, nullptr, nullptr};
    }
    t[proto::FlagCustoMedio] =
        CodeHandlers{proto::FlagCustoMedio, &queryAverageCost, nullptr, nullptr};
    t[proto::FlagDevolucao] = CodeHandlers{proto::FlagDevolucao, nullptr, nullptr, &returnLoanItem};
}

} // namespace srv
