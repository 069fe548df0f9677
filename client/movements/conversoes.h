#pragma once
// The two conversions: an order into an entry, a requisition into an exit.
#include "client/movements/documentconvertform.h"

namespace kconversions {

const ConversionDef &orderToEntry();
const ConversionDef &requisitionToExit();

} // namespace kconversions
