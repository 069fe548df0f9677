// The one configuration row shared by every user (code 3).
#include "protocol/tablecodes.h"
#include "server/tables/families.h"
#include "server/textparsing.h"

namespace srv {

namespace {

// The ten columns schemaConfig declares, in the same order, so the query returns the whole row.
const char *Columns = "T03_Rodape, T03_MargemSup, T03_RelTelaParcial, T03_CasasDecV, "
                      "T03_CasasDecQ, T03_SomenteUsuarioAltera, T03_CriarAtalho, "
                      "T03_AvisoEstqMin, T03_UsarCustoMedio, T03_ArqFoto";

// The select has no where clause: it returns every row the table holds, which is one once
// seedConfig has run.
proto::Dataset queryConfig(Session &s, const QueryArgs &)
{
    return s.db.query(std::string("select ") + Columns + " from T03_CONFIG");
}

// Both bounds are inclusive, and the message is sent exactly as written.
struct IntRange {
    const char *column;
    int min, max;
    const char *message;
};

// The ranges the configuration screen offers; anything else would break report layouts
// and display masks.
const IntRange Ranges[] = {
    {"T03_MargemSup", 10, 90, "A margem superior deve estar entre 10 e 90 milímetros."},
    {"T03_CasasDecV", 0, 5, "A quantidade de casas decimais dos valores deve estar entre 0 e 5."},
    {"T03_CasasDecQ", 0, 5,
     "A quantidade de casas decimais das quantidades deve estar entre 0 e 5."},
};

// Each of these is written through toBool, whatever form the client sent.
const char *const Booleans[] = {"T03_RelTelaParcial", "T03_SomenteUsuarioAltera", "T03_CriarAtalho",
                                "T03_AvisoEstqMin", "T03_UsarCustoMedio"};

// Columns the client did not send keep their stored values.
std::string saveConfig(Session &s, const SaveArgs &a)
{
    const proto::Dataset &ds = a.tabela;
    // Zero rows and several rows are both refused before anything is written.
    if (ds.rows.size() != 1)
        throw Refusal("Envie exatamente uma linha de configuração.");
    std::string sets;
    Binds binds;
    // Fragments and binds grow together, so the nth "?" always meets the nth value. Sending
    // T03_Rodape and T03_MargemSup gives "T03_Rodape = ?, T03_MargemSup = ?" with two binds.
    auto set = [&](const char *column, proto::Value v) {
        sets += (sets.empty() ? "" : ", ") + std::string(column) + " = ?";
        binds.push_back(std::move(v));
    };
    if (ds.hasField("T03_Rodape")) {
        std::string rodape = ds.value(0, "T03_Rodape").toString();
        // 60 matches the column's VARCHAR(60).
        if (charCount(rodape) > 60)
            throw Refusal("O rodapé pode ter no máximo 60 caracteres.");
        set("T03_Rodape", rodape);
    }
    for (const IntRange &r : Ranges) {
        if (!ds.hasField(r.column))
            continue;
        // For T03_MargemSup, 9 is refused while 10 and 90 are kept.
        std::int64_t v = ds.value(0, r.column).toInt();
        if (v < r.min || v > r.max)
            throw Refusal(r.message);
        set(r.column, v);
    }
    for (const char *b : Booleans)
        if (ds.hasField(b))
            set(b, ds.value(0, b).toBool());
    if (ds.hasField("T03_ArqFoto")) {
        std::string arq = ds.value(0, "T03_ArqFoto").toString();
        if (charCount(arq) > 255)
            throw Refusal("O nome do arquivo da foto pode ter no máximo 255 caracteres.");
        set("T03_ArqFoto", arq);
    }
    // Seeding before the update matters. The update has no where clause, so on an empty table it
    // would change nothing, yet the save would still be logged and reported as done.
    seedConfig(s.db);
    // If none of the known columns was sent, nothing is updated, but the row is still seeded and
    // the change is still logged.
    if (!sets.empty())
        s.db.exec("update T03_CONFIG set " + sets, binds);
    // The log always uses key 1, and the answer is "1" whatever changed.
    s.log(a.usuario, "Configuração", 1, "Alteração da configuração do sistema");
    return "1";
}

} // namespace

// The defaults here are what a freshly seeded row holds, because seedConfig inserts only
// T03_Rodape.
std::vector<TableDef> schemaConfig()
{
    TableDef t;
    t.name = "T03_CONFIG";
    t.columns = {
        {"T03_Rodape", "VARCHAR(60)", "''", true, false},
        {"T03_MargemSup", "INTEGER", "10", true, false},
        {"T03_RelTelaParcial", "BOOLEAN", "0", true, false},
        {"T03_CasasDecV", "INTEGER", "2", true, false},
        {"T03_CasasDecQ", "INTEGER", "2", true, false},
        {"T03_SomenteUsuarioAltera", "BOOLEAN", "0", true, false},
        {"T03_CriarAtalho", "BOOLEAN", "0", true, false},
        {"T03_AvisoEstqMin", "BOOLEAN", "0", true, false},
        {"T03_UsarCustoMedio", "BOOLEAN", "0", true, false},
        {"T03_ArqFoto", "VARCHAR(255)", "''", true, false},
    };
    return {t};
}

void registerConfig(std::map<int, CodeHandlers> &t)
{
    t[proto::FlagConfiguracao] = {proto::FlagConfiguracao, queryConfig, saveConfig, nullptr};
}

// The row takes the columns' defaults; there is always exactly one.
void seedConfig(Connection &db)
{
    // The count test keeps the row single: the insert runs only on an empty table, and any columns
    // it does not name take their defaults.
    if (db.scalar("select count(*) from T03_CONFIG").toInt() == 0)
        db.exec("insert into T03_CONFIG (T03_Rodape) values ('')");
}

} // namespace srv
