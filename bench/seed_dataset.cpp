// Fills a database file with the benchmark data set: 100,000 materials and 1,000,000 document
// items (orders, entries, requisitions, exits, losses, loans) with their balances.
// Usage: bench_seed <database file> [materials]
#include "bench/seed_tools.h"
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <database file> [materials]\n", argv[0]);
        return 2;
    }
    seed::Sizes s;
    if (argc > 2)
        s.materials = std::atoi(argv[2]);
    seed::generate(argv[1], s);
    return 0;
}
