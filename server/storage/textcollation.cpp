#include "server/storage/textcollation.h"

#include "server/storage/asciiorder.h"
#include "server/storage/database.h"
#include "server/storage/querywatch.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unicode/ucol.h>

namespace srv {

namespace {

struct Collation {
    UCollator *collator;
    const AsciiOrder *ascii;
    QueryWatch *watch;
    unsigned calls = 0;
    bool late = false;
    QueryClock::time_point lateFor; // the deadline `late` was found for
};

void closeCollation(void *p)
{
    auto *c = static_cast<Collation *>(p);
    ucol_close(c->collator);
    delete c;
}

// The watch is asked every so many comparisons, and before each one of long texts.
bool pastLimit(Collation &c, int na, int nb)
{
    if (!c.watch)
        return false;
    if (c.late && c.lateFor == c.watch->deadline())
        return true;
    if (++c.calls % 64 != 0 && na + nb < 4096)
        return false;
    c.late = !c.watch->proceed();
    c.lateFor = c.watch->deadline();
    return c.late;
}

int compareBytes(int na, const void *a, int nb, const void *b)
{
    const int c = std::memcmp(a, b, std::size_t(std::min(na, nb)));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

int compareText(void *p, int na, const void *a, int nb, const void *b)
{
    // Reports sort many copies of a few names (groups, materials): equal texts skip ICU.
    if (na == nb && std::memcmp(a, b, std::size_t(na)) == 0)
        return 0;
    auto &c = *static_cast<Collation *>(p);
    if (pastLimit(c, na, nb))
        return compareBytes(na, a, nb, b);
    const std::optional<int> table =
        c.ascii->compare({static_cast<const char *>(a), std::size_t(na)},
                         {static_cast<const char *>(b), std::size_t(nb)});
    if (table)
        return *table != 0 ? *table : compareBytes(na, a, nb, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(c.collator, static_cast<const char *>(a), na,
                                                static_cast<const char *>(b), nb, &status);
    if (U_SUCCESS(status) && r != UCOL_EQUAL)
        return r == UCOL_LESS ? -1 : 1;
    // Texts the language's rules do not tell apart are still different texts.
    return compareBytes(na, a, nb, b);
}

} // namespace

void registerTextCollation(sqlite3 *db, QueryWatch *watch)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("pt_BR", &status);
    if (U_FAILURE(status) || !collator) {
        ucol_close(collator);
        throw DbError(std::string("cannot open the pt_BR collator: ") + u_errorName(status));
    }
    // Read once: every connection opens the same collator.
    static const AsciiOrder ascii(collator);
    auto *collation = new Collation{collator, &ascii, watch, 0, false, {}};
    const int rc = sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, collation,
                                               compareText, closeCollation);
    if (rc != SQLITE_OK) {
        closeCollation(collation); // SQLite leaves it to us when it fails
        throw DbError(std::string("cannot register the text collation: ") + sqlite3_errstr(rc));
    }
}

} // namespace srv
