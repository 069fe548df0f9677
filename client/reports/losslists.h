#pragma once
// The losses of a period (the notes, and their items by material) and the loaned items by
// date, material and employee.
#include "client/reportengine/reportdefinition.h"

namespace report {
ReportDefinition definitionT18_PERD_Relat1();
ReportDefinition definitionT18_PERD_Relat2();
ReportDefinition definitionT20_EMPR_Datas1();
ReportDefinition definitionT20_EMPR_Mater1();
ReportDefinition definitionT20_EMPR_Funcio();
} // namespace report
