#pragma once
// The lists of stock exits of a period: the exit documents with their notes, and their items
// by date, number, cost centre, material, document number, group, registering user and
// receiving employee.
#include "client/reportengine/reportdefinition.h"

namespace report {
ReportDefinition definitionT16_SAID_Relat1();
ReportDefinition definitionT16_SAID_Datas1();
ReportDefinition definitionT16_SAID_Numero();
ReportDefinition definitionT16_SAID_CCusto();
ReportDefinition definitionT16_SAID_Mater1();
ReportDefinition definitionT16_SAID_Notas1();
ReportDefinition definitionT16_SAID_Grupos();
ReportDefinition definitionT16_SAID_Usuari();
ReportDefinition definitionT16_SAID_Funcio();
} // namespace report
