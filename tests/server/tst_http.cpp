// The real program through HTTP: the account, the reply framing, the events end to end.
#include "protocol/account.h"
#include "protocol/firstaccess.h"
#include "protocol/tablecodes.h"
#include "server/http/headproof.h"
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include <QTest>

#include "tests/server/basicauth.h"
#include "tests/server/rawsocket.h"
#include <csignal>
#include <thread>

using namespace proto;

namespace {

struct RawReply {
    int status = 0;
    std::string head; // status line and headers
    std::string body;
};

// The first reply of what a connection received.
RawReply firstReply(const std::string &all)
{
    RawReply reply;
    auto end = all.find("\r\n\r\n");
    if (end == std::string::npos)
        return reply;
    reply.head = all.substr(0, end);
    reply.body = all.substr(end + 4);
    reply.status = std::atoi(reply.head.c_str() + reply.head.find(' ') + 1);
    return reply;
}

// One HTTP/1.1 request on a plain socket, so the test controls every header.
// `contentLength`: the header's text when it is not to be the body's size.
RawReply rawRequest(int port, const std::string &method, const std::string &path,
                    const std::string &authorization, const std::string &body,
                    const std::string &contentLength = {})
{
    std::string req = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!authorization.empty())
        req += "Authorization: " + authorization + "\r\n";
    req += "Content-Type: application/json\r\nContent-Length: " +
           (contentLength.empty() ? std::to_string(body.size()) : contentLength) + "\r\n\r\n" +
           body;
    return firstReply(talk(port, req));
}

// How many answers of HTTP 200 a connection received (their bodies are framed, never text).
int answered(const std::string &all)
{
    int n = 0;
    for (auto at = all.find("HTTP/1.1 200"); at != std::string::npos;
         at = all.find("HTTP/1.1 200", at + 1))
        ++n;
    return n;
}

Dataset oneRowUser(const std::string &name)
{
    Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("T01_NumUsuario", FieldType::Integer);
    ds.addField("T01_Usuario", FieldType::String, 20);
    ds.addField("T01_Senha", FieldType::String, 20);
    ds.addField("T01_Desativado", FieldType::Boolean);
    ds.rows.push_back({Value(), name, "S", false});
    return ds;
}

std::string path(std::string_view group, std::string_view event)
{
    return "/" + std::string(group) + "/" + std::string(event);
}

} // namespace

class TestHttp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_server.reset(); }
    void account_data();
    void account();
    void framedReply();
    void badBodyIsAnsweredInResposta_data();
    void badBodyIsAnsweredInResposta();
    void eventsThroughTheClient();
    void parallelCalls();
    void manyCallsOnOneConnection();
    void contentLengthIsCheckedAtOnce_data();
    void contentLengthIsCheckedAtOnce();
    void largeHeadsAreRefused_data();
    void largeHeadsAreRefused();
    void bodyLengthsMustAgree_data();
    void bodyLengthsMustAgree();
    void onlyPlainPathsNameEvents_data();
    void onlyPlainPathsNameEvents();
    void manyQueryArgumentsAreRefused();
    void slowConnectionsDoNotStarveCalls();
    void dataSurvivesAKill();
    void stopsGracefullyOnSignals_data();
    void stopsGracefullyOnSignals();
    void stopEndsLongClientTexts_data();
    void stopEndsLongClientTexts();

private:
    std::unique_ptr<ServerProcess> m_server;
};

void TestHttp::initTestCase()
{
    m_server = std::make_unique<ServerProcess>();
    VERIFY_RUNNING(*m_server);
}

void TestHttp::account_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<int>("status");
    const QString login = QString::fromStdString(path(GroupUsuarios, EvValidaUsuario));
    QTest::newRow("none") << login << "" << 401;
    QTest::newRow("wrong password")
        << login << QString::fromStdString(basic(std::string(ServerUser) + ":x")) << 401;
    QTest::newRow("wrong user") << login
                                << QString::fromStdString(
                                       basic("outro:" + std::string(ServerPassword)))
                                << 401;
    QTest::newRow("not basic") << login << "Bearer abc" << 401;
    QTest::newRow("unknown path, none") << "/nada"
                                        << "" << 401;
    // The right header with something after it is another header; after a NUL byte, a
    // header the server does not read at all.
    const QString good = QString::fromStdString(GoodAccount);
    QTest::newRow("good, then NUL and bytes") << login << good + QChar(0) + "xyz" << 400;
    QTest::newRow("good, then a tab and bytes") << login << good + "\tjunk" << 401;
    QTest::newRow("good, then a character") << login << good + "A" << 401;
    QTest::newRow("good in lower case") << login << good.toLower() << 401;
}

