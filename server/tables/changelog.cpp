// Placeholder until this family is built.
#include "server/tables/families.h"

namespace srv {
std::vector<TableDef> schemaChangeLog() { return {}; }
} // namespace srv
