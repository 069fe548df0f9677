#pragma once
// What a table family's handlers receive and how they are registered: the one contract between
// the dispatch and server/tables.
#include "protocol/message.h"
#include "server/storage/database.h"
#include <map>
#include <string>

namespace srv {

struct QueryArgs {
    int flag = 0;
    std::string filtro;
    bool desativados = false;
    proto::Date data1, data2;
    std::string rotina;
    std::string usuario;             // user name
    RowObserver *observer = nullptr; // told the rows of a code-99 query as they are read
    int sqlTimeoutMs = 60000;        // time limit of a code-99 query (the server's option)
};

struct SaveArgs {
    int flag = 0;
    proto::Dataset tabela;
    proto::Dataset tabela2; // empty (no fields) when not sent
    bool hasTabela2 = false;
    long long usuario = 0; // user number
    std::string rotina;
};

struct DeleteArgs {
    int flag = 0;
    long long numero = 0;
    long long numero2 = 0;
    long long numUsuario = 0;
    std::string usuario;
    std::string rotina;
};

// What a handler works with: the connection (inside the write transaction for saves and
// deletions) and the change log.
struct Session {
    Connection &db;
    // Adds a T98_TABLOG row in the current transaction. `tabela` is one of the log labels
    // ("Usuário", "Grupo", "Entrada", ...), `operacao` "Inclusão", "Alteração" or "Exclusão".
    void log(long long usuario, const std::string &tabela, long long chave,
             const std::string &description);
};

using QueryFn = proto::Dataset (*)(Session &, const QueryArgs &);
using SaveFn = std::string (*)(Session &, const SaveArgs &); // returns the record number
using DeleteFn = void (*)(Session &, const DeleteArgs &);    // throws Refusal

struct CodeHandlers {
    int flag;
    QueryFn query = nullptr;
    SaveFn save = nullptr;
    DeleteFn remove = nullptr;
};

// Each table family registers its codes here (one line per code).
void registerCodes(std::map<int, CodeHandlers> &table);

} // namespace srv