void TestHttp::account()
{
    QFETCH(QString, url);
    QFETCH(QString, authorization);
    QFETCH(int, status);
    std::string body = R"({"Usuario":"ADMIN","Senha":"ADMIN"})";
    RawReply r =
        rawRequest(m_server->port(), "POST", url.toStdString(), authorization.toStdString(), body);
    QCOMPARE(r.status, status);
    QVERIFY2(status != 401 || QString::fromStdString(r.head).contains("WWW-Authenticate: Basic",
                                                                      Qt::CaseInsensitive),
             r.head.c_str());
    QVERIFY(r.body.find("Resposta") == std::string::npos);
}

void TestHttp::framedReply()
{
    RawReply r = rawRequest(m_server->port(), "POST", path(GroupUsuarios, EvValidaUsuario),
                            GoodAccount, R"({"Usuario":"ADMIN","Senha":"ADMIN"})");
    QCOMPARE(r.status, 200);
    QVERIFY2(QString::fromStdString(r.head).contains("Content-Type: application/octet-stream",
                                                     Qt::CaseInsensitive),
             r.head.c_str());
    // zlib stream: deflate method, header checksum.
    QVERIFY(r.body.size() > 6);
    QCOMPARE(int(static_cast<unsigned char>(r.body[0]) & 0x0F), 8);
    QCOMPARE((static_cast<unsigned char>(r.body[0]) * 256 + static_cast<unsigned char>(r.body[1])) %
                 31,
             0);
    std::string payload = unframeReply(r.body);
    Params out = decodeParams(payload, *findEvent(GroupUsuarios, EvValidaUsuario), Direction::Out);
    QCOMPARE(out["Resposta"].toString(), std::string("1"));

    // GET works too, with the parameters absent.
    r = rawRequest(m_server->port(), "GET", path(GroupFerramentas, EvAtualizaServidor), GoodAccount,
                   "");
    QCOMPARE(r.status, 200);
    QVERIFY(unframeReply(r.body).find("OK") != std::string::npos);
}

void TestHttp::badBodyIsAnsweredInResposta_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("body");
    const QString consulta = QString::fromStdString(path(GroupGeral, EvConsulta));
    QTest::newRow("not json") << consulta << "{Flag:";
    QTest::newRow("flag not a number") << consulta << R"({"Flag":"abc"})";
    QTest::newRow("not an object") << consulta << "[1]";
    QTest::newRow("unknown event") << "/TDM.DWServerEventsTAB_GERAL/Formata"
                                   << "{}";
}

void TestHttp::badBodyIsAnsweredInResposta()
{
    QFETCH(QString, url);
    QFETCH(QString, body);
    RawReply r =
        rawRequest(m_server->port(), "POST", url.toStdString(), GoodAccount, body.toStdString());
    QCOMPARE(r.status, 200);
    std::string payload = unframeReply(r.body);
    QVERIFY2(payload.find("\"Resposta\"") != std::string::npos, payload.c_str());
    QVERIFY2(payload.find("\"Resposta\":\"\"") == std::string::npos, payload.c_str());
}

// One client keeps its connection between calls; the server ends a connection after a number
// of answers, and every call must still be answered.
void TestHttp::manyCallsOnOneConnection()
{
    ClientConfig cfg;
    cfg.host = "127.0.0.1";
    cfg.port = m_server->port();
    Client client(cfg);
    for (int i = 0; i < 250; ++i) {
        auto sobre = client.call(GroupGeral, EvConsulta,
                                 {{"Flag", FlagSQL},
                                  {"Filtro", "SOBRE"},
                                  {"Desativados", false},
                                  {"Data1", Date::today()},
                                  {"Data2", Date::today()},
                                  {"Rotina", "Teste"},
                                  {"Usuario", "ADMIN"}});
        QCOMPARE(sobre["Resposta"].toString(), std::string());
    }
}

