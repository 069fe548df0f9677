#pragma once
// The memory SQLite may take in this process: its page caches, and what client texts' sorts
// and groupings hold while they merge what they wrote to disk. Beyond a bound SQLite's
// allocations fail (the statement ends with SQLITE_NOMEM); client texts stop earlier, so that
// the server's own statements keep room.

namespace srv {

// Sets the bound; once per process, before the first connection.
void limitSqliteHeap();

// SQLite's heap has passed the part client texts may use.
bool sqliteHeapShortForClientTexts();

} // namespace srv
