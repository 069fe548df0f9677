#include "protocol/version.h"

namespace proto {

const char *version()
{
    return KELVADRO_VERSION;
}

} // namespace proto
