#pragma once
// The users register described for the shared register screens.
#include "client/registers/registerdef.h"

namespace kregisters {
const RegisterDef &users();
} // namespace kregisters
