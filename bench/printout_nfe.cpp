// The printout of a 500-item entry (query, layout and the preview's first page painted, from
// the button) and the NF-e import of a 990-item invoice (read, items listed, supplier looked
// up, grid painted, from the button), on a real server process. Prints the median times; then
// the import of an invoice whose one item name has 50 MB, its time beside the 990 items' and
// the process's peak memory beside the peak before it.
//
//   bench_printout_nfe [entry items] [invoice items] [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>

#include "bench/client_tools.h"
#include "client/movements/invoicereportform.h"
#include "client/movements/nfexml.h"
#include "client/movements/tformt12_entr_import.h"
#include "tests/common/serverprocess.h"
#include "tests/common/testserver.h"

#include <cstdio>

using namespace benchclient;
using proto::Value;

namespace {

// Sends one save call with a header dataset and an optional items dataset, which is sent as empty
// text when absent. Returns the raw Resposta text without checking it.
std::string grava(ServerProcess &server, int flag, const proto::Dataset &tabela,
                  const proto::Dataset *itens = nullptr)
{
    proto::Params in{{"Flag", flag},
                     {"Tabela", proto::toJson(tabela)},
                     {"Tabela2", itens ? proto::toJson(*itens) : std::string()},
                     {"Usuario", "1"},
                     {"Rotina", "bench"}};
    return server.call(proto::GroupGeral, proto::EvGrava, in).at("Resposta").toString();
}

} // namespace

