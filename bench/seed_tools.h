/*
 * Generates the benchmark data straight into a database and starts the real server program for the
 * benchmarks. generate creates the schema, users and configuration, then runs a Generator only
 * when the material table holds fewer rows than requested. The Generator writes registers,
 * materials and six document kinds through one connection, committing in batches, and computes
 * every material's balances in a final pair of updates. Its fixed random seed makes each
 * generation produce the same data. ServerRun forks the server program, reads the port from its
 * standard output and stops it on destruction. serverBeside gives the program's default path.
 */
#pragma once
// Shared by the document benchmarks: a data generator that fills a database file directly
// (schema + registers + documents, balances computed once at the end), a launcher for the
// real server program, and a stopwatch.
#include "protocol/client.h"
#include "protocol/events.h"
#include "protocol/tablecodes.h"
#include "server/storage/database.h"
#include "server/tables/families.h"
#include <chrono>
#include <cstdio>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace seed {

// These are the defaults of the full data set. A document kind gets itemCount / perDoc documents.
struct Sizes {
    int materials = 100000;
    int groups = 40;
    int suppliers = 200;
    int costCentres = 30;
    int employees = 100;
    // Items per kind; documents get `perDoc` items each.
    int entryItems = 400000, exitItems = 350000, lossItems = 100000, loanItems = 100000;
    int orderItems = 25000, requisitionItems = 25000;
};

// Forces a 64-bit integer Value whatever the integer type of the argument.
inline proto::Value iv(long long v)
{
    return proto::Value(std::int64_t(v));
}

// Elapsed seconds since `since`, as a fraction.
inline double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A date of 2025 or 2026 (day 0 .. 699 after 2025-01-01).
inline proto::Date dayOf(int n)
{
    // Day 0 is 2025-01-01, day 365 is 2026-01-01, and day 699 is 2026-12-01.
    return proto::Date{2025, 1, 1}.addDays(n);
}

class Generator {
public:
    // The fixed seed makes every generation with the same Sizes produce identical data.
    Generator(srv::Connection &c, const Sizes &s) : m_c(c), m_s(s), m_rng(20261212) {}

    // Registers and materials come first because documents draw supplier, employee, cost-centre
    // and material numbers from their ranges. Balances come last because they sum the items.
    void run()
    {
        registers();
        materials();
        documents("T10_PEDID1", "T11_PEDID2", m_s.orderItems, 5, 'O');
        documents("T12_ENTRA1", "T13_ENTRA2", m_s.entryItems, 10, 'E');
        documents("T14_REQUI1", "T15_REQUI2", m_s.requisitionItems, 5, 'R');
        documents("T16_SAIDA1", "T17_SAIDA2", m_s.exitItems, 10, 'S');
        documents("T18_PERDA1", "T19_PERDA2", m_s.lossItems, 2, 'P');
        documents("T20_EMPRE1", "T21_EMPRE2", m_s.loanItems, 2, 'L');
        balances();
    }

private:
    // Both ends are inclusive: pick(1, 2) returns 1 or 2.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }

    // Commits every so many rows: one transaction per row would take hours.
    void batch()
    {
        // Every 20000 rows, commits and opens the next transaction. Callers begin before their
        // loop and commit the remainder after it.
        if (++m_pending >= 20000) {
            m_c.commit();
            m_c.begin();
            m_pending = 0;
        }
    }

    // Each register is numbered 1..n with names such as "GRUPO 3". The tables are small, so one
    // transaction holds all four.
    void registers()
    {
        m_c.begin();
        auto fill = [&](const char *table, const char *key, const char *name, int n,
                        const char *prefix) {
            for (int i = 1; i <= n; ++i)
                m_c.exec(std::string("Insert into ") + table + " (" + key + ", " + name +
                             ") Values (?, ?)",
                         {iv(i), std::string(prefix) + " " + std::to_string(i)});
        };
        fill("T06_GRUPOS", "T06_NumGrupo", "T06_Grupo", m_s.groups, "GRUPO");
        fill("T07_CENCUS", "T07_NumCC", "T07_CentroCusto", m_s.costCentres, "CENTRO");
        fill("T08_FORNEC", "T08_NumFornec", "T08_Fornecedor", m_s.suppliers, "FORNECEDOR");
        fill("T22_FUNCIO", "T22_NumFunc", "T22_Funcionario", m_s.employees, "FUNCIONARIO");
        m_c.commit();
    }

