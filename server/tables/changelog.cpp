// The change log: one row per inclusion, change and deletion, written in the same
// transaction as the change itself.
#include "server/tables/families.h"

namespace srv {

std::vector<TableDef> schemaChangeLog()
{
    TableDef t;
    t.name = "T98_TABLOG";
    t.columns = {
        {"T98_NumLog", "INTEGER", "", true, true},
        {"T98_NumUsuario", "INTEGER", "0", true, false},
        {"T98_Chave", "INTEGER", "0", true, false},
        {"T98_Descricao", "VARCHAR(250)", "''", true, false},
        {"T98_Tabela", "VARCHAR(30)", "''", true, false},
        {"T98_Data", "TIMESTAMP", "", false, false},
    };
    t.indexes = {{"T98_TABLOG_Usuario_Data", "T98_NumUsuario, T98_Data"}};
    return {t};
}

void Session::log(long long usuario, const std::string &tabela, long long chave,
                  const std::string &description)
{
    // Numbered inside the caller's write transaction, so two writers never take one number.
    long long num = db.scalar("select coalesce(max(T98_NumLog), 0) + 1 from T98_TABLOG").toInt();
    proto::DateTime now = proto::DateTime::now();
    now.msec = 0;
    db.exec(
        "insert into T98_TABLOG (T98_NumLog, T98_NumUsuario, T98_Chave, T98_Descricao, "
        "T98_Tabela, T98_Data) values (?, ?, ?, ?, ?, ?)",
        {std::int64_t(num), std::int64_t(usuario), std::int64_t(chave), description, tabela, now});
}

} // namespace srv
