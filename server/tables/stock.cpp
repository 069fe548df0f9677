#include "server/tables/stock.h"

namespace srv {

namespace {

// Live entry items of one material (an SQL expression: a column or `?`) whose entry is live
// too (a deletion marks both).
std::string liveEntryItemsOf(std::string_view material)
{
    return std::string(" From T13_ENTRA2, T12_ENTRA1 Where T13_NumMaterial = ") +
           std::string(material) +
           " and T13_Exclusao is Null"
           "   and T12_NumEntrada = T13_NumEntrada"
           "   and T12_Exclusao is Null";
}
const std::string liveEntryItems = liveEntryItemsOf("?");

// The average unit cost over those items: the same expression the reports use, so a cost
// read or stored here and one printed by a report never differ in the last decimal.
const std::string averageCost =
    "Round(Sum(Cast(T13_Total as Float)) / Sum(Cast(T13_Qtd as Float)), 5)";

std::string averageCostQuery(std::string_view material, bool dated)
{
    return "Select Coalesce(" + averageCost + ", 0.0)" + liveEntryItemsOf(material) +
           (dated ? " and T12_Data <= ?" : "");
}

double number(const proto::Value &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

double custoMedio(Connection &db, long long material, std::optional<proto::Date> ate)
{
    proto::Value m{std::int64_t(material)};
    if (ate && ate->valid())
        return number(db.scalar(averageCostQuery("?", true), {m, proto::Value(*ate)}));
    return number(db.scalar(averageCostQuery("?", false), {m}));
}

std::string custoMedioColumn(std::string_view material)
{
    return "(" + averageCostQuery(material, false) + ")";
}

StockFigures stockFigures(Connection &db, long long material)
{
    // One statement for all the figures: a save touches up to dozens of materials.
    static const std::string sql =
        std::string("Select (Select Sum(T13_Qtd)") + liveEntryItems +
        "),"
        " (Select Sum(T17_Qtd) From T17_SAIDA2, T16_SAIDA1"
        "   Where T17_NumMaterial = ? and T17_Exclusao is Null"
        "     and T16_NumSaida = T17_NumSaida and T16_Exclusao is Null),"
        " (Select Sum(T19_Qtd) From T19_PERDA2, T18_PERDA1"
        "   Where T19_NumMaterial = ? and T19_Exclusao is Null"
        "     and T18_NumPerda = T19_NumPerda and T18_Exclusao is Null),"
        " (Select Sum(T21_Qtd) From T21_EMPRE2, T20_EMPRE1"
        "   Where T21_NumMaterial = ? and T21_Exclusao is Null and T21_Devolucao is Null"
        "     and T20_NumEmprest = T21_NumEmprest and T20_Exclusao is Null)," +
        " (Select T13_Valor" + liveEntryItems +
        "   Order by T12_Data desc, T12_NumEntrada desc Limit 1)," + " (Select " + averageCost +
        liveEntryItems + ")";
    proto::Value m{std::int64_t(material)};
    proto::Dataset ds = db.query(sql, {m, m, m, m, m, m});
    const auto &row = ds.rows.at(0);
    StockFigures f;
    f.entries = number(row[0]);
    f.exits = number(row[1]) + number(row[2]);
    f.emprest = number(row[3]);
    f.saldo = f.entries - f.exits - f.emprest;
    f.ultCusto = number(row[4]);
    f.custoMedio = number(row[5]);
    return f;
}

std::map<long long, StockFigures> recomputeStock(Connection &db,
                                                 const std::set<long long> &materials)
{
    std::map<long long, StockFigures> all;
    for (long long m : materials) {
        StockFigures f = stockFigures(db, m);
        db.exec("Update T04_MATERI Set T04_Entradas = ?, T04_Saidas = ?, T04_Emprest = ?,"
                " T04_Saldo = ?, T04_UltCusto = ?, T04_CustoMedio = ?"
                " Where T04_NumMaterial = ?",
                {f.entries, f.exits, f.emprest, f.saldo, f.ultCusto, f.custoMedio,
                 proto::Value(std::int64_t(m))});
        all[m] = f;
    }
    return all;
}

} // namespace srv
