// The entry screens against a real server process: an entry of 500 items typed through the
// material strip (time per added item, at the start and at item 500, and the save end to end);
// then the entry browse filtering a year of 20,000 entries (until the rows are shown).
//
//   bench_movements_entry [items] [entries]
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/client_tools.h"
#include "client/data/functab_geral.h"
#include "client/movements/tformt12_entr_exclui.h"
#include "protocol/events.h"
#include "protocol/tablecodes.h"
#include "tests/common/serverprocess.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Saves one dataset through the general group's save event under the given flag. Success means the
// Resposta text reads as a positive integer; any other text is printed as the refusal.
bool grava(ServerProcess &server, int flag, const proto::Dataset &ds)
{
    proto::Params in{
        {"Flag", flag}, {"Tabela", proto::toJson(ds)}, {"Usuario", "1"}, {"Rotina", "bench"}};
    const std::string r =
        server.call(proto::GroupGeral, proto::EvGrava, in).at("Resposta").toString();
    // toInt gives 0 for text that is not a number, so a message in place of a number counts as
    // refused.
    if (QString::fromStdString(r).toInt() > 0)
        return true;
    std::fprintf(stderr, "server refused: %s\n", r.c_str());
    return false;
}

// Stores one group, one supplier and `materials` materials, each material in its own save call,
// and stops at the first refusal.
bool registros(ServerProcess &server, int materials)
{
    proto::Dataset g;
    g.tableName = "MemTable";
    g.addField("T06_NumGrupo", proto::FieldType::Integer);
    g.addField("T06_Grupo", proto::FieldType::String, 40);
    // The key column is sent null and only the name is filled in.
    g.rows.push_back({proto::Value(), "FERRAGENS"});
    proto::Dataset f;
    f.tableName = "MemTable";
    f.addField("T08_NumFornec", proto::FieldType::Integer);
    f.addField("T08_Fornecedor", proto::FieldType::String, 40);
    f.rows.push_back({proto::Value(), "ACME"});
    if (!grava(server, proto::FlagGrupos, g) || !grava(server, proto::FlagFornecedores, f))
        return false;
    // main passes the item count here, so every code typed later, from 1 to items, has a material
    // to fetch.
    for (int i = 1; i <= materials; ++i) {
        proto::Dataset m;
        m.tableName = "MemTable";
        m.addField("T04_NumMaterial", proto::FieldType::Integer);
        m.addField("T04_Material", proto::FieldType::String, 60);
        m.addField("T04_NumGrupo", proto::FieldType::Integer);
        m.addField("T04_Unidade", proto::FieldType::String, 5);
        m.rows.push_back({proto::Value(), "MATERIAL " + std::to_string(i), std::int64_t(1), "PC"});
        if (!grava(server, proto::FlagMateriais, m))
            return false;
    }
    return true;
}

// A year of entry headers written straight into the database (the browse lists headers).
bool entradasDoAno(const QString &dbPath, int entries)
{
    // Starting 364 days back makes today the 365th day of the span.
    const QDate inicio = QDate::currentDate().addDays(-364);
    return benchclient::insereDireto(
        dbPath,
        "insert into T12_ENTRA1 (T12_NumEntrada, T12_NumFornec, T12_Data, T12_NF, "
        "T12_NumUsuario) values (?, 1, ?, ?, 1)",
        entries, [&](sqlite3_stmt *st, int i) {
            // Spreads the entries evenly over the year. With 20,000 entries, i = 1 falls on day 0
            // and i = 20,000 on day 19,999 * 365 / 20,000 = 364, which is today.
            const QByteArray data =
                inicio.addDays((i - 1) * 365 / entries).toString(Qt::ISODate).toUtf8();
            const QByteArray nf = QByteArray::number(100000 + i);
            // Entry numbers run from 1001 upward, clear of entry 1, which the screen's save
            // creates and which is read back before this insert.
            sqlite3_bind_int(st, 1, 1000 + i);
            // SQLITE_TRANSIENT makes SQLite copy the text, because data and nf are destroyed when
            // the lambda returns.
            sqlite3_bind_text(st, 2, data.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, nf.constData(), -1, SQLITE_TRANSIENT);
        });
}

} // namespace

