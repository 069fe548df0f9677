#pragma once
// Table code 99: a SELECT text composed by a report or look-up screen, run read-only; or the
// keyword "SOBRE", answered with the bare version text of the build.
#include "server/codehandlers.h"

namespace srv {

proto::Dataset querySql(Session &s, const QueryArgs &args);

} // namespace srv
