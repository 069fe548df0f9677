#include "server/storage/textcollation.h"

#include "server/storage/database.h"

#include <algorithm>
#include <cstring>
#include <unicode/ucol.h>

namespace srv {

namespace {

void closeCollator(void *collator)
{
    ucol_close(static_cast<UCollator *>(collator));
}

int compareBytes(int na, const void *a, int nb, const void *b)
{
    const int c = std::memcmp(a, b, std::size_t(std::min(na, nb)));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return na < nb ? -1 : na > nb ? 1 : 0;
}

int compareText(void *collator, int na, const void *a, int nb, const void *b)
{
    // Reports sort many copies of a few names (groups, materials): equal texts skip ICU.
    if (na == nb && std::memcmp(a, b, std::size_t(na)) == 0)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(static_cast<UCollator *>(collator), static_cast<const char *>(a), na,
                         static_cast<const char *>(b), nb, &status);
    if (U_SUCCESS(status) && r != UCOL_EQUAL)
        return r == UCOL_LESS ? -1 : 1;
    // Texts the language's rules do not tell apart are still different texts.
    return compareBytes(na, a, nb, b);
}

} // namespace

void registerTextCollation(sqlite3 *db)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("pt_BR", &status);
    if (U_FAILURE(status) || !collator) {
        ucol_close(collator);
        throw DbError(std::string("cannot open the pt_BR collator: ") + u_errorName(status));
    }
    const int rc = sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, collator,
                                               compareText, closeCollator);
    if (rc != SQLITE_OK) {
        ucol_close(collator);
        throw DbError(std::string("cannot register the text collation: ") + sqlite3_errstr(rc));
    }
}

} // namespace srv
