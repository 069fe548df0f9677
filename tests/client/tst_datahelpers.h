#pragma once
// Shared by the data-layer tests: a sink that answers dialogs at once, a scripted HTTP stub
// of the server, and a temporary program folder with its Config1.ini.
// Qt first: moc, following the includes of a test file, chokes on some standard headers
// when they come before any Qt header.
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include "client/data/clientconfig.h"
#include "client/data/messagesink.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "protocol/message.h"

// Same switches as the library was built with, so both sides agree on its classes.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#ifndef CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#endif
#ifndef CPPHTTPLIB_BROTLI_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#endif
#include <httplib.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct ScriptedSink : MessageSink {
    struct Shown {
        QString text;
        bool yesNo;
        TMsgDlgType type;
    };
    QList<Shown> messages;
    QStringList successes;
    QStringList plains;
    int modalBegins = 0;
    int modalEnds = 0;
    std::deque<int> answers; // next answers of message(); empty: OK (1) or No (7)

    ScriptedSink() { setMessageSink(this); }
    ~ScriptedSink() override { setMessageSink(nullptr); }

    int message(const QString &text, bool yesNo, TMsgDlgType type, QObject *) override
    {
        messages.append({text, yesNo, type});
        if (!answers.empty()) {
            const int a = answers.front();
            answers.pop_front();
            return a;
        }
        return yesNo ? 7 : 1;
    }
    void success(const QString &text) override { successes.append(text); }
    void plain(const QString &text) override { plains.append(text); }
    void modalBegin() override { ++modalBegins; }
    void modalEnd() override { ++modalEnds; }
};

// Answers every POST with the scripted out parameters (JSON object text), framed as the
// server frames them, and keeps the requests it saw.
class StubServer {
public:
    struct Request {
        std::string path;
        std::string body;
    };
    struct Reply {
        int status = 200;
        std::string payload; // JSON object of the out parameters
    };

    StubServer()
    {
        m_http.Post(".*", [this](const httplib::Request &req, httplib::Response &res) {
            Reply r;
            std::function<void(const Request &)> wait;
            {
                std::lock_guard lock(m_mutex);
                m_requests.push_back({req.path, req.body});
                if (!m_replies.empty()) {
                    r = m_replies.front();
                    m_replies.pop_front();
                } else {
                    r = m_default;
                }
                wait = m_beforeReply;
            }
            if (wait)
                wait(Request{req.path, req.body});
            res.status = r.status;
            if (r.status == 200)
                res.set_content(proto::frameReply(r.payload), "application/octet-stream");
        });
        // One request per connection: the clients keep theirs open between calls, and a stub
        // that kept them would wait for each to time out when it stops.
        m_http.set_keep_alive_max_count(1);
        m_port = m_http.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_http.listen_after_bind(); });
        // The socket is bound already; wait until the loop runs so stop() always finds it.
        while (!m_http.is_running())
            std::this_thread::yield();
    }
    ~StubServer()
    {
        m_http.stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    void setDefault(Reply r)
    {
        std::lock_guard lock(m_mutex);
        m_default = std::move(r);
    }
    void push(Reply r)
    {
        std::lock_guard lock(m_mutex);
        m_replies.push_back(std::move(r));
    }
    // Runs on the server's thread before each reply.
    void setBeforeReply(std::function<void()> f)
    {
        setBeforeReplyTo(f ? [f](const Request &) { f(); }
                           : std::function<void(const Request &)>());
    }
    void setBeforeReplyTo(std::function<void(const Request &)> f)
    {
        std::lock_guard lock(m_mutex);
        m_beforeReply = std::move(f);
    }
    std::vector<Request> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    Request lastRequest()
    {
        std::lock_guard lock(m_mutex);
        return m_requests.empty() ? Request{} : m_requests.back();
    }

    // {"Resposta": "<text>"}
    static Reply resposta(const std::string &text)
    {
        return Reply{200, proto::encodeParams(proto::Params{{"Resposta", proto::Value(text)}})};
    }
    static Reply consulta(const proto::Dataset &ds, const std::string &resposta = {})
    {
        return Reply{
            200, proto::encodeParams(proto::Params{{"Resposta", proto::Value(resposta)},
                                                   {"Tabela", proto::Value(proto::toJson(ds))}})};
    }

private:
    httplib::Server m_http;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<Request> m_requests;
    std::deque<Reply> m_replies;
    Reply m_default = resposta("OK");
    std::function<void(const Request &)> m_beforeReply;
};

// An answer of the groups' list: "GRUPO 1".."GRUPO n", all active.
inline proto::Dataset groups(int rows)
{
    proto::Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("T06_NumGrupo", proto::FieldType::Integer);
    ds.addField("T06_Grupo", proto::FieldType::String, 30);
    ds.addField("T06_Desativado", proto::FieldType::Boolean);
    for (int i = 1; i <= rows; ++i)
        ds.rows.push_back({i, "GRUPO " + std::to_string(i), false});
    return ds;
}

// A temporary program folder (the client's Config1.ini lives there) for one test.
class TempProgramFolder {
public:
    TempProgramFolder() { clientconfig::setProgramFolder(path()); }
    ~TempProgramFolder() { clientconfig::setProgramFolder(QString()); }
    QString path() const { return QDir(m_dir.path()).absolutePath() + QLatin1Char('/'); }
    QString configFile() const { return path() + QStringLiteral("Config1.ini"); }
    void write(const QByteArray &text) const
    {
        QFile f(configFile());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
    }
    QByteArray read() const
    {
        QFile f(configFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // A file that points the client at 127.0.0.1:<port>.
    void pointAt(int port) const
    {
        write("[INDICE]\nHost=127.0.0.1\nPorta=" + QByteArray::number(port) + "\nSkin=1\n");
    }

private:
    QTemporaryDir m_dir;
};

// The two data modules, installed as DM and DM2 for as long as it lives.
class DataModules {
public:
    DataModules()
    {
        DM = m_dm.get();
        DM2 = m_dm2.get();
    }
    ~DataModules()
    {
        DM = nullptr;
        DM2 = nullptr;
    }
    DataModules(const DataModules &) = delete;
    DataModules &operator=(const DataModules &) = delete;

private:
    std::unique_ptr<TDM> m_dm = std::make_unique<TDM>();
    std::unique_ptr<TDM2> m_dm2 = std::make_unique<TDM2>();
};
