#include "server/tables/sqlquery.h"

#include "protocol/tablecodes.h"
#include "server/tables/families.h"

#include <atomic>

namespace srv {

namespace {

std::atomic<int> g_timeoutMs{60000};

std::string_view trimmed(std::string_view s)
{
    const char *blanks = " \t\r\n";
    std::size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos)
        return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

bool isSobre(std::string_view s)
{
    s = trimmed(s);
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

void setSqlQueryTimeoutMs(int ms)
{
    g_timeoutMs = ms > 0 ? ms : 1;
}

int sqlQueryTimeoutMs()
{
    return g_timeoutMs;
}

proto::Dataset querySql(Session &s, const QueryArgs &args)
{
    if (isSobre(args.filtro)) {
        proto::Dataset ds;
        ds.fields.push_back({"Versao", proto::FieldType::String, 0});
        ds.rows.push_back({proto::Value(kServerVersion)});
        return ds;
    }
    return s.db.queryReadOnly(args.filtro, g_timeoutMs, args.observer);
}

void registerSqlQuery(std::map<int, CodeHandlers> &t)
{
    t[proto::FlagSQL] = {proto::FlagSQL, querySql, nullptr, nullptr};
}

} // namespace srv
