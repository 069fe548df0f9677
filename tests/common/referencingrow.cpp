/*
 * Runs one insert that gives the named column its value and every other column marked NOT NULL
 * with no default the value 1, so the row meets the table's required columns.
 */
#include "tests/common/referencingrow.h"

void insertReferencing(srv::Connection &db, const std::string &table, const std::string &column,
                       long long value)
{
    auto req = db.query("select name from pragma_table_info(?) where \"notnull\" = 1 "
                        "and dflt_value is null",
                        {table});
    std::string cols = column, vals = std::to_string(value);
    for (std::size_t r = 0; r < req.rows.size(); ++r) {
        auto c = req.value(r, "name").toString();
        if (c != column) {
            cols += ", " + c;
            vals += ", 1";
        }
    }
    db.exec("insert into " + table + " (" + cols + ") values (" + vals + ")");
}
