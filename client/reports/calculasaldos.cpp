#include "client/reports/calculasaldos.h"

#include "client/data/kelvadroerror.h"

#include <algorithm>
#include <utility>

namespace FuncTAB_MATERI {

std::size_t queryColumn(const proto::Dataset &ds, const char *name)
{
    const int c = ds.fieldIndex(name);
    if (c < 0)
        throw KelvadroError(
            QStringLiteral("A coluna %1 não veio na consulta.").arg(QLatin1String(name)));
    return std::size_t(c);
}

namespace {

double numero(const proto::Value &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

void CalculaSaldos(MemTable *pMemTable, bool pIncluiTodos)
{
    // Worked on the rows as one block: a listing of every material is large, and deleting
    // rows one by one from the table would cost a pass over the table each.
    proto::Dataset ds = pMemTable->toDataset(pMemTable->objectName());
    CalculaSaldos(ds, pIncluiTodos);
    pMemTable->fromDataset(std::move(ds));
}

void CalculaSaldos(proto::Dataset &ds, bool pIncluiTodos)
{
    const std::size_t e = queryColumn(ds, "MEM_Entradas");
    const std::size_t s = queryColumn(ds, "MEM_Saidas");
    const std::size_t saldo = queryColumn(ds, "MEM_Saldo");
    const std::size_t custo = queryColumn(ds, "MEM_CustoMed");
    const std::size_t total = queryColumn(ds, "MEM_Total");
    if (!pIncluiTodos) {
        ds.rows.erase(std::remove_if(ds.rows.begin(), ds.rows.end(),
                                     [&](const std::vector<proto::Value> &r) {
                                         return numero(r[e]) + numero(r[s]) <= 0;
                                     }),
                      ds.rows.end());
    }
    for (auto &r : ds.rows) {
        const double q = numero(r[e]) + numero(r[s]);
        r[saldo] = q;
        r[total] = q * numero(r[custo]);
    }
}

} // namespace FuncTAB_MATERI
