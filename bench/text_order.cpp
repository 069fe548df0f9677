// Cost of sorting a large report by group and material name in Portuguese order, against
// the same sort by the texts' bytes, on the benchmark data set (bench_seed_dataset).
// Usage: bench_text_order <database file>
#include "server/storage/database.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every exit item with its material and group, as the exits-by-group report reads them.
const std::string kReport = "select T06_Grupo, T04_Material, T17_Qtd from T17_SAIDA2"
                            " join T04_MATERI on T04_NumMaterial = T17_NumMaterial"
                            " left join T06_GRUPOS on T06_NumGrupo = T04_NumGrupo";

double medianMs(srv::Connection &c, const std::string &sql, std::size_t &rows)
{
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        rows = c.query(sql).rows.size();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
        return 2;
    }
    auto db = srv::openSqlite(argv[1]);
    auto c = db->connect();
    std::size_t rows = 0;
    const double none = medianMs(*c, kReport, rows);
    const double bytes = medianMs(
        *c, kReport + " order by T06_Grupo collate binary, T04_Material collate binary", rows);
    const double portuguese = medianMs(*c, kReport + " order by T06_Grupo, T04_Material", rows);
    std::printf("%zu rows: unsorted %.0f ms, sorted by bytes %.0f ms, in Portuguese order %.0f ms"
                " (sort %.0f ms against %.0f ms)\n",
                rows, none, bytes, portuguese, portuguese - none, bytes - none);
    // The materials list: by bytes its index gives the order, in Portuguese order it is sorted.
    const std::string list = "select T04_NumMaterial, T04_Material from T04_MATERI order by ";
    const double indexed =
        medianMs(*c, list + "T04_Material collate binary, T04_NumMaterial", rows);
    const double sorted = medianMs(*c, list + "T04_Material, T04_NumMaterial", rows);
    std::printf("materials list, %zu rows: by bytes %.0f ms, in Portuguese order %.0f ms\n", rows,
                indexed, sorted);
    return 0;
}