int main(int argc, char **argv)
{
    benchclient::preparaAmbiente();
    QApplication app(argc, argv);
    const int items = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int entries = argc > 2 ? std::max(1, atoi(argv[2])) : 20000;
    QTextStream out(stdout);

    ServerProcess server;
    if (!benchclient::servidorNoAr(server))
        return 1;
    if (!registros(server, items))
        return 1;
    QTemporaryDir folder;
    benchclient::Client client(folder.path(), server.port());
    const QStringList &shown = client.sink.shown;
    // No login happens here, so the user number and the decimal places for quantities and values
    // are set on DM directly.
    DM->vNumUsuario = 1;
    DM->vCasasDecQtd = 2;
    DM->vCasasDecVal = 2;

    int listed = 0;
    std::vector<double> porItem;
    double gravacao = 0, filtro = 0;
    {
        TFormT12_ENTR_Exclui tela;
        tela.resize(1200, 900);
        tela.show();
        tela.BotaoInclui->click();
        // The Inclui click places the insert form inside the panel, and findChild reaches it
        // there.
        auto *ins = tela.PanelBox->findChild<DocumentInsertForm *>();
        DocumentFields *c = ins->fields;
        c->combos[0]->setCurrentIndex(c->combos[0]->findData(1));
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the
        // signal is emitted by hand to run the supplier handler. The same applies to textEdited
        // below, which setText does not emit.
        emit c->combos[0]->activated(c->combos[0]->currentIndex());
        c->frNF->setText(QStringLiteral("BENCH"));
        c->frNF->textEdited(c->frNF->text());
        // Each item as a user keys it: the code, leaving it (the material is fetched), the
        // quantity, the value, "Adiciona".
        for (int i = 1; i <= items; ++i) {
            QElapsedTimer t;
            t.start();
            c->Frame_Material1->frCodBarras->setText(QString::number(i));
            // leaveCode runs the material lookup that leaving the code field triggers, so the
            // fetch from the server falls inside each item's time.
            c->leaveCode();
            c->frQtd->setValue(2);
            c->frValor->setValue(1.5);
            c->BotaoAdicionaItem->click();
            // Processing pending events puts the grid and screen updates queued by the add inside
            // the item's time.
            QCoreApplication::processEvents();
            porItem.push_back(benchclient::ms(t));
        }
        // Every typed item must be in the detail table before the save is timed; otherwise the run
        // ends and prints the messages shown.
        if (c->MemTableDet->RecordCount() != items) {
            std::fprintf(stderr, "items: %d; %s\n", c->MemTableDet->RecordCount(),
                         qPrintable(shown.join('|')));
            return 1;
        }
        QElapsedTimer t;
        t.start();
        ins->BotaoOK->click();
        gravacao = benchclient::ms(t);
        // A saved entry leaves a new empty document on the screen.
        if (!shown.isEmpty() || c->MemTableDet->RecordCount() != 0) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(shown.join('|')));
            return 1;
        }
    }
    // What the save stored: the items of entry 1 as its edit screen reads them.
    const int armazenados =
        int(FuncTAB_GERAL::queryDataset(proto::FlagItensEntrada, QStringLiteral("1"),
                                        QStringLiteral("bench"), false, QDate(), QDate())
                .rows.size());
    // The year of headers is written into the database file after the save, while the server keeps
    // running.
    if (!entradasDoAno(server.dbPath(), entries))
        return 1;
    {
        TFormT12_ENTR_Exclui tela;
        tela.resize(1200, 900);
        tela.show();
        QCoreApplication::processEvents();
        // The filter covers the same 365 days that the inserted headers span.
        tela.frData1->setDate(QDate::currentDate().addDays(-364));
        tela.frData2->setDate(QDate::currentDate());
        QElapsedTimer t;
        t.start();
        tela.BotaoFiltrar->click();
        QCoreApplication::processEvents();
        // repaint paints synchronously, so painting the rows falls inside the filter's time.
        tela.DBGrid1->repaint();
        filtro = benchclient::ms(t);
        listed = tela.MemTable1->RecordCount();
    }
    // Takes the first and last up to 20 item times; with fewer than 20 items, both sets hold every
    // item.
    const std::vector<double> inicio(porItem.begin(), porItem.begin() + std::min(items, 20));
    const std::vector<double> fim(porItem.end() - std::min(items, 20), porItem.end());
    out << "movements_entry: real ServerKelvadro1 process over HTTP\n";
    out << "  add item, first 20   : median "
        << QString::number(benchclient::Stats{inicio}.median(), 'f', 2) << " ms\n";
    out << "  add item, last 20    : median "
        << QString::number(benchclient::Stats{fim}.median(), 'f', 2) << " ms (item " << items
        << ": " << QString::number(porItem.back(), 'f', 2) << " ms)\n";
    out << "  save of " << items << " items     : " << QString::number(gravacao, 'f', 1)
        << " ms (OK to toast, new document ready; " << armazenados << " items stored)\n";
    out << "  browse filter, year  : " << QString::number(filtro, 'f', 1) << " ms for " << listed
        << " rows shown\n";
    out.flush();
    return 0;
}
