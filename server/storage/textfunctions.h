#pragma once
// Our own versions of the SQLite text functions whose work can grow with the product of two
// text lengths within one call (instr, replace, trim with a character set, LIKE and GLOB),
// for the connection that runs client texts. They answer as SQLite's own do (LIKE compares
// letter case, as everywhere on this server), but search in linear time or stop as soon as
// the text's watch says so.
#include <sqlite3.h>

namespace srv {

class QueryWatch;

// Registers them on `db`; `watch` outlives the connection's statements.
void registerTextFunctions(sqlite3 *db, QueryWatch *watch);

} // namespace srv
