#pragma once
// Each table family declares its tables (schema as data) and registers its table codes.
#include "server/codehandlers.h"
#include <vector>

namespace srv {

std::vector<TableDef> schemaUsers();     // T01_USUARI, T02_PERMIS   (tables/users.cpp)
std::vector<TableDef> schemaConfig();    // T03_CONFIG               (tables/config.cpp)
std::vector<TableDef> schemaChangeLog(); // T98_TABLOG               (tables/changelog.cpp)
std::vector<TableDef> schemaRegisters(); // T06, T07, T08, T22       (tables/registers.cpp)
std::vector<TableDef> schemaMaterials(); // T04_MATERI, T05_FOTOS    (tables/materials.cpp)
std::vector<TableDef> schemaDocuments(); // T10 .. T21               (tables/documents*.cpp)

void registerUsers(std::map<int, CodeHandlers> &t);     // 1, 2
void registerConfig(std::map<int, CodeHandlers> &t);    // 3
void registerRegisters(std::map<int, CodeHandlers> &t); // 6, 7, 8, 22
void registerMaterials(std::map<int, CodeHandlers> &t); // 4, 5, 9
void registerDocuments(std::map<int, CodeHandlers> &t); // 10 .. 21, 60 .. 79
void registerSqlQuery(std::map<int, CodeHandlers> &t);  // 99

// Rows a new database starts with (administrator user 1, the configuration row).
void seedUsers(Connection &db);
void seedConfig(Connection &db);

// The whole schema, in creation order.
std::vector<TableDef> fullSchema();

} // namespace srv
