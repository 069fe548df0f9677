/*
 * Runs an srv::Server inside the test process, on a database file in a temporary folder of its
 * own. It also shapes the parameters of the general group's Consulta, Grava and Exclui events.
 * Each helper builds a Params map and hands it to call(), which goes straight to the server's
 * handle(); it returns the reply or its Resposta. rows() also turns a non-empty Resposta into an
 * exception and the Tabela JSON into a Dataset.
 */
#include "tests/common/testserver.h"
#include <QTest>

using namespace proto;

TestServer::TestServer()
{
    // m_dir is declared before m_server, so the folder exists before the server opens its file;
    // members are destroyed in reverse, so the folder goes only after the server.
    m_dbPath = (m_dir.path() + "/test.fdb").toStdString();
    m_server = std::make_unique<srv::Server>(srv::ServerOptions{m_dbPath});
}

Params TestServer::consulta(int flag, const std::string &filtro, bool desativados, Date data1,
                            Date data2)
{
    // An invalid date means the caller gave none; the range then runs from today to tomorrow.
    if (!data1.valid())
        data1 = Date::today();
    if (!data2.valid())
        data2 = Date::today().addDays(1);
    Params p{{"Flag", flag},   {"Filtro", filtro},  {"Desativados", desativados}, {"Data1", data1},
             {"Data2", data2}, {"Rotina", "Teste"}, {"Usuario", "ADMIN"}};
    return call(GroupGeral, EvConsulta, p);
}

Dataset TestServer::rows(int flag, const std::string &filtro, bool desativados, Date data1,
                         Date data2)
{
    auto out = consulta(flag, filtro, desativados, data1, data2);
    auto resp = out["Resposta"].toString();
    // A non-empty Resposta is the server's refusal and becomes an exception naming the flag, such
    // as "Consulta 60: …", so an empty Tabela is never mistaken for a result.
    if (!resp.empty())
        throw std::runtime_error("Consulta " + std::to_string(flag) + ": " + resp);
    return datasetFromJson(out["Tabela"].toString());
}

std::string TestServer::grava(int flag, const Dataset &tabela, const Dataset *tabela2,
                              long long usuario)
{
    Params p{{"Flag", flag},
             {"Tabela", toJson(tabela)},
             {"Tabela2", tabela2 ? toJson(*tabela2) : std::string()},
             {"Usuario", std::to_string(usuario)},
             {"Rotina", "Teste"}};
    return call(GroupGeral, EvGrava, p)["Resposta"].toString();
}

std::string TestServer::exclui(int flag, long long numero, long long numero2, long long usuario)
{
    Params p{{"Flag", flag},
             {"Numero", std::int64_t(numero)},
             {"Numero2", std::to_string(numero2)},
             {"NumUsuario", std::int64_t(usuario)},
             {"Usuario", "ADMIN"},
             {"Rotina", "Teste"}};
    return call(GroupGeral, EvExclui, p)["Resposta"].toString();
}

Dataset TestServer::sql(const std::string &select)
{
    return rows(FlagSQL, select);
}

Dataset oneRow(std::initializer_list<std::pair<std::string, Value>> cols, const std::string &table)
{
    Dataset ds;
    ds.tableName = table;
    std::vector<Value> row;
    for (auto &[name, v] : cols) {
        // Any value not matched below becomes a String field of size 100, and every other type
        // gets size 0; a text value and true give String(100) and Boolean(0).
        FieldType t = FieldType::String;
        if (v.is<bool>())
            t = FieldType::Boolean;
        else if (v.is<std::int64_t>())
            t = FieldType::Integer;
        else if (v.is<double>())
            t = FieldType::Float;
        else if (v.is<Date>())
            t = FieldType::Date;
        else if (v.is<DateTime>())
            t = FieldType::DateTime;
        else if (v.is<Blob>())
            t = FieldType::Blob;
        ds.addField(name, t, t == FieldType::String ? 100 : 0);
        row.push_back(v);
    }
    ds.rows.push_back(std::move(row));
    return ds;
}