    void materials()
    {
        m_c.begin();
        char name[32], code[32], local[8];
        for (int i = 1; i <= m_s.materials; ++i) {
            std::snprintf(name, sizeof name, "MATERIAL %06d", i);
            // The bar code is "789" followed by i padded to ten digits: i = 42 gives
            // "7890000000042". Locations cycle A00..A49.
            std::snprintf(code, sizeof code, "789%010d", i);
            std::snprintf(local, sizeof local, "A%02d", i % 50);
            // Every 97th material is deactivated, and the group number i % groups + 1 always falls
            // within 1..groups.
            m_c.exec("Insert into T04_MATERI (T04_NumMaterial, T04_Material, T04_Desativado,"
                     " T04_NumGrupo, T04_EstqMinimo, T04_EstqIdeal, T04_Unidade, T04_CodBarra,"
                     " T04_Local) Values (?, ?, ?, ?, 5, 20, 'PC', ?, ?)",
                     {iv(i), std::string(name), i % 97 == 0, iv(i % m_s.groups + 1),
                      std::string(code), std::string(local)});
            batch();
        }
        m_c.commit();
    }

    void documents(const char *header, const char *items, int itemCount, int perDoc, char kind)
    {
        // hp and ip are the three-character table prefixes, such as "T12" and "T13".
        const std::string h(header), it(items), hp = h.substr(0, 3), ip = it.substr(0, 3);
        const std::string key = kind == 'O'   ? "T10_NumPedido"
                                : kind == 'E' ? "T12_NumEntrada"
                                : kind == 'R' ? "T14_NumRequis"
                                : kind == 'S' ? "T16_NumSaida"
                                : kind == 'P' ? "T18_NumPerda"
                                              : "T20_NumEmprest";
        // The item's key column is the item prefix plus the rest of the header key: "T13" +
        // "_NumEntrada" gives T13_NumEntrada.
        const std::string ikey = ip + key.substr(3);
        const std::string seq = kind == 'O'   ? "T11_SeqPedido"
                                : kind == 'E' ? "T13_SeqEntrada"
                                : kind == 'R' ? "T15_SeqRequis"
                                : kind == 'S' ? "T17_SeqSaida"
                                : kind == 'P' ? "T19_SeqPerda"
                                              : "T21_Sequencial";
        // Orders and entries carry a supplier, exits a cost centre and an employee, requisitions
        // and loans an employee, and losses nothing.
        std::string party = kind == 'O' || kind == 'E'   ? ", " + hp + "_NumFornec"
                            : kind == 'S'                ? ", T16_NumCC, T16_NumFunc"
                            : kind == 'R' || kind == 'L' ? ", " + hp + "_NumFunc"
                                                         : "";
        // Exits need two placeholders, the other kinds with a party need one, and losses need
        // none.
        std::string partyMarks = kind == 'S' ? ", ?, ?" : party.empty() ? "" : ", ?";
        // For entries this gives "Insert into T12_ENTRA1 (T12_NumEntrada, T12_Data,
        // T12_NumUsuario, T12_NumFornec) Values (?, ?, 1, ?)". The user is always 1.
        const std::string insHeader = "Insert into " + h + " (" + key + ", " + hp + "_Data, " + hp +
                                      "_NumUsuario" + party + ") Values (?, ?, 1" + partyMarks +
                                      ")";
        // Requisitions and loans have no value or total columns.
        const bool valued = kind != 'R' && kind != 'L';
        const std::string insItem =
            "Insert into " + it + " (" + ikey + ", " + seq + ", " + ip + "_NumMaterial, " + ip +
            "_Qtd" + (valued ? ", " + ip + "_Valor, " + ip + "_Total" : "") +
            (kind == 'L' ? ", T21_Devolucao" : "") + ") Values (?, ?, ?, ?" +
            (valued ? ", ?, ?" : "") + (kind == 'L' ? ", ?" : "") + ")";

        m_c.begin();
        // Integer division drops any remainder: 25000 order items at 5 per document give 5000
        // orders. A zero count writes no documents.
        const int docs = itemCount / perDoc;
        for (int d = 1; d <= docs; ++d) {
            proto::Date date = dayOf(pick(0, 699));
            // The binds follow the order of the columns built above: key, date, then the party
            // numbers.
            srv::Binds hb{iv(d), date};
            if (kind == 'O' || kind == 'E')
                hb.push_back(iv(pick(1, m_s.suppliers)));
            else if (kind == 'S') {
                hb.push_back(iv(pick(1, m_s.costCentres)));
                hb.push_back(iv(pick(1, m_s.employees)));
            } else if (kind == 'R' || kind == 'L')
                hb.push_back(iv(pick(1, m_s.employees)));
            m_c.exec(insHeader, hb);
            int first = pick(1, m_s.materials);
            for (int i = 0; i < perDoc; ++i) {
                // Distinct materials in one document, spread over the register.
                long long material = (first + i * 7919LL) % m_s.materials + 1;
                // Entries take 10..100, exits 1..10, and all other kinds 1..2.
                double qtd = kind == 'E' ? pick(10, 100) : kind == 'S' ? pick(1, 10) : pick(1, 2);
                srv::Binds ib{iv(d), iv(i + 1), iv(material), qtd};
                if (valued) {
                    // The value is 1.00 to 50.00 in steps of 0.01, and the total is quantity times
                    // value.
                    double valor = pick(100, 5000) / 100.0;
                    ib.emplace_back(valor);
                    ib.emplace_back(qtd * valor);
                }
                // About half of the loans get a return date 1..30 days after the document date.
                // The rest stay null, and only those count in T04_Emprest.
                if (kind == 'L')
                    ib.push_back(pick(0, 1) ? proto::Value(date.addDays(pick(1, 30)))
                                            : proto::Value());
                m_c.exec(insItem, ib);
                batch();
            }
        }
        m_c.commit();
    }