void TestHttp::eventsThroughTheClient()
{
    auto login = m_server->call(
        GroupUsuarios, EvValidaUsuario,
        {{"Usuario", std::string(FirstAccessUser)}, {"Senha", std::string(FirstAccessPassword)}});
    QCOMPARE(login["Resposta"].toString(), std::string("1"));
    auto wrong =
        m_server->call(GroupUsuarios, EvValidaUsuario, {{"Usuario", "ADMIN"}, {"Senha", "NADA"}});
    QVERIFY(wrong["Resposta"].toString() != "1");

    Params consulta{{"Flag", FlagSQL},
                    {"Filtro", "SOBRE"},
                    {"Desativados", false},
                    {"Data1", Date::today()},
                    {"Data2", Date::today().addDays(1)},
                    {"Rotina", "Teste"},
                    {"Usuario", "ADMIN"}};
    auto sobre = m_server->call(GroupGeral, EvConsulta, consulta);
    QCOMPARE(sobre["Resposta"].toString(), std::string());
    Dataset versao = datasetFromJson(sobre["Tabela"].toString());
    QCOMPARE(versao.rows.size(), std::size_t(1));
    QVERIFY(!versao.value(0, "Versao").toString().empty());

    // A reply of some size through the framing: 300 users.
    for (int i = 0; i < 300; ++i) {
        Dataset u = oneRowUser("USUARIO" + std::to_string(i));
        auto saved = m_server->call(GroupGeral, EvGrava,
                                    {{"Flag", FlagUsuarios},
                                     {"Tabela", toJson(u)},
                                     {"Tabela2", ""},
                                     {"Usuario", "1"},
                                     {"Rotina", "Teste"}});
        QVERIFY(std::stoll(saved["Resposta"].toString()) > 1);
    }
    consulta["Flag"] = FlagUsuarios;
    consulta["Filtro"] = "USUARIO";
    auto users = m_server->call(GroupGeral, EvConsulta, consulta);
    QCOMPARE(datasetFromJson(users["Tabela"].toString()).rows.size(), std::size_t(300));
}

void TestHttp::parallelCalls()
{
    constexpr int Threads = 12;
    std::atomic<int> good{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < Threads; ++t)
        pool.emplace_back([&] {
            try {
                for (int i = 0; i < 5; ++i) {
                    auto r = m_server->call(GroupUsuarios, EvValidaUsuario,
                                            {{"Usuario", "ADMIN"}, {"Senha", "ADMIN"}});
                    if (r["Resposta"].toString() == "1")
                        ++good;
                }
            } catch (...) {
            }
        });
    for (auto &th : pool)
        th.join();
    QCOMPARE(good.load(), Threads * 5);
}

// Refused from the head alone, before any body is waited for.
void TestHttp::contentLengthIsCheckedAtOnce_data()
{
    QTest::addColumn<QString>("contentLength");
    QTest::addColumn<int>("status");
    QTest::newRow("beyond the limit") << "999999999999" << 413;
    QTest::newRow("negative") << "-1" << 400;
    QTest::newRow("not a number") << "abc" << 400;
    QTest::newRow("with an exponent") << "1e3" << 400;
    // Beyond 64 bits is beyond the limit too.
    QTest::newRow("beyond 64 bits") << "99999999999999999999999" << 413;
}

void TestHttp::contentLengthIsCheckedAtOnce()
{
    QFETCH(QString, contentLength);
    QFETCH(int, status);
    RawReply r = rawRequest(m_server->port(), "POST", path(GroupUsuarios, EvValidaUsuario),
                            GoodAccount, "", contentLength.toStdString());
    QCOMPARE(r.status, status);
}

// A head beyond 16 KiB is not read, whether the server or the HTTP library sees it first.
void TestHttp::largeHeadsAreRefused_data()
{
    QTest::addColumn<int>("headerBytes");
    QTest::newRow("20 KiB") << 20 * 1024;
    QTest::newRow("100 KiB") << 100 * 1024;
}

void TestHttp::largeHeadsAreRefused()
{
    QFETCH(int, headerBytes);
    RawReply r = rawRequest(
        m_server->port(), "POST", path(GroupUsuarios, EvValidaUsuario),
        GoodAccount + "\r\nX-Extra: " + std::string(std::size_t(headerBytes), 'x'), "{}");
    QCOMPARE(r.status, 431);
}

