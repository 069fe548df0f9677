// The real server program over HTTP: many clients spending the same stock at once, and a
// server killed in the middle of a stream of saves. What is asserted is what must hold
// whatever the interleaving: balances equal the live rows, no stock below zero, unique
// numbers, every answered save whole after a crash.
#include "tests/common/serverprocess.h"
#include "tests/common/testmain.h"
#include "tests/server/tst_documents_fixture.h"
#include <QDeadlineTimer>
#include <QTest>
#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers
#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#endif

using namespace proto;
using docfix::Line;

namespace {

// Number of materials the concurrency test seeds. Clients pick material numbers from 1 up to this
// value, which works because seed requires the i-th material to be answered with number i.
constexpr int Materials = 4;

// Sends one save of a header dataset and its items, and returns the server's "Resposta" text. The
// callers read a run of digits as the number given to the document, and any other text as a
// refusal or a fault.
std::string grava(Client &c, int flag, const Dataset &h, const Dataset &items)
{
    Params p{{"Flag", flag},
             {"Tabela", toJson(h)},
             {"Tabela2", toJson(items)},
             {"Usuario", "1"},
             {"Rotina", "Teste"}};
    return c.call(GroupGeral, EvGrava, p)["Resposta"].toString();
}

// Sends a delete for document numero and returns the "Resposta" text, which the callers count as
// success only when it is "OK". Numero2 travels as text: the return call passes a material number
// in it, and the delete calls leave it 0.
std::string exclui(Client &c, int flag, long long numero, long long numero2 = 0)
{
    Params p{{"Flag", flag},
             {"Numero", std::int64_t(numero)},
             {"Numero2", std::to_string(numero2)},
             {"NumUsuario", std::int64_t(1)},
             {"Usuario", "ADMIN"},
             {"Rotina", "Teste"}};
    return c.call(GroupGeral, EvExclui, p)["Resposta"].toString();
}

// A positive number becomes the document key, so the save edits that document. Zero or less
// becomes a null key, which the callers use for a new document: num(0) gives null and num(7) gives
// 7.
Value num(long long n)
{
    return n > 0 ? Value(std::int64_t(n)) : Value();
}

// One document of a kind that moves stock, as the screens send it.
std::string saveDoc(Client &c, int flag, long long numero, const std::vector<Line> &lines)
{
    Date today = Date::today();
    // Each kind has its own header and item tables, and the item column names passed to itemRows
    // carry the item table's prefix. Any flag not listed falls to the loan branch.
    switch (flag) {
    case FlagEntradas:
        return grava(c, flag,
                     oneRow({{"T12_NumEntrada", num(numero)},
                             {"T12_NumFornec", std::int64_t(1)},
                             {"T12_Data", today},
                             {"T12_NF", "NF"}},
                            "MemTable1"),
                     docfix::itemRows("T04_NumMaterial", "T13_Qtd", "T13_Valor", lines));
    case FlagSaidas:
        return grava(c, flag,
                     oneRow({{"T16_NumSaida", num(numero)},
                             {"T16_NumCC", std::int64_t(1)},
                             {"T16_NumRequis", std::int64_t(0)},
                             {"T16_Data", today},
                             {"T16_NumFunc", std::int64_t(1)}},
                            "MemTable1"),
                     docfix::itemRows("T04_NumMaterial", "T17_Qtd", "T17_Valor", lines));
    case FlagPerdas:
        return grava(
            c, flag,
            oneRow({{"T18_NumPerda", num(numero)}, {"T18_Obs1", "QUEBRA"}, {"T18_Data", today}},
                   "MemTable1"),
            docfix::itemRows("T04_NumMaterial", "T19_Qtd", "T19_Valor", lines));
    // Loan items carry no value column, so an empty name is passed for it.
    default:
        return grava(c, flag,
                     oneRow({{"T20_NumEmprest", num(numero)},
                             {"T20_Data", today},
                             {"T20_NumFunc", std::int64_t(1)}},
                            "MemTable1"),
                     docfix::itemRows("T04_NumMaterial", "T21_Qtd", "", lines));
    }
}

// Only a non-empty run of decimal digits passes, so "", "-3" and "OK" all fail. A numeric answer
// is how a save reports the number it gave the document.
bool isNumber(const std::string &s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// The refusals a busy stock room may meet; anything else is a fault.
bool expectedRefusal(const std::string &s)
{
    // Each text is matched as a prefix, since rfind at position 0 can only find it at the start.
    // The returned-item text ends in a space because more text follows it in the answer.
    for (const char *p : {"A quantidade não pode ser superior ao saldo existente.",
                          "Operação não realizada: o saldo do material ficaria negativo.",
                          "Este item já foi devolvido em ", "Empréstimo não encontrado.",
                          "Nota de entrada não encontrada.", "Nota de saída não encontrada.",
                          "Nota de perda não encontrada."})
        if (s.rfind(p, 0) == 0)
            return true;
    return false;
}

// Sets up a group, the supplier, cost centre and employee the documents name, and the
// materials, through the server itself.
void seed(ServerProcess &sp, int materials, double stock)
{
    // Registers are saved with a null key so the server numbers them. On the fresh database each
    // must answer "1", the number every document below names for its supplier, cost centre and
    // employee, and material i must answer i.
    Client c(sp.clientConfig());
    const std::pair<int, std::pair<const char *, const char *>> registers[] = {
        {FlagGrupos, {"T06_NumGrupo", "T06_Grupo"}},
        {FlagFornecedores, {"T08_NumFornec", "T08_Fornecedor"}},
        {FlagCentrosCusto, {"T07_NumCC", "T07_CentroCusto"}},
        {FlagFuncionarios, {"T22_NumFunc", "T22_Funcionario"}}};
    // The order here is group, then supplier, cost centre and employee; the materials after them
    // name group 1.
    for (const auto &[flag, cols] : registers) {
        Params g{{"Flag", flag},
                 {"Tabela", toJson(oneRow({{cols.first, Value()}, {cols.second, "GERAL"}}))},
                 {"Usuario", "1"},
                 {"Rotina", "Teste"}};
        QCOMPARE(c.call(GroupGeral, EvGrava, g)["Resposta"].toString(), std::string("1"));
    }
    for (int i = 1; i <= materials; ++i) {
        Params m{{"Flag", FlagMateriais},
                 {"Tabela", toJson(oneRow({{"T04_NumMaterial", Value()},
                                           {"T04_Material", "MAT" + std::to_string(i)},
                                           {"T04_NumGrupo", std::int64_t(1)}}))},
                 {"Usuario", "1"},
                 {"Rotina", "Teste"}};
        QCOMPARE(c.call(GroupGeral, EvGrava, m)["Resposta"].toString(), std::to_string(i));
        // With stock above zero, one entry per material brings it to stock units at cost 1.0.
        // Being the i-th entry, it must be numbered i. The crash test passes 0, so no entry exists
        // before its writers start.
        if (stock > 0)
            QCOMPARE(saveDoc(c, FlagEntradas, 0, {{i, stock, 1.0}}), std::to_string(i));
    }
}

// Balances as the live rows give them, computed here on their own.
void checkBalancesMatchRows(srv::Connection &db)
{
    // Columns 5 to 7 recompute each material's quantities on their own. They are the live entry
    // items, then the live exit items plus the live loss items, then the loan items not yet
    // returned. An item counts only when neither it nor its header carries an Exclusao mark.
    auto ds = db.query(
        "Select T04_NumMaterial, T04_Entradas, T04_Saidas, T04_Emprest, T04_Saldo,"
        " (Select Coalesce(Sum(T13_Qtd), 0) From T13_ENTRA2, T12_ENTRA1 Where T13_NumMaterial ="
        "   T04_NumMaterial and T13_Exclusao is Null and T12_NumEntrada = T13_NumEntrada"
        "   and T12_Exclusao is Null),"
        " (Select Coalesce(Sum(T17_Qtd), 0) From T17_SAIDA2, T16_SAIDA1 Where T17_NumMaterial ="
        "   T04_NumMaterial and T17_Exclusao is Null and T16_NumSaida = T17_NumSaida"
        "   and T16_Exclusao is Null) +"
        " (Select Coalesce(Sum(T19_Qtd), 0) From T19_PERDA2, T18_PERDA1 Where T19_NumMaterial ="
        "   T04_NumMaterial and T19_Exclusao is Null and T18_NumPerda = T19_NumPerda"
        "   and T18_Exclusao is Null),"
        " (Select Coalesce(Sum(T21_Qtd), 0) From T21_EMPRE2, T20_EMPRE1 Where T21_NumMaterial ="
        "   T04_NumMaterial and T21_Exclusao is Null and T21_Devolucao is Null"
        "   and T20_NumEmprest = T21_NumEmprest and T20_Exclusao is Null)"
        " From T04_MATERI");
    // An empty material table would let the loop below pass without checking anything.
    QVERIFY(!ds.rows.empty());
    for (auto &row : ds.rows) {
        // Columns 1 to 4 are the stored entries, exits, loans and balance. Each comparison allows
        // 1e-6 for floating-point sums.
        double e = row[5].toDouble(), s = row[6].toDouble(), l = row[7].toDouble();
        QVERIFY(std::fabs(row[1].toDouble() - e) < 1e-6);
        QVERIFY(std::fabs(row[2].toDouble() - s) < 1e-6);
        QVERIFY(std::fabs(row[3].toDouble() - l) < 1e-6);
        // The stored balance must equal entries minus exits and losses minus open loans: 40 in, 12
        // out and 3 on loan give 25.
        QVERIFY(std::fabs(row[4].toDouble() - (e - s - l)) < 1e-6);
    }
}

// Every live document has live items, and no live item belongs to a document that is gone.
void checkDocumentsWhole(srv::Connection &db)
{
    // Each tuple names a header table, its item table, the header key, and the item key that
    // points back to it.
    for (auto [h, i, key, ikey] :
         {std::tuple{"T12_ENTRA1", "T13_ENTRA2", "T12_NumEntrada", "T13_NumEntrada"},
          std::tuple{"T16_SAIDA1", "T17_SAIDA2", "T16_NumSaida", "T17_NumSaida"},
          std::tuple{"T18_PERDA1", "T19_PERDA2", "T18_NumPerda", "T19_NumPerda"},
          std::tuple{"T20_EMPRE1", "T21_EMPRE2", "T20_NumEmprest", "T21_NumEmprest"}}) {
        // The first three characters of a key give the table prefix, such as T12 from
        // T12_NumEntrada, which builds the name of its Exclusao column.
        std::string hp = std::string(key).substr(0, 3), ip = std::string(ikey).substr(0, 3);
        // Counts live headers that have no live item.
        auto orphans =
            db.scalar(std::string("Select Count(*) From ") + h + " Where " + hp +
                      "_Exclusao is Null and not exists (Select 1 From " + i + " Where " + ikey +
                      " = " + key + " and " + ip + "_Exclusao is Null)");
        QCOMPARE(orphans.toInt(), std::int64_t(0));
        // Counts live items whose header is missing or marked excluded.
        auto strays = db.scalar(std::string("Select Count(*) From ") + i + " Where " + ip +
                                "_Exclusao is Null and not exists (Select 1 From " + h + " Where " +
                                key + " = " + ikey + " and " + hp + "_Exclusao is Null)");
        QCOMPARE(strays.toInt(), std::int64_t(0));
    }
}

// A document one client created and still holds: its kind, the number the server answered, and the
// lines last saved. Later edits, returns and deletes are chosen among these.
struct Doc {
    int flag;
    long long numero;
    std::vector<Line> lines;
};

} // namespace

class TestReliability : public QObject {
    Q_OBJECT

private slots:
    void eightClientsSpendTheSameStock()
    {
        ServerProcess sp;
        VERIFY_RUNNING(sp);
        // Four materials, each starting with 40 units through one entry.
        seed(sp, Materials, 40);
        // A connection straight to the server's database file, used only by this test's own
        // checks.
        auto database = srv::openSqlite(sp.dbPath().toStdString());
        auto watcher = database->connect();

        constexpr int Clients = 8, OpsPerClient = 40;
        // mu guards issued and faults, which every client thread writes. Each client's own list of
        // documents stays inside its thread.
        std::mutex mu;
        std::map<int, std::vector<long long>> issued; // numbers answered to new documents
        std::vector<std::string> faults;
        // Stops the sampler. It is set only after every client has joined, so the sampling covers
        // the whole run.
        std::atomic<bool> done{false};
        // Starts at 0, so it moves only when a negative balance is seen. Only the sampler writes
        // it, and it is read after the sampler has joined.
        double lowest = 0;

        // Reads the balances while the clients work: none may ever show below zero.
        std::thread sampler([&] {
            // The sampler has its own connection and reads the lowest balance over all materials
            // every 3 ms.
            auto c = database->connect();
            while (!done) {
                double low = c->scalar("Select Min(T04_Saldo) From T04_MATERI").toDouble();
                lowest = std::min(lowest, low);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });

        std::vector<std::thread> clients;
        for (int t = 0; t < Clients; ++t) {
            clients.emplace_back([&, t] {
                // A fixed seed per client repeats each client's sequence of choices, though not
                // the way the clients interleave.
                std::mt19937 rng(1000 + t);
                auto pick = [&](int lo, int hi) {
                    return std::uniform_int_distribution<int>(lo, hi)(rng);
                };
                // Builds one or two lines. The second names the next material, wrapping with first
                // % Materials + 1, so 4 is followed by 1 and the two lines never share a material.
                auto lines = [&](int maxQtd) {
                    std::vector<Line> l;
                    int first = pick(1, Materials);
                    l.push_back({first, double(pick(1, maxQtd)), double(pick(1, 3))});
                    if (pick(0, 1)) {
                        int second = first % Materials + 1;
                        l.push_back({second, double(pick(1, maxQtd)), double(pick(1, 3))});
                    }
                    return l;
                };
                Client c(sp.clientConfig());
                std::vector<Doc> mine;
                // Records any answer that is not a number, not "OK" and not one of the expected
                // refusals.
                auto note = [&](const std::string &what, const std::string &answer) {
                    if (!isNumber(answer) && answer != "OK" && !expectedRefusal(answer)) {
                        std::lock_guard lock(mu);
                        faults.push_back(what + ": " + answer);
                    }
                };
                try {
                    for (int op = 0; op < OpsPerClient; ++op) {
                        // r picks the operation. Below 60, or while this client has no documents,
                        // it saves a new one: per hundred, 15 entries, 20 exits, 10 losses and 15
                        // loans. From 60 to 71 it returns an item if the chosen document is a loan
                        // and edits otherwise; up to 85 it edits, and above that it deletes.
                        int r = pick(0, 99);
                        if (r < 60 || mine.empty()) {
                            int flag = r < 15   ? FlagEntradas
                                       : r < 35 ? FlagSaidas
                                       : r < 45 ? FlagPerdas
                                                : FlagEmprestimos;
                            // Entry lines take up to 5 units, spending lines up to 4.
                            auto l = lines(flag == FlagEntradas ? 5 : 4);
                            // Number 0 sends a null key, so this saves a new document.
                            std::string a = saveDoc(c, flag, 0, l);
                            note("new " + std::to_string(flag), a);
                            if (isNumber(a)) {
                                mine.push_back({flag, std::stoll(a), l});
                                std::lock_guard lock(mu);
                                // Numbers stay in issued even when the document is later deleted,
                                // so the uniqueness check covers every number ever answered.
                                issued[flag].push_back(std::stoll(a));
                            }
                            continue;
                        }
                        std::size_t i = std::size_t(pick(0, int(mine.size()) - 1));
                        Doc &d = mine[i];
                        if (r < 72 && d.flag == FlagEmprestimos) {
                            // The return names the loan's number and one of its materials, sent as
                            // Numero2.
                            const Line &l = d.lines[std::size_t(pick(0, int(d.lines.size()) - 1))];
                            note("return", exclui(c, FlagDevolucao, d.numero, l.material));
                        } else if (r < 86) {
                            auto l = lines(4);
                            std::string a = saveDoc(c, d.flag, d.numero, l);
                            note("edit " + std::to_string(d.flag), a);
                            if (isNumber(a)) {
                                // An edit must answer with the number of the document it changed.
                                if (std::stoll(a) != d.numero) {
                                    std::lock_guard lock(mu);
                                    faults.push_back("edit renumbered " + a);
                                }
                                // Lines are replaced only after a numeric answer, so later returns
                                // name materials that the stored loan actually holds.
                                d.lines = l;
                            }
                        } else {
                            std::string a = exclui(c, d.flag, d.numero);
                            note("delete " + std::to_string(d.flag), a);
                            // Only "OK" drops the document; a refused delete leaves it for a later
                            // operation.
                            if (a == "OK")
                                mine.erase(mine.begin() + std::ptrdiff_t(i));
                        }
                    }
                } catch (const std::exception &e) {
                    std::lock_guard lock(mu);
                    faults.push_back(std::string("transport: ") + e.what());
                }
            });
        }
        // The clients join before done is set, so the sampler runs through all of their work.
        for (auto &t : clients)
            t.join();
        done = true;
        sampler.join();

        QVERIFY2(faults.empty(), faults.empty() ? "" : faults.front().c_str());
        QVERIFY(lowest >= -1e-9);
        std::size_t saves = 0;
        // Each kind is numbered on its own, so uniqueness is checked per flag across all clients.
        // A repeated number means two saves received the same one.
        for (auto &[flag, numbers] : issued) {
            std::set<long long> unique(numbers.begin(), numbers.end());
            QCOMPARE(unique.size(), numbers.size());
            saves += numbers.size();
        }
        qInfo("%zu documents saved, lowest balance seen %g", saves, lowest);
        // Of the 320 operations, more than 100 must have created a document.
        QVERIFY(saves > 100); // the mix really ran, not just refusals
        checkBalancesMatchRows(*watcher);
        checkDocumentsWhole(*watcher);
        // One last read after every client has stopped, in case the sampler missed the final
        // state.
        auto low = watcher->scalar("Select Min(T04_Saldo) From T04_MATERI").toDouble();
        QVERIFY(low >= -1e-9);
    }

    void killedInTheMiddleOfSaves()
    {
        ServerProcess sp;
        VERIFY_RUNNING(sp);
        // Three materials and no stock, so no entry exists before the writers start.
        seed(sp, 3, 0);

        // Four clients save the same three-line entry, 1 unit of each material at 2.0, until the
        // server dies.
        constexpr int Writers = 4;
        std::mutex mu;
        std::vector<long long> answered;
        std::vector<std::string> faults;
        std::vector<std::thread> writers;
        for (int w = 0; w < Writers; ++w) {
            writers.emplace_back([&] {
                Client c(sp.clientConfig());
                // Bounded: the server is killed long before this many saves.
                for (int i = 0; i < 5000; ++i) {
                    std::string a;
                    try {
                        // An exception means the connection is gone, and that ends this writer.
                        a = saveDoc(c, FlagEntradas, 0, {{1, 1, 2.0}, {2, 1, 2.0}, {3, 1, 2.0}});
                    } catch (const std::exception &) {
                        return; // the server is gone
                    }
                    std::lock_guard lock(mu);
                    if (isNumber(a))
                        answered.push_back(std::stoll(a));
                    else
                        faults.push_back(a);
                }
            });
        }
        // Waits at most 60 s for 200 answered saves or for the first fault.
        QDeadlineTimer deadline(60000);
        for (;;) {
            {
                // The lock sits in its own block so that it is released before the sleep.
                std::lock_guard lock(mu);
                if (answered.size() >= 200 || !faults.empty())
                    break;
            }
            if (deadline.hasExpired())
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The server is stopped while the writers are mid-save. Their calls then throw, so the
        // joins below can finish.
        sp.kill9();
        for (auto &t : writers)
            t.join();
        QVERIFY2(faults.empty(), faults.empty() ? "" : faults.front().c_str());
        QVERIFY(answered.size() >= 200);
        qInfo("%zu saves answered before the kill", answered.size());

        // The server restarts on the same database file.
        QVERIFY2(sp.restart(), qPrintable(sp.errorString()));
        auto database = srv::openSqlite(sp.dbPath().toStdString());
        auto db = database->connect();
        QVERIFY(db->integrityOk());
        // Every number the server answered must have all three items stored under a live header,
        // so an answered save is whole after the crash.
        for (long long n : answered) {
            auto items = db->scalar("Select Count(*) From T13_ENTRA2, T12_ENTRA1"
                                    " Where T13_NumEntrada = ? and T12_NumEntrada = T13_NumEntrada"
                                    "   and T12_Exclusao is Null and T13_Exclusao is Null",
                                    {Value(std::int64_t(n))});
            QCOMPARE(items.toInt(), std::int64_t(3));
        }
        checkDocumentsWhole(*db);
        checkBalancesMatchRows(*db);
        // The highest entry number stored, which may belong to a save that completed but whose
        // answer never arrived.
        long long max = db->scalar("Select Max(T12_NumEntrada) From T12_ENTRA1").toInt();
        // Each entry carries one unit of material 1, and no entry was made before the writers. Its
        // entries total must therefore equal the count of entry headers: 243 stored entries give
        // 243.0.
        QCOMPARE(
            db->scalar("Select T04_Entradas From T04_MATERI Where T04_NumMaterial = 1").toDouble(),
            double(db->scalar("Select Count(*) From T12_ENTRA1").toInt()));

        // The restarted server goes on numbering after the last stored document.
        Client c(sp.clientConfig());
        // The next new entry must get max + 1: with 243 stored, the answer is "244".
        QCOMPARE(saveDoc(c, FlagEntradas, 0, {{1, 1, 2.0}}), std::to_string(max + 1));
    }
};

KTEST_GUILESS_MAIN(TestReliability)
#include "tst_reliability.moc"
