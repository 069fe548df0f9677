// Placeholder until this family is built.
#include "server/tables/families.h"

namespace srv {
std::vector<TableDef> schemaMaterials() { return {}; }
} // namespace srv
namespace srv { void registerMaterials(std::map<int, CodeHandlers> &) {} }