// A head whose body lengths disagree (or come with chunks, or stand on a malformed line) is
// refused and its connection closed: a request hidden in the body, which the HTTP library or a
// proxy would take for the next one, is never run. Equal lengths are one length.
void TestHttp::bodyLengthsMustAgree_data()
{
    QTest::addColumn<QString>("lengths"); // header lines; % is the body's size
    QTest::addColumn<int>("status");
    QTest::newRow("short one first") << "Content-Length: 3\r\nContent-Length: %\r\n" << 400;
    QTest::newRow("short one last") << "Content-Length: %\r\nContent-Length: 3\r\n" << 400;
    QTest::newRow("a list") << "Content-Length: %, %\r\n" << 400;
    QTest::newRow("a malformed second") << "Content-Length: %\r\nContent-Length: x\r\n" << 400;
    QTest::newRow("length, then chunks") << "Content-Length: %\r\nTransfer-Encoding: chunked\r\n"
                                         << 400;
    QTest::newRow("chunks, then length") << "Transfer-Encoding: chunked\r\nContent-Length: %\r\n"
                                         << 400;
    QTest::newRow("a length folded") << "Content-Length: 3\r\n %\r\n" << 400;
    QTest::newRow("another header folded") << "X-Note: a\r\n\tb\r\nContent-Length: %\r\n" << 400;
    QTest::newRow("a blank before the colon") << "Content-Length : 3\r\nContent-Length: %\r\n"
                                              << 400;
    QTest::newRow("a blank in the name") << "Content Length: 3\r\nContent-Length: %\r\n" << 400;
    // The hidden request follows a line the HTTP library takes for the end of the head.
    QTest::newRow("a line without a name") << ": x\r\n" << 400;
    QTest::newRow("a CR alone in a value")
        << "X-Note: a\rTransfer-Encoding: chunked\r\nContent-Length: %\r\n"
        << 400;
    static const char nul[] = "X-Note: a\0b\r\nContent-Length: %\r\n";
    QTest::newRow("a NUL in a value") << QString::fromLatin1(nul, sizeof nul - 1) << 400;
    QTest::newRow("a line ended by LF alone") << "X-Note: a\nContent-Length: %\r\n" << 400;
    static const char nulEnd[] = "X-Note: a\0\r\nContent-Length: %\r\n";
    QTest::newRow("a NUL before the line end")
        << QString::fromLatin1(nulEnd, sizeof nulEnd - 1) << 400;
    static const char lastNulEnd[] = "Content-Length: %\0\r\n";
    QTest::newRow("a NUL before the last line end")
        << QString::fromLatin1(lastNulEnd, sizeof lastNulEnd - 1) << 400;
    // The blank line itself a lone LF: the "\r\n" the test adds is then the hidden body's
    // start.
    QTest::newRow("a blank line of LF alone") << "Content-Length: 0\r\n\n" << 400;
    QTest::newRow("the same length twice") << "Content-Length: %\r\nContent-Length: %\r\n" << 200;
    QTest::newRow("blanks around values")
        << "X-Empty:\r\nX-Blank:   \r\nX-Tight:a\r\nContent-Length:\t%\r\n"
        << 200;
}

void TestHttp::bodyLengthsMustAgree()
{
    QFETCH(QString, lengths);
    QFETCH(int, status);
    const std::string login = R"({"Usuario":"ADMIN","Senha":"ADMIN"})";
    const std::string hidden = "POST " + path(GroupUsuarios, EvValidaUsuario) +
                               " HTTP/1.1\r\nHost: kelvadro\r\nAuthorization: " + GoodAccount +
                               "\r\nContent-Length: " + std::to_string(login.size()) + "\r\n\r\n" +
                               login;
    const std::string head = lengths.replace("%", QString::number(hidden.size())).toStdString();
    const std::string all =
        talk(m_server->port(), "POST " + path(GroupUsuarios, EvValidaUsuario) +
                                   " HTTP/1.1\r\nHost: kelvadro\r\nAuthorization: " + GoodAccount +
                                   "\r\n" + head + "\r\n" + hidden);
    QCOMPARE(firstReply(all).status, status);
    // Closed after it (the read ended), and the hidden login never answered.
    QCOMPARE(answered(all), status == 200 ? 1 : 0);
}