    // The balances as the server keeps them, computed once for every material.
    void balances()
    {
        m_c.begin();
        // Entradas sums the entry items not marked excluded. Saidas adds exits and losses. Emprest
        // counts loans without a return date. UltCusto is the value on the latest entry by date,
        // then by number. CustoMedio is total over quantity, rounded to five places. A material
        // with no such items gets 0 through Coalesce.
        m_c.exec("Update T04_MATERI Set"
                 " T04_Entradas = (Select Coalesce(Sum(T13_Qtd), 0) From T13_ENTRA2"
                 "   Where T13_NumMaterial = T04_NumMaterial and T13_Exclusao is Null),"
                 " T04_Saidas = (Select Coalesce(Sum(T17_Qtd), 0) From T17_SAIDA2"
                 "   Where T17_NumMaterial = T04_NumMaterial and T17_Exclusao is Null)"
                 " + (Select Coalesce(Sum(T19_Qtd), 0) From T19_PERDA2"
                 "   Where T19_NumMaterial = T04_NumMaterial and T19_Exclusao is Null),"
                 " T04_Emprest = (Select Coalesce(Sum(T21_Qtd), 0) From T21_EMPRE2"
                 "   Where T21_NumMaterial = T04_NumMaterial and T21_Exclusao is Null"
                 "   and T21_Devolucao is Null),"
                 " T04_UltCusto = Coalesce((Select T13_Valor From T13_ENTRA2, T12_ENTRA1"
                 "   Where T13_NumMaterial = T04_NumMaterial and T12_NumEntrada = T13_NumEntrada"
                 "   Order by T12_Data desc, T12_NumEntrada desc Limit 1), 0),"
                 " T04_CustoMedio = (Select Coalesce(Round(Sum(T13_Total) / Sum(T13_Qtd), 5), 0)"
                 "   From T13_ENTRA2 Where T13_NumMaterial = T04_NumMaterial"
                 "   and T13_Exclusao is Null)");
        // Saldo is set in a second statement because it reads the columns the first one wrote.
        m_c.exec("Update T04_MATERI Set T04_Saldo = T04_Entradas - T04_Saidas - T04_Emprest");
        m_c.commit();
    }

