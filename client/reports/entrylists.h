#pragma once
// The lists of stock entries of a period: the entry documents with their notes, and their
// items by date, number, supplier, material, group and the supplier's document number.
#include "client/reportengine/reportdefinition.h"

namespace report {
ReportDefinition definitionT12_ENTR_Relat1();
ReportDefinition definitionT12_ENTR_Datas1();
ReportDefinition definitionT12_ENTR_Numero();
ReportDefinition definitionT12_ENTR_Fornec();
ReportDefinition definitionT12_ENTR_Mater1();
ReportDefinition definitionT12_ENTR_Grupos();
ReportDefinition definitionT12_ENTR_Notas1();
} // namespace report