// A target with many query arguments is not read: it is answered 414 and its connection closed
// at once, and the server keeps nothing of the request (a stop does not wait for it).
void TestHttp::manyQueryArgumentsAreRefused()
{
    ServerProcess server;
    VERIFY_RUNNING(server);
    std::string target = path(GroupUsuarios, EvValidaUsuario) + "?";
    for (int i = 0; i < 600; ++i)
        target += "a&";
    RawReply r = rawRequest(server.port(), "POST", target, GoodAccount,
                            R"({"Usuario":"ADMIN","Senha":"ADMIN"})");
    QCOMPARE(r.status, 414);
    // Well within the minute a stop gives answers that are still being written.
    QCOMPARE(server.stop(SIGTERM, 20000), 0);
}

// The event is named by the path as the request line carries it; the HTTP library's decoding
// of escapes and its cut at a NUL byte name no event.
void TestHttp::onlyPlainPathsNameEvents_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");
    const QByteArray group = QByteArray("/") + GroupUsuarios.data();
    QTest::newRow("as sent") << group + "/ValidaUsuario" << 200;
    QTest::newRow("escaped slash") << group + "%2FValidaUsuario" << 404;
    QTest::newRow("escaped letter") << group + "/%56alidaUsuario" << 404;
    QTest::newRow("escaped NUL, then bytes") << group + "/ValidaUsuario%00x" << 404;
    QTest::newRow("NUL, then bytes") << group + "/ValidaUsuario" + QByteArray(1, '\0') + "x" << 404;
    QTest::newRow("a blank, then bytes") << group + "/ValidaUsuario x" << 404;
    QTest::newRow("a query") << group + "/ValidaUsuario?x=1" << 404;
    QTest::newRow("a fragment") << group + "/ValidaUsuario#x" << 404;
}

void TestHttp::onlyPlainPathsNameEvents()
{
    QFETCH(QByteArray, path);
    QFETCH(int, status);
    RawReply r = rawRequest(m_server->port(), "POST", path.toStdString(), GoodAccount,
                            R"({"Usuario":"ADMIN","Senha":"ADMIN"})");
    // A 1.x library reads a request line strictly: one with a NUL or a blank in its target it
    // refuses itself, or closes, before the server sees it.
    if (srv::http::loadedLibraryVersion() >= 0x01000000 &&
        (path.contains('\0') || path.contains(' ')))
        QVERIFY2(r.status == 400 || r.status == 0, qPrintable(QString::number(r.status)));
    else
        QCOMPARE(r.status, status);
}

