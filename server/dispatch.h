#pragma once
// Event and table-code dispatch. The HTTP layer turns a request into (group, event, params)
// and calls Server::handle; tests call it in-process.
#include "protocol/message.h"
#include "server/codehandlers.h"
#include "server/storage/database.h"
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace srv {

struct ServerOptions {
    std::string dbPath;
    int sqlTimeoutMs = 60000;
    // What "AtualizaServidor" runs: "OK" or the reason. Only the server program can replace
    // itself; without it the event is refused.
    std::function<std::string()> updateProgram = {};
};

class Server {
public:
    explicit Server(ServerOptions opts);
    ~Server();
    // Runs one event; never throws: failures become "Resposta".
    proto::Params handle(std::string_view group, std::string_view event, const proto::Params &in);
    // The same answer as frameReply(encodeParams(handle(...))), the body the HTTP layer sends;
    // a query's rows are written straight into it, on several threads when there are many.
    // Never throws.
    std::string framedReply(std::string_view group, std::string_view event,
                            const proto::Params &in);
    Database &database() { return *m_db; }
    // The server is stopping: code-99 texts still running a moment from now end with a
    // refusal, and queries waiting for memory at once, so that their requests are answered
    // and the program can exit.
    void stopQueries();

private:
    Connection &connectionForThisThread();
    // Schema and first rows; run at start and by "AtualizaDatabase".
    void prepareDatabase(Connection &c);
    proto::Params consulta(const proto::Params &in);
    // One run of "Consulta" answered as framedReply answers it; throws MemoryExhausted.
    std::string consultaReply(const proto::Params &in);
    // Runs "Consulta" and hands its rows to `write`; a failure of the query or of `write`
    // comes back as the out parameters to answer, but a shortage of memory is thrown
    // (MemoryExhausted). Unknown codes throw Refusal.
    std::optional<proto::Params> runConsulta(const proto::Params &in,
                                             const std::function<void(proto::Dataset &&)> &write,
                                             RowObserver *observer = nullptr);
    proto::Params grava(const proto::Params &in);
    proto::Params exclui(const proto::Params &in);
    proto::Params validaUsuario(const proto::Params &in);
    proto::Params novaSenha(const proto::Params &in);
    proto::Params atualizaDatabase();
    const CodeHandlers *codeFor(const proto::Params &in, int &flag) const;

    ServerOptions m_opts;
    std::atomic<bool> m_stopping{false}; // see stopQueries
    std::unique_ptr<Database> m_db;
    std::map<int, CodeHandlers> m_codes;
    // Each thread keeps its own connection; the server owns them all (keyed by m_id, never
    // reused, so a thread never meets the connection of a server that is gone).
    std::uint64_t m_id = 0;
    std::mutex m_connMutex;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::mutex m_schemaMutex;
    // Saves and deletions take their turn here, first come first served, instead of waiting
    // for each other in the database's busy handler (which sleeps and polls); reads do not
    // queue.
    class WriteQueue {
    public:
        class Turn {
        public:
            explicit Turn(WriteQueue &q);
            ~Turn();
            Turn(const Turn &) = delete;
            Turn &operator=(const Turn &) = delete;

        private:
            WriteQueue &m_q;
        };

    private:
        std::mutex m_mutex;
        std::condition_variable m_turnChanged;
        std::uint64_t m_nextTicket = 0;
        std::uint64_t m_serving = 0;
    };
    WriteQueue m_writes;
};

} // namespace srv
