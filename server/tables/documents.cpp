// Placeholder until this family is built.
#include "server/tables/families.h"

namespace srv {
std::vector<TableDef> schemaDocuments() { return {}; }
} // namespace srv
namespace srv { void registerDocuments(std::map<int, CodeHandlers> &) {} }
