#pragma once
// In-process server on a fresh database in a temporary folder, for the server tests.
#include "protocol/events.h"
#include "protocol/message.h"
#include "protocol/tablecodes.h"
#include "server/dispatch.h"
#include <QTemporaryDir>
#include <memory>

class TestServer {
public:
    TestServer();
    srv::Server &server() { return *m_server; }
    std::string dbPath() const { return m_dbPath; }

    proto::Params call(std::string_view group, std::string_view event, const proto::Params &in)
    {
        return m_server->handle(group, event, in);
    }
    // "Consulta": returns the rows; fails the test's QVERIFY through the returned Resposta.
    proto::Params consulta(int flag, const std::string &filtro = {}, bool desativados = true,
                           proto::Date data1 = {}, proto::Date data2 = {});
    proto::Dataset rows(int flag, const std::string &filtro = {}, bool desativados = true,
                        proto::Date data1 = {}, proto::Date data2 = {});
    // "Grava" of one dataset (and optional detail); returns Resposta.
    std::string grava(int flag, const proto::Dataset &tabela,
                      const proto::Dataset *tabela2 = nullptr, long long usuario = 1);
    // "Exclui"; returns Resposta.
    std::string exclui(int flag, long long numero, long long numero2 = 0, long long usuario = 1);
    // Code 99.
    proto::Dataset sql(const std::string &select);

private:
    QTemporaryDir m_dir;
    std::string m_dbPath;
    std::unique_ptr<srv::Server> m_server;
};

// A one-row dataset from (name, value) pairs; field types follow the values.
proto::Dataset oneRow(std::initializer_list<std::pair<std::string, proto::Value>> cols,
                      const std::string &table = "MemTable");
