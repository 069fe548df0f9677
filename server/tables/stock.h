#pragma once
// Stock balances and costs of the materials, always derived from the live movement rows:
// nothing here adds to or subtracts from a stored balance.
#include "server/storage/database.h"
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace srv {

// Average unit cost of a material: the sum of the live entry items' totals over their
// quantities, rounded to 5 decimals; only entries dated up to `ate` when given; 0 without
// entries.
double custoMedio(Connection &db, long long material, std::optional<proto::Date> ate);
// The same cost, all entries, as a column of a query over T04_MATERI: `material` is the SQL
// expression of the material's number (e.g. T04_NumMaterial).
std::string custoMedioColumn(std::string_view material);

struct StockFigures {
    double entries = 0;  // live entry items
    double exits = 0;    // live exit and loss items
    double emprest = 0;  // live loan items not returned
    double saldo = 0;    // entries - exits - emprest
    double ultCusto = 0; // unit value of the latest-dated live entry item
    double custoMedio = 0;
};

// The figures of one material as the live rows give them now.
StockFigures stockFigures(Connection &db, long long material);

// Writes the figures of each material into T04_MATERI and returns them.
std::map<long long, StockFigures> recomputeStock(Connection &db,
                                                 const std::set<long long> &materials);

} // namespace srv
