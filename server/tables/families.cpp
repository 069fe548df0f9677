/*
 * Gathers the schema of all six table families into one list, then lets each family fill the
 * code-to-handler map in turn.
 */
#include "server/tables/families.h"

namespace srv {

std::vector<TableDef> fullSchema()
{
    std::vector<TableDef> all;
    // Each family's tables are appended in the order listed here.
    for (auto part : {schemaUsers(), schemaConfig(), schemaRegisters(), schemaMaterials(),
                      schemaDocuments(), schemaChangeLog()})
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A family that assigns through t[code] replaces any handler an earlier family set for the same
// code.
void registerCodes(std::map<int, CodeHandlers> &t)
{
    registerUsers(t);
    registerConfig(t);
    registerRegisters(t);
    registerMaterials(t);
    registerDocuments(t);
    registerSqlQuery(t);
}

} // namespace srv
