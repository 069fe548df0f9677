#include "server/storage/sqliteheap.h"

#include <cstdint>
#include <mutex>
#include <sqlite3.h>

namespace srv {

namespace {

// The server's own statements take a few MB of cache per request thread; a client text's sort
// of long texts takes about a tenth of what it sorts (see the client connection's cache).
constexpr std::int64_t kHeapLimit = std::int64_t(1) << 30;

} // namespace

void limitSqliteHeap()
{
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_hard_heap_limit64(kHeapLimit); });
}

bool sqliteHeapShortForClientTexts()
{
    // Read back: the bound in force counts.
    const sqlite3_int64 limit = sqlite3_hard_heap_limit64(-1);
    return limit > 0 && sqlite3_memory_used() > limit / 4 * 3;
}

} // namespace srv
