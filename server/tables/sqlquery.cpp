/*
 * Answers the SQL table code. A filter equal to SOBRE yields a one-row "Versao" dataset holding
 * the version text. Any other filter is run through the connection's read-only query, with the
 * caller's timeout and observer. Only a query handler is installed.
 */
#include "server/tables/sqlquery.h"
#include "protocol/version.h"

#include "protocol/tablecodes.h"
#include "server/tables/families.h"
#include "server/textparsing.h"

namespace srv {

namespace {

// The comparison ignores surrounding whitespace and ASCII letter case, so " sobre " matches but
// "sobres" does not.
bool isSobre(const std::string &filtro)
{
    const std::string s = trimmedWhitespace(filtro);
    if (s.size() != 5)
        return false;
    for (std::size_t i = 0; i < 5; ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        if (c != "SOBRE"[i])
            return false;
    }
    return true;
}

} // namespace

proto::Dataset querySql(Session &s, const QueryArgs &args)
{
    if (isSobre(args.filtro)) {
        proto::Dataset ds;
        ds.fields.push_back({"Versao", proto::FieldType::String, 0});
        ds.rows.push_back({proto::Value(proto::version())});
        return ds;
    }
    return s.db.queryReadOnly(args.filtro, args.sqlTimeoutMs, args.observer);
}

void registerSqlQuery(std::map<int, CodeHandlers> &t)
{
    t[proto::FlagSQL] = {proto::FlagSQL, querySql, nullptr, nullptr};
}

} // namespace srv
