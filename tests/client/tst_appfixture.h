#pragma once
// The application fixture of the widget tests: a real server on a fresh database, a program
// folder pointing at it, the data modules, a scripted sink and an observed end of the
// program. Only the data layer: tests of the lower client layers include it alone.
#include <QtTest>

#include "client/data/encerraprograma.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "protocol/events.h"
#include "protocol/tablecodes.h"
#include "tests/client/tst_datahelpers.h"
#include "tests/common/serverprocess.h"

class AppFixture {
public:
    // On a fresh database, or on the one at `dbPath` (a fixture built beforehand).
    explicit AppFixture(const QString &dbPath = {})
        : AppFixture(ServerProcess::Launch{.dbPath = dbPath})
    {}
    // The server started as `launch` says (its update site, say).
    explicit AppFixture(ServerProcess::Launch launch) : server(std::move(launch))
    {
        folder.pointAt(server.port());
        DM = new TDM;
        DM2 = new TDM2;
        kshutdown::setHandler([this] { ++encerramentos; });
    }
    ~AppFixture()
    {
        kshutdown::setHandler(nullptr);
        kshutdown::reset();
        delete DM2;
        DM2 = nullptr;
        delete DM;
        DM = nullptr;
    }
    // Forgets what earlier steps showed and asked.
    void clear()
    {
        sink.messages.clear();
        sink.successes.clear();
        sink.plains.clear();
        encerramentos = 0;
        kshutdown::reset();
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &m : sink.messages)
            t << m.text;
        return t;
    }

    // The administrator (user 1) signed in for the steps that follow.
    void entraComoAdmin()
    {
        DM->vNumUsuario = 1;
        DM->vUsuario = QStringLiteral("ADMIN");
    }

    // Saves a table (and its items) straight through the server as the administrator; the
    // number the server gave. A refusal ends the test run: the data every test builds on.
    int grava(int flag, const proto::Dataset &ds, const proto::Dataset *itens = nullptr)
    {
        proto::Params in{
            {"Flag", flag}, {"Tabela", proto::toJson(ds)}, {"Usuario", "1"}, {"Rotina", "teste"}};
        if (itens)
            in["Tabela2"] = proto::toJson(*itens);
        const std::string r =
            server.call(proto::GroupGeral, proto::EvGrava, in).at("Resposta").toString();
        const int n = QString::fromStdString(r).toInt();
        if (n <= 0)
            qFatal("server refused: %s", r.c_str());
        return n;
    }

    // A new active user; its number.
    int criaUsuario(const std::string &nome, const std::string &senha)
    {
        proto::Dataset ds;
        ds.tableName = "MemTable";
        ds.addField("T01_NumUsuario", proto::FieldType::Integer);
        ds.addField("T01_Usuario", proto::FieldType::String, 20);
        ds.addField("T01_Senha", proto::FieldType::String, 20);
        ds.addField("T01_Desativado", proto::FieldType::Boolean);
        ds.rows.push_back({0, nome, senha, false});
        return grava(proto::FlagUsuarios, ds);
    }
    // Denies these captions to the user.
    void negaOpcoes(int usuario, const QStringList &captions)
    {
        proto::Dataset ds;
        ds.tableName = "MemTable";
        ds.addField("NumUsuario", proto::FieldType::Integer);
        ds.addField("Opcao", proto::FieldType::String, 60);
        ds.addField("Check", proto::FieldType::Boolean);
        for (const QString &c : captions)
            ds.rows.push_back({usuario, c.toStdString(), true});
        grava(proto::FlagPermissoes, ds);
    }

    ServerProcess server;
    TempProgramFolder folder;
    ScriptedSink sink;
    int encerramentos = 0;
};
