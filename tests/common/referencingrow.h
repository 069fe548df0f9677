#pragma once
// Rows that point at a key, for the tests of deletions that such a row must block.
#include "server/storage/database.h"
#include <string>

// Inserts a row into `table` whose `column` holds `value`; every other column that requires a
// value gets 1 and the rest take their defaults.
void insertReferencing(srv::Connection &db, const std::string &table, const std::string &column,
                       long long value);
