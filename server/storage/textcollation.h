#pragma once
// Text order as a Brazilian user expects it ("ÁGUA" next to "ABACAXI", not after "ZINCO"),
// registered in each SQLite connection as a collation. Two texts compare equal only when
// their bytes are equal, so grouping and equality under it stay exact ("JOSE" and "JOSÉ"
// are two names).
#include <sqlite3.h>

namespace srv {

class QueryWatch;

inline constexpr const char *kTextCollation = "PT_BR";

// Registers kTextCollation on `db`, with a collator of its own (collators are not shared
// between threads). Throws DbError when the collator cannot be opened. With a `watch`, a sort
// (one step of SQLite, however many rows) compares bytes only once the watch has expired, so
// that it ends at once and the statement stops.
void registerTextCollation(sqlite3 *db, QueryWatch *watch = nullptr);

} // namespace srv