// Connections that send a byte and then nothing hold no worker: a call still gets through.
void TestHttp::slowConnectionsDoNotStarveCalls()
{
    std::vector<int> slow;
    for (int i = 0; i < 200; ++i) {
        int fd = connectTo(m_server->port());
        QVERIFY(fd >= 0);
        ::send(fd, "P", 1, MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    RawReply r = rawRequest(m_server->port(), "POST", path(GroupUsuarios, EvValidaUsuario),
                            GoodAccount, R"({"Usuario":"ADMIN","Senha":"ADMIN"})");
    for (int fd : slow)
        ::close(fd);
    QCOMPARE(r.status, 200);
    QVERIFY(unframeReply(r.body).find("\"1\"") != std::string::npos);
}

namespace {

// Sends "Consulta" of `filtro` on code 99 (its head read first, "100 Continue"), stops the
// program with `signal` once the request has been read and reads the answer. `exitCode` gets the
// program's exit code (-1: it did not exit within `waitMs`).
Params consultaDuringStop(ServerProcess &server, int signal, const std::string &filtro,
                          int &exitCode, int waitMs = 60000)
{
    std::string body = "{\"Flag\":99,\"Filtro\":\"";
    for (char c : filtro)
        body += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    body += "\",\"Usuario\":\"ADMIN\"}";
    int fd = connectTo(server.port());
    if (fd < 0)
        return {};
    const std::string head =
        "POST " + path(GroupGeral, EvConsulta) +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + GoodAccount +
        "\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    std::string got;
    char buf[65536];
    ssize_t n;
    while (got.find("\r\n\r\n") == std::string::npos && (n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        got.append(buf, std::size_t(n));
    if (got.rfind("HTTP/1.1 100", 0) != 0) {
        ::close(fd);
        return {};
    }
    ::send(fd, body.data(), body.size(), MSG_NOSIGNAL);
    // A stop answers the requests already read and closes those still arriving: the server is
    // given a moment to read this one (a short call may even be answered before the stop).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::thread stopping([&] { exitCode = server.stop(signal, waitMs); });
    got.clear();
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
        got.append(buf, std::size_t(n));
    ::close(fd);
    stopping.join();
    const auto end = got.find("\r\n\r\n");
    if (got.rfind("HTTP/1.1 200", 0) != 0 || end == std::string::npos)
        return {};
    return decodeParams(unframeReply(got.substr(end + 4)), *findEvent(GroupGeral, EvConsulta),
                        Direction::Out);
}

} // namespace

// A stop answers the request in progress, closes the database and exits with 0.
void TestHttp::stopsGracefullyOnSignals_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    // The terminal or session that started it has closed.
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGQUIT") << int(SIGQUIT);
}

void TestHttp::stopsGracefullyOnSignals()
{
    QFETCH(int, signal);
    ServerProcess server;
    VERIFY_RUNNING(server);
    int exitCode = -2;
    const Params out = consultaDuringStop(server, signal, "SOBRE", exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY(out.count("Resposta"));
    QCOMPARE(QString::fromStdString(out.at("Resposta").toString()), QString());
    QVERIFY(server.restart());
    QCOMPARE(server
                 .call(GroupUsuarios, EvValidaUsuario,
                       {{"Usuario", "ADMIN"}, {"Senha", "ADMIN"}})["Resposta"]
                 .toString(),
             std::string("1"));
}

// Whatever a client text runs (many steps, or one call on long texts), the stop ends it with
// the reason and the program exits with 0.
void TestHttp::stopEndsLongClientTexts_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QString>("select");
    const QString endless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
                            " SELECT COUNT(*) AS n FROM c";
    // One call of LIKE over 2 * 10^7 letters, with a pattern of 40000.
    const QString oneLongCall =
        "SELECT h LIKE '%' || substr(h, 1, 40000) || 'b' AS m FROM (SELECT replace(replace("
        "replace(replace('" +
        QString(2000, 'a') +
        "', 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa'),"
        " 'a', 'aaaaaaaaaa'), 'a', 'aaaaaaaaaa') AS h)";
    QTest::newRow("SIGTERM, many steps") << int(SIGTERM) << endless;
    QTest::newRow("SIGINT, many steps") << int(SIGINT) << endless;
    QTest::newRow("SIGTERM, one long call") << int(SIGTERM) << oneLongCall;
}

void TestHttp::stopEndsLongClientTexts()
{
    QFETCH(int, signal);
    QFETCH(QString, select);
    ServerProcess server;
    VERIFY_RUNNING(server);
    int exitCode = -2;
    // Far beyond the moment the program should be gone: a failure bound, not a measure.
    const Params out = consultaDuringStop(server, signal, select.toStdString(), exitCode, 20000);
    QCOMPARE(exitCode, 0);
    QVERIFY(out.count("Resposta"));
    QCOMPARE(QString::fromStdString(out.at("Resposta").toString()),
             QString("O servidor está sendo encerrado e interrompeu a consulta. Tente de novo em "
                     "instantes."));
}

void TestHttp::dataSurvivesAKill()
{
    auto saved = m_server->call(GroupGeral, EvGrava,
                                {{"Flag", FlagUsuarios},
                                 {"Tabela", toJson(oneRowUser("DURAVEL"))},
                                 {"Tabela2", ""},
                                 {"Usuario", "1"},
                                 {"Rotina", "Teste"}});
    std::string numero = saved["Resposta"].toString();
    m_server->kill9();
    QVERIFY_THROWS_EXCEPTION(TransportError,
                             m_server->call(GroupFerramentas, EvAtualizaServidor, {}));
    QVERIFY2(m_server->restart(), qPrintable(m_server->errorString()));
    auto login =
        m_server->call(GroupUsuarios, EvValidaUsuario, {{"Usuario", "DURAVEL"}, {"Senha", "S"}});
    QCOMPARE(login["Resposta"].toString(), numero);
}

KTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
