// Placeholder until this family is built.
#include "server/tables/families.h"

namespace srv {
std::vector<TableDef> schemaUsers() { return {}; }
} // namespace srv
namespace srv {
void registerUsers(std::map<int, CodeHandlers> &) {}
void seedUsers(Connection &) {}
}
