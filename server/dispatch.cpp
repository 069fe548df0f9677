#include "server/dispatch.h"
#include "protocol/memoryallowance.h"
#include "protocol/replystream.h"
#include "protocol/workpool.h"
#include "server/tables/columnlimits.h"
#include "server/tables/families.h"
#include "server/tables/users.h"
#include "server/textparsing.h"
#include <atomic>
#include <iostream>
#include <unordered_map>

namespace srv {

using proto::Params;
using proto::Value;

namespace {

std::atomic<std::uint64_t> nextServerId{1};

std::string dbReason(DbCause cause)
{
    switch (cause) {
    case DbCause::DiskFull:
        return "Não foi possível gravar: o disco do servidor está cheio. Libere espaço no "
               "servidor e tente de novo.";
    case DbCause::ReadOnly:
        return "Não foi possível gravar: o banco de dados do servidor está somente para leitura "
               "(verifique as permissões do arquivo e da pasta).";
    case DbCause::Busy:
        return "O banco de dados do servidor está ocupado. Tente de novo em instantes.";
    case DbCause::Io:
        return "Erro de leitura ou gravação no disco do servidor. Verifique o disco e tente de "
               "novo.";
    case DbCause::Corrupt:
        return "O banco de dados do servidor está danificado. Avise o responsável pelo servidor.";
    case DbCause::NoMemory:
        return proto::MemoryExhausted().what();
    case DbCause::Moved:
        return "Não foi possível gravar: o arquivo do banco de dados foi removido ou trocado "
               "enquanto o servidor estava aberto. Reinicie o servidor.";
    case DbCause::Other:
        break;
    }
    return "Erro no banco de dados do servidor; os detalhes foram registrados no log do "
           "servidor.";
}

// The failure of an event as the text the client shows. Refusals pass unchanged; other
// failures say where they came from, and unexpected ones are also reported on stderr.
std::string reasonFor(const std::exception_ptr &e, std::string_view what)
{
    try {
        std::rethrow_exception(e);
    } catch (const Refusal &r) {
        return r.what();
    } catch (const proto::ProtocolError &p) {
        return std::string("Parâmetros inválidos: ") + p.what();
    } catch (const proto::MemoryExhausted &m) {
        return m.what();
    } catch (const DbError &d) {
        // The SQL and the engine's words are for whoever keeps the server.
        std::cerr << "ServerKelvadro1: " << what << ": " << d.what() << std::endl;
        return dbReason(d.cause);
    } catch (const std::exception &x) {
        std::cerr << "ServerKelvadro1: " << what << ": " << x.what() << std::endl;
        return "Erro interno no servidor; os detalhes foram registrados no log do servidor.";
    } catch (...) {
        std::cerr << "ServerKelvadro1: " << what << ": unknown exception" << std::endl;
        return "Erro desconhecido no servidor.";
    }
}

const Value &param(const Params &in, std::string_view name)
{
    static const Value null;
    auto it = in.find(name);
    return it == in.end() ? null : it->second;
}

std::string text(const Params &in, std::string_view name)
{
    return param(in, name).toString();
}

// An integer parameter, or a whole number sent as text ("Usuario", "Numero2"); blank or
// absent is 0. Anything else is refused rather than rounded or cut.
long long number(const Params &in, std::string_view name)
{
    return wholeValue(param(in, name), name);
}

proto::Date date(const Params &in, std::string_view name)
{
    auto d = param(in, name).toDate();
    return d ? *d : proto::Date{};
}

Params answer(std::string resposta)
{
    return Params{{"Resposta", std::move(resposta)}};
}

// A query refused: no table, and the reason.
Params queryRefusal(std::string reason)
{
    return Params{{"Tabela", std::string()}, {"Resposta", std::move(reason)}};
}

// A large code-99 result written and compressed into its reply while the query still reads
// it; anything else (small results, columns settled after reading) takes the usual way.
class StreamedReply final : public RowObserver {
public:
    void columns(const std::vector<proto::Field> &fields) override { m_fields = fields; }
    void rows(const std::vector<proto::Value> *first, std::size_t count) override
    {
        if (!m_stream) {
            // A short first hand-over is the whole result: not worth a thread.
            if (m_declined || count < MinRows) {
                m_declined = true;
                return;
            }
            m_stream = std::make_unique<proto::QueryReplyStream>(m_fields);
        }
        m_stream->add(first, count);
    }
    void finish(bool asHandedOver) override
    {
        if (m_stream)
            m_stream->finish();
        m_usable = asHandedOver && m_stream;
    }
    // Rows enough to be written while the query ran were read.
    bool started() const { return m_stream != nullptr; }
    bool frame(const proto::Dataset &ds, std::string &out)
    {
        return m_usable && m_stream->frame(ds, out);
    }

private:
    static constexpr std::size_t MinRows = 1024;
    std::vector<proto::Field> m_fields;
    std::unique_ptr<proto::QueryReplyStream> m_stream;
    bool m_declined = false;
    bool m_usable = false;
};

long long requireUser(long long usuario)
{
    if (usuario <= 0)
        throw Refusal("Usuário não informado.");
    return usuario;
}

} // namespace

Server::Server(ServerOptions opts) : m_opts(std::move(opts)), m_id(nextServerId++)
{
    m_db = openSqlite(m_opts.dbPath);
    registerCodes(m_codes);
    prepareDatabase(connectionForThisThread());
}

Server::~Server() = default;

Server::WriteQueue::Turn::Turn(WriteQueue &q) : m_q(q)
{
    std::unique_lock lock(q.m_mutex);
    const std::uint64_t ticket = q.m_nextTicket++;
    q.m_turnChanged.wait(lock, [&] { return q.m_serving == ticket; });
}

Server::WriteQueue::Turn::~Turn()
{
    {
        std::lock_guard lock(m_q.m_mutex);
        ++m_q.m_serving;
    }
    m_q.m_turnChanged.notify_all();
}

void Server::stopQueries()
{
    m_stopping = true;
    proto::wakeRoomWaits();
    // Long enough for a text that was about to end; short enough to exit within two seconds.
    m_db->stopQueries(std::chrono::milliseconds(700));
}

void Server::prepareDatabase(Connection &c)
{
    std::lock_guard lock(m_schemaMutex);
    c.ensureSchema(fullSchema());
    Transaction t(c);
    seedUsers(c);
    seedConfig(c);
    t.commit();
}

Connection &Server::connectionForThisThread()
{
    thread_local std::unordered_map<std::uint64_t, Connection *> mine;
    auto it = mine.find(m_id);
    if (it != mine.end())
        return *it->second;
    auto conn = m_db->connect();
    Connection *raw = conn.get();
    {
        std::lock_guard lock(m_connMutex);
        m_connections.push_back(std::move(conn));
    }
    mine.emplace(m_id, raw);
    return *raw;
}

Params Server::handle(std::string_view group, std::string_view event, const Params &in)
{
    const std::string where = std::string(group) + "/" + std::string(event);
    try {
        if (group == proto::GroupGeral) {
            if (event == proto::EvConsulta)
                return consulta(in);
            if (event == proto::EvGrava)
                return grava(in);
            if (event == proto::EvExclui)
                return exclui(in);
        } else if (group == proto::GroupUsuarios) {
            if (event == proto::EvValidaUsuario)
                return validaUsuario(in);
            if (event == proto::EvNovaSenha)
                return novaSenha(in);
        } else if (group == proto::GroupFerramentas) {
            if (event == proto::EvAtualizaServidor)
                return answer(m_opts.updateProgram
                                  ? m_opts.updateProgram()
                                  : "Este servidor não pode atualizar o próprio programa.");
            if (event == proto::EvAtualizaDatabase)
                return atualizaDatabase();
        }
        return answer("Evento desconhecido: " + where + ".");
    } catch (...) {
        return answer(reasonFor(std::current_exception(), where));
    }
}

const CodeHandlers *Server::codeFor(const Params &in, int &flag) const
{
    // Checked in 64 bits: a code cut to an int could name another table.
    const long long code = number(in, "Flag");
    auto it = code >= 0 && code <= 1000 ? m_codes.find(int(code)) : m_codes.end();
    if (it == m_codes.end())
        throw Refusal("Código de tabela desconhecido: " + std::to_string(code) + ".");
    flag = int(code);
    return &it->second;
}

std::string Server::framedReply(std::string_view group, std::string_view event, const Params &in)
{
    try {
        if (group != proto::GroupGeral || event != proto::EvConsulta)
            return proto::frameReply(proto::encodeParams(handle(group, event, in)));
        // A query only reads: one that runs short of memory gives it all back and runs again
        // once there is room.
        std::string body;
        proto::runWhenRoom([&] { body = consultaReply(in); }, m_stopping);
        return body;
    } catch (const proto::MemoryExhausted &e) {
        return proto::frameReply(proto::encodeParams(queryRefusal(e.what())));
    } catch (...) {
        return proto::frameReply(proto::encodeParams(answer(
            reasonFor(std::current_exception(), std::string(group) + "/" + std::string(event)))));
    }
}

std::string Server::consultaReply(const Params &in)
{
    std::string body;
    std::optional<Params> failure;
    bool manyRows = false;
    try {
        StreamedReply streamed;
        auto write = [&](proto::Dataset &&ds) {
            if (!streamed.frame(ds, body)) {
                body = proto::frameQueryReply(std::move(ds)); // frees the rows on its threads
                return;
            }
            // Freeing a large result takes a while: it is done beside the reply.
            proto::WorkPool::shared().freeLater(std::move(ds.rows));
        };
        failure = runConsulta(in, write, &streamed);
        manyRows = streamed.started();
    } catch (const proto::MemoryExhausted &) {
        // The rows read so far are freed: the heap goes back to the system while it waits.
        proto::WorkPool::shared().giveBackMemory();
        throw;
    }
    // What a large result left on the heap (answered or refused as too large) goes back to the
    // system.
    if (manyRows)
        proto::WorkPool::shared().giveBackMemory();
    if (failure)
        return proto::frameReply(proto::encodeParams(*failure));
    return body;
}

Params Server::consulta(const Params &in)
{
    std::string text;
    try {
        if (auto failure = runConsulta(in, [&](proto::Dataset &&ds) { text = proto::toJson(ds); }))
            return *failure;
    } catch (const proto::MemoryExhausted &e) {
        return queryRefusal(e.what());
    }
    return Params{{"Tabela", std::move(text)}, {"Resposta", std::string()}};
}

std::optional<Params> Server::runConsulta(const Params &in,
                                          const std::function<void(proto::Dataset &&)> &write,
                                          RowObserver *observer)
{
    int flag = 0;
    const CodeHandlers *h = codeFor(in, flag);
    if (!h->query)
        throw Refusal("Consulta não disponível para o código " + std::to_string(flag) + ".");
    QueryArgs a;
    a.flag = flag;
    a.filtro = text(in, "Filtro");
    a.desativados = param(in, "Desativados").toBool();
    a.data1 = date(in, "Data1");
    a.data2 = date(in, "Data2");
    a.rotina = text(in, "Rotina");
    a.usuario = text(in, "Usuario");
    a.observer = observer;
    a.sqlTimeoutMs = m_opts.sqlTimeoutMs;
    try {
        Session s{connectionForThisThread()};
        write(h->query(s, a));
        return std::nullopt;
    } catch (const proto::MemoryExhausted &) {
        throw; // the caller decides whether it runs again
    } catch (...) {
        return queryRefusal(
            reasonFor(std::current_exception(), "Consulta " + std::to_string(flag)));
    }
}

Params Server::grava(const Params &in)
{
    int flag = 0;
    const CodeHandlers *h = codeFor(in, flag);
    if (!h->save)
        throw Refusal("Gravação não disponível para o código " + std::to_string(flag) + ".");
    SaveArgs a;
    a.flag = flag;
    a.usuario = requireUser(number(in, "Usuario"));
    a.rotina = text(in, "Rotina");
    // Parsed before the write transaction starts: it is held only for the save itself.
    try {
        a.tabela = proto::datasetFromJson(text(in, "Tabela"));
        std::string t2 = text(in, "Tabela2");
        if (!t2.empty()) {
            a.tabela2 = proto::datasetFromJson(t2);
            a.hasTabela2 = true;
        }
    } catch (const proto::ProtocolError &e) {
        throw Refusal(std::string("Os dados enviados estão num formato inválido: ") + e.what());
    }
    refuseNulCharacters(a.tabela);
    refuseNulCharacters(a.tabela2);
    Connection &c = connectionForThisThread();
    Session s{c};
    WriteQueue::Turn turn(m_writes);
    Transaction t(c);
    std::string numero = h->save(s, a);
    t.commit();
    return answer(numero);
}

Params Server::exclui(const Params &in)
{
    int flag = 0;
    const CodeHandlers *h = codeFor(in, flag);
    if (!h->remove)
        throw Refusal("Exclusão não disponível para o código " + std::to_string(flag) + ".");
    DeleteArgs a;
    a.flag = flag;
    a.numero = number(in, "Numero");
    a.numero2 = number(in, "Numero2");
    a.numUsuario = requireUser(number(in, "NumUsuario"));
    a.usuario = text(in, "Usuario");
    a.rotina = text(in, "Rotina");
    Connection &c = connectionForThisThread();
    Session s{c};
    WriteQueue::Turn turn(m_writes);
    Transaction t(c);
    h->remove(s, a);
    t.commit();
    return answer("OK");
}

Params Server::validaUsuario(const Params &in)
{
    long long n =
        srv::validaUsuario(connectionForThisThread(), text(in, "Usuario"), text(in, "Senha"));
    return answer(std::to_string(n));
}

Params Server::novaSenha(const Params &in)
{
    long long num = number(in, "NumUsuario");
    Connection &c = connectionForThisThread();
    Session s{c};
    WriteQueue::Turn turn(m_writes);
    Transaction t(c);
    srv::novaSenha(s, num, text(in, "Senha1"), text(in, "Senha2"));
    t.commit();
    return answer("OK");
}

Params Server::atualizaDatabase()
{
    prepareDatabase(connectionForThisThread());
    return answer("OK");
}

} // namespace srv
