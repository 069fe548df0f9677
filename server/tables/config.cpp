// Placeholder until this family is built.
#include "server/tables/families.h"

namespace srv {
std::vector<TableDef> schemaConfig() { return {}; }
} // namespace srv
namespace srv {
void registerConfig(std::map<int, CodeHandlers> &) {}
void seedConfig(Connection &) {}
}
