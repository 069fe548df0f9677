// Placeholder until this family is built.
#include "server/tables/families.h"

namespace srv {
std::vector<TableDef> schemaRegisters() { return {}; }
} // namespace srv
namespace srv { void registerRegisters(std::map<int, CodeHandlers> &) {} }
