/*
 * Returns the version text and release number from compile-time macros.
 */
#include "protocol/version.h"

namespace proto {

const char *version()
{
    return KELVADRO_VERSION;
}

int releaseNumber()
{
    return KELVADRO_RELEASE;
}

} // namespace proto
