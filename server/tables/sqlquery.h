#pragma once
// Table code 99: a SELECT text composed by a report or look-up screen, run read-only; or the
// keyword "SOBRE", answered with the server's version.
#include "server/dispatch.h"

namespace srv {

inline constexpr const char *kServerVersion = "ServerKelvadro1 1.2.0";

proto::Dataset querySql(Session &s, const QueryArgs &args);

} // namespace srv
