// The client's own time per server call, each figure beside its floor measured in the same run:
// the same calls made with proto::Client alone (no Qt, no input hold, no screen), on one real
// server process.
//  - Cheap calls: a one-row query through remote::call from the main thread, while the NF-e
//    import screen shows an invoice, against the same query through proto::Client.
//  - The NF-e import's save of that invoice from its OK button, every item a new material
//    stored by a call of its own, against the same stores through proto::Client.
// The sides alternate round by round; the figures are medians per call (per stored item for the
// save, whose few other calls are counted in).
//
//   bench_call_overhead [invoice items] [rounds] [save]
//
// With "save", one save runs alone, for an instruction count of the client's side: under
// valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='TFormT12_ENTR_Import::BotaoOKClick()', say with 300 items.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/client_tools.h"
#include "client/data/memtable.h"
#include "client/data/remotecall.h"
#include "client/movements/tformt12_entr_import.h"
#include "client/registers/materialfields.h"
#include "client/registers/registerdef.h"
#include "client/templates/dblookupcombo.h"
#include "protocol/events.h"
#include "protocol/tablecodes.h"
#include "tests/common/serverprocess.h"
#include "tests/common/testserver.h"

#include <cstdio>
#include <cstring>
#include <memory>

using namespace benchclient;
using proto::Value;

namespace {

bool answered(const proto::Params &out)
{
    const auto it = out.find("Tabela");
    return it != out.end() && it->second.is<std::string>();
}

// The number a store answers, 0 when it refused.
int stored(const proto::Params &out)
{
    const auto it = out.find("Resposta");
    return it == out.end() ? 0 : QString::fromStdString(it->second.toString()).toInt();
}

// Microseconds per call of `calls` calls through `call`; -1 when one went wrong.
template <class F> double perCall(int calls, F call)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < calls; ++i)
        if (!answered(call()))
            return -1;
    return double(t.nsecsElapsed()) / 1e3 / calls;
}

// The import screen, shown as the user has it, and the invoices it imports.
class Screen {
public:
    Screen(const QString &pasta, int itens) : m_pasta(pasta), m_itens(itens)
    {
        m_tela.resize(1100, 750);
        m_tela.show();
        QCoreApplication::processEvents();
    }

    // Imports invoice `numero`, every item to become a material of the first group.
    bool importa(int numero)
    {
        const QString arquivo = m_pasta + QStringLiteral("/nota%1.xml").arg(numero);
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(notaFiscal(m_itens, numero)) < 0)
            return false;
        f.close();
        m_tela.frArquivoXML->setText(arquivo);
        m_tela.BotaoImportar->click();
        QCoreApplication::processEvents();
        m_tela.frLookupGrupo->setCurrentIndex(m_tela.frLookupGrupo->findData(1));
        emit m_tela.frLookupGrupo->activated(m_tela.frLookupGrupo->currentIndex());
        return m_tela.MemTableDet->RecordCount() == m_itens;
    }

    // Microseconds per stored item of the save from OK; -1 when it was not saved.
    double save(Client &client)
    {
        client.sink.shown.clear();
        QElapsedTimer t;
        t.start();
        m_tela.BotaoOK->click();
        const double us = double(t.nsecsElapsed()) / 1e3 / m_itens;
        const bool ok = client.sink.shown.size() == 1 &&
                        client.sink.shown[0].startsWith(QStringLiteral("Inclusão realizada"));
        if (!ok)
            std::fprintf(stderr, "save failed: %s\n", qPrintable(client.sink.shown.join('|')));
        return ok ? us : -1;
    }

    TFormT12_ENTR_Import m_tela;

private:
    QString m_pasta;
    int m_itens;
};

// The save's stores made with proto::Client: each item's material as the screen sends it
// (its last one, renamed, in the first group), with the screen's empty photo table.
class RawStores {
public:
    RawStores(const TFormT12_ENTR_Import &tela, const proto::ClientConfig &cfg)
        : m_material(tela.MemMaterial->toDataset(QStringLiteral("MemTable1"))), m_raw(cfg),
          m_rotina(tela.objectName().toStdString())
    {
        const std::unique_ptr<MemTable> semFoto(MaterialFields::createPhotoTable(nullptr));
        m_semFoto = proto::toJson(semFoto->toDataset(QStringLiteral("MemTable2")));
        m_nome = m_material.fieldIndex("T04_Material");
        m_numero = m_material.fieldIndex("T04_NumMaterial");
        // The screen clears its group once saved.
        m_material.rows.at(0).at(m_material.fieldIndex("T04_NumGrupo")) = std::int64_t(1);
    }