    srv::Connection &m_c;
    Sizes m_s;
    std::mt19937 m_rng;
    int m_pending = 0;
};

// Creates the schema and the generated data in `path` unless it already holds them.
inline void generate(const std::string &path, const Sizes &s = {})
{
    // Schema, users and configuration are ensured on every call. The material count check then
    // skips generation for a file that already holds at least s.materials materials, whatever its
    // other sizes.
    auto db = srv::openSqlite(path);
    auto c = db->connect();
    c->ensureSchema(srv::fullSchema());
    c->begin();
    srv::seedUsers(*c);
    srv::seedConfig(*c);
    c->commit();
    if (c->scalar("Select Count(*) From T04_MATERI").toInt() >= s.materials) {
        std::printf("data set already in %s\n", path.c_str());
        return;
    }
    auto t0 = std::chrono::steady_clock::now();
    // The Generator opens and commits its own transactions.
    Generator(*c, s).run();
    std::printf("generated %d materials and %d items in %s in %.1f s\n", s.materials,
                s.entryItems + s.exitItems + s.lossItems + s.loanItems + s.orderItems +
                    s.requisitionItems,
                path.c_str(), seconds(t0));
}

// The server program on a free loopback port; stopped when this goes out of scope.
class ServerRun {
public:
    // The pipe carries the child's standard output to this process, which reads the port from it.
    ServerRun(const std::string &program, const std::string &dbPath)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const int rd = fds[0], wr = fds[1];
        m_pid = fork();
        // In the child, standard output goes into the pipe. If execl fails, _exit(127) ends the
        // child without running this process's destructors.
        if (m_pid == 0) {
            dup2(wr, 1);
            close(rd);
            execl(program.c_str(), program.c_str(), "--port", "0", "--bind", "127.0.0.1", "--db",
                  dbPath.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        // Closing the write end here lets fgets reach end of file if the child exits without
        // printing the port line. m_port then stays 0, which callers test.
        close(wr);
        m_out = fdopen(rd, "r");
        char line[512];
        while (m_out && std::fgets(line, sizeof line, m_out)) {
            // Scans for the program's startup line. Reading stops at the first match, and the
            // stream stays open until destruction.
            if (std::sscanf(line, "ServerKelvadro1 ouvindo na porta %d", &m_port) == 1)
                break;
        }
    }
    // Sends SIGTERM and waits, so no server process outlives this object. After stop, m_pid is -1
    // and nothing is sent twice.
    ~ServerRun()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out)
            std::fclose(m_out);
    }
    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    // Sends `signal` and waits for the program to end.
    void stop(int signal)
    {
        // Returns at once when there is no child or it was already stopped.
        if (m_pid <= 0)
            return;
        kill(m_pid, signal);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    // Only host and port are set; every other client setting keeps its default.
    proto::ClientConfig config() const
    {
        proto::ClientConfig c;
        c.host = "127.0.0.1";
        c.port = m_port;
        return c;
    }

private:
    // -1 means no child process; a port of 0 means the startup line was never read.
    pid_t m_pid = -1;
    int m_port = 0;
    FILE *m_out = nullptr;
};

// The server program beside this benchmark (every program goes to one folder).
inline std::string serverBeside(const char *argv0)
{
    // "./bench_save" gives "./ServerKelvadro1". A bare "bench_save" with no slash gives the same
    // result through ".".
    std::string self(argv0);
    auto slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) +
           "/ServerKelvadro1";
}

} // namespace seed
