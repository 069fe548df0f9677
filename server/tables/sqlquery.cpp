// Placeholder until code 99 is built.
#include "server/tables/families.h"
namespace srv { void registerSqlQuery(std::map<int, CodeHandlers> &) {} }