int main(int argc, char **argv)
{
    preparaAmbiente();
    QApplication app(argc, argv);
    const int itensEntrada = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int itensNota = argc > 2 ? std::max(1, atoi(argv[2])) : 990;
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 5;
    QTextStream out(stdout);

    QTemporaryDir dados;
    ServerProcess server;
    if (!servidorNoAr(server))
        return 1;
    Client client(dados.path(), server.port());
    client.entraComoAdmin();

    using namespace proto;
    // The replies for the group and the supplier are ignored; the materials and the entry below
    // refer to group 1 and supplier 1.
    grava(server, FlagGrupos, oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "GERAL"}}));
    grava(server, FlagFornecedores,
          oneRow({{"T08_NumFornec", Value()}, {"T08_Fornecedor", "ACME"}}));
    // An empty photo table with no rows, sent as the second table of every material save.
    Dataset fotos;
    fotos.addField("T05_NumMaterial", FieldType::Integer);
    fotos.addField("T05_Foto1", FieldType::Blob);
    Dataset itens;
    // The entry's items go in a table named MemTable2, beside the header's MemTable1.
    itens.tableName = "MemTable2";
    itens.addField("T04_NumMaterial", FieldType::Integer);
    itens.addField("T13_Qtd", FieldType::Float);
    itens.addField("T13_Valor", FieldType::Float);
    for (int i = 1; i <= itensEntrada; ++i) {
        // Each material's save reply is taken as its number via std::stoll. A reply that is not
        // numeric makes stoll throw, which ends the program.
        const std::string n = grava(server, FlagMateriais,
                                    oneRow({{"T04_NumMaterial", Value()},
                                            {"T04_Material", "MATERIAL " + std::to_string(i)},
                                            {"T04_NumGrupo", std::int64_t(1)},
                                            {"T04_Unidade", "PC"}}),
                                    &fotos);
        // Quantities cycle from 1 to 7, and values from 1.25 to 16.25 in steps of 1.25. For
        // example, item 20 gets quantity 7 and value 1.25 * 8 = 10.
        itens.rows.push_back({Value(std::int64_t(std::stoll(n))), Value(double(i % 7 + 1)),
                              Value(1.25 * (i % 13 + 1))});
    }
    // The entry's reply is kept as text and typed in as the printout's entry number.
    const std::string entrada = grava(server, FlagEntradas,
                                      oneRow({{"T12_NumEntrada", Value()},
                                              {"T12_NumFornec", std::int64_t(1)},
                                              {"T12_Data", Date::today()},
                                              {"T12_NF", "NF1"},
                                              {"T12_Obs1", ""},
                                              {"T12_Obs2", ""},
                                              {"T12_NumPedido", Value()},
                                              {"T12_NumUsuario", std::int64_t(1)}},
                                             "MemTable1"),
                                      &itens);

    // The entry's printout: from the button to its first page on screen.
    Stats previa;
    int pages = 0;
    // Each run builds a new screen, so no run reuses an earlier run's report.
    for (int run = 0; run < runs; ++run) {
        TFormT12_ENTR_RelNota tela;
        tela.frNumNota->setText(QString::fromStdString(entrada));
        // The preview hook paints the preview window's first page, so the timed click ends once
        // that page is on screen.
        TModeloRelatorio::hooks().preview = [](ReportPreviewWindow *w) { showFirstPage(w); };
        QElapsedTimer t;
        t.start();
        tela.BotaoVisualiza->click();
        previa.add(ms(t));
        // The hooks are reset so later screens use their defaults.
        TModeloRelatorio::hooks() = {};
        // The report must exist and hold one row per entry item; otherwise the run fails and
        // prints the messages shown.
        if (!tela.lastReport() || DM->RelMemTable->RecordCount() != itensEntrada) {
            std::fprintf(stderr, "printout failed: %s\n", qPrintable(client.sink.shown.join('|')));
            return 1;
        }
        // The page count printed is the one from the last run.
        pages = tela.lastReport()->pageCount();
    }
    out << "  printout of an entry of " << itensEntrada << " items (" << pages
        << " pages), first page shown: " << previa.text() << "\n";

    // The invoice: from the button to the grid painted with its rows.
    const QString arquivo = dados.filePath(QStringLiteral("nota.xml"));
    {
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(notaFiscal(itensNota));
    }
    Stats leitura, importacao;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        // The XML read is timed on its own, apart from the whole import.
        const NfeInvoice n = nfe::readFile(arquivo);
        leitura.add(ms(t));
        // If the invoice reads with a different item count, the run ends without output.
        if (n.items.size() != itensNota)
            return 1;
    }
    TFormT12_ENTR_Import tela;
    tela.resize(1100, 750);
    tela.show();
    QCoreApplication::processEvents();
    // From the button to the screen painted again, in ms.
    const auto importa = [&] {
        tela.frArquivoXML->setText(arquivo);
        QElapsedTimer t;
        t.start();
        tela.BotaoImportar->click();
        QCoreApplication::processEvents();
        tela.DBGrid1->viewport()->repaint();
        return ms(t);
    };
    for (int run = 0; run < runs; ++run) {
        importacao.add(importa());
        // After each import, the grid must list one row per invoice item.
        if (tela.DBGrid1->model()->rowCount() != itensNota) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(client.sink.shown.join('|')));
            return 1;
        }
    }
    out << "  NF-e of " << itensNota << " items: file read " << leitura.text()
        << "; import to the grid shown " << importacao.text() << "\n";

    // One item whose name has 50 MB.
    {
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        // In a one-item invoice, the item's name is replaced by 50 * 1024 * 1024 = 52,428,800
        // bytes of 'A'.
        f.write(notaFiscal(1).replace("PRODUTO DE TESTE NUMERO 1 COM NOME LONGO",
                                      QByteArray(50 * 1024 * 1024, 'A')));
    }
    // Peak memory is read just before and just after this one import, so the ratio shows how far
    // it raised the peak.
    const double picoAntes = peakMb();
    // Clearing the sink leaves only this import's messages. No message means the screen showed the
    // invoice; any message means it was refused.
    client.sink.shown.clear();
    const double grande = importa();
    const double picoDepois = peakMb();
    // The import time is also given as a multiple of the median time of the earlier full-size
    // imports.
    out << "  NF-e of one item named with 50 MB ("
        << (client.sink.shown.isEmpty() ? "shown" : "refused") << "): import "
        << QString::number(grande, 'f', 1) << " ms, "
        << QString::number(grande / importacao.median(), 'f', 2) << "x the " << itensNota
        << " items' median; peak memory " << QString::number(picoDepois, 'f', 0) << " MB against "
        << QString::number(picoAntes, 'f', 0) << " MB before it ("
        << QString::number(picoDepois / picoAntes, 'f', 2) << "x)\n";
    out.flush();
    return 0;
}
