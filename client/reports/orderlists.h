#pragma once
// The purchase orders and the requisitions of a period still waiting for their conversion.
#include "client/reportengine/reportdefinition.h"

namespace report {
ReportDefinition definitionT10_PEDI_Relat1();
ReportDefinition definitionT14_REQU_Relat1();
} // namespace report