    // Microseconds per store of `itens` stores; -1 when one was refused.
    double run(int itens)
    {
        QElapsedTimer t;
        t.start();
        for (int i = 1; i <= itens; ++i) {
            std::vector<Value> &linha = m_material.rows.at(0);
            linha.at(m_numero) = Value();
            linha.at(m_nome) = "PRODUTO DE TESTE NUMERO " + std::to_string(i) + " COM NOME LONGO";
            const proto::Params in{{"Flag", kregisters::materials().flag},
                                   {"Tabela", proto::toJson(m_material)},
                                   {"Tabela2", m_semFoto},
                                   {"Usuario", "1"},
                                   {"Rotina", m_rotina}};
            const proto::Params resposta = m_raw.call(proto::GroupGeral, proto::EvGrava, in);
            if (stored(resposta) <= 0) {
                std::fprintf(stderr, "store refused: %s\n",
                             resposta.count("Resposta") ? resposta.at("Resposta").toString().c_str()
                                                        : "no answer");
                return -1;
            }
        }
        return double(t.nsecsElapsed()) / 1e3 / itens;
    }

private:
    proto::Dataset m_material;
    proto::Client m_raw;
    std::string m_rotina;
    std::string m_semFoto;
    int m_nome = -1;
    int m_numero = -1;
};

QString us(double v)
{
    return QString::number(v, 'f', 1);
}

// The path's median beside the floor's, their ratio and the client's own time.
QString beside(const Stats &path, const Stats &floor, const Stats &own)
{
    return QStringLiteral("client's call path %1 us, proto::Client alone (floor) %2 us: x%3; "
                          "the client's own %4 us (min %5, max %6)")
        .arg(us(path.median()), us(floor.median()))
        .arg(path.median() / floor.median(), 0, 'f', 2)
        .arg(us(own.median()), us(*std::min_element(own.v.begin(), own.v.end())),
             us(*std::max_element(own.v.begin(), own.v.end())));
}

} // namespace

int main(int argc, char **argv)
{
    preparaAmbiente();
    QApplication app(argc, argv);
    const int itens = argc > 1 ? std::max(1, atoi(argv[1])) : 990;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const bool soSave = argc > 3 && std::strcmp(argv[3], "save") == 0;
    QTextStream out(stdout);

    QTemporaryDir dados;
    ServerProcess server;
    if (!servidorNoAr(server))
        return 1;
    Client client(dados.path(), server.port());
    client.entraComoAdmin();
    const proto::Params grupo{
        {"Flag", proto::FlagGrupos},
        {"Tabela", proto::toJson(oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "GERAL"}}))},
        {"Usuario", "1"},
        {"Rotina", "bench"}};
    if (stored(server.call(proto::GroupGeral, proto::EvGrava, grupo)) != 1)
        return 1;

    Screen tela(dados.path(), itens);
    int numero = 1;
    if (!tela.importa(numero++))
        return 1;
    if (soSave) {
        const double porItem = tela.save(client);
        out << "  save of " << itens << " items: " << us(porItem) << " us per stored item\n";
        return porItem < 0 ? 1 : 0;
    }

    // Cheap calls, the invoice on screen.
    const proto::Params consulta{{"Flag", proto::FlagSQL},
                                 {"Filtro", "Select 1 as Um"},
                                 {"Rotina", "bench"},
                                 {"Usuario", "ADMIN"},
                                 {"Desativados", false}};
    const proto::ClientConfig cfg = server.clientConfig();
    proto::Client raw(cfg);
    const auto viaPath = [&] {
        return remote::call(cfg, proto::GroupGeral, proto::EvConsulta, consulta);
    };
    const auto viaRaw = [&] { return raw.call(proto::GroupGeral, proto::EvConsulta, consulta); };
    if (perCall(50, viaPath) < 0 || perCall(50, viaRaw) < 0)
        return 1;
    constexpr int kCheapCalls = 500;
    Stats path, floor, own;
    for (int r = 0; r < 2 * rounds; ++r) {
        const double p = perCall(kCheapCalls, viaPath);
        const double f = perCall(kCheapCalls, viaRaw);
        if (p < 0 || f < 0)
            return 1;
        path.add(p);
        floor.add(f);
        own.add(p - f);
    }
    out << "  cheap calls (a one-row query), " << 2 * rounds << " rounds of " << kCheapCalls
        << ":\n    " << beside(path, floor, own) << "\n";
    out.flush();

    // The save, and the same stores alone.
    Stats savePath, saveFloor, saveOwn;
    std::unique_ptr<RawStores> stores;
    for (int r = 0; r < rounds; ++r) {
        if (r > 0 && !tela.importa(numero++))
            return 1;
        const double p = tela.save(client);
        if (!stores)
            stores = std::make_unique<RawStores>(tela.m_tela, cfg);
        const double f = stores->run(itens);
        if (p < 0 || f < 0)
            return 1;
        savePath.add(p);
        saveFloor.add(f);
        saveOwn.add(p - f);
    }
    out << "  NF-e save of " << itens << " new materials from OK, " << rounds
        << " rounds, per stored item:\n    " << beside(savePath, saveFloor, saveOwn) << "\n";
    out.flush();
    return 0;
}
