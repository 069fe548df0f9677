/*
 * Builds a stock history inside a TestServer by sending each record to the server as a header
 * dataset plus an item table, and keeps the number the server returns for each one in public
 * fields that report tests refer to. build() goes in dependency order: users, then groups, cost
 * centres, suppliers and employees, then materials, then orders, entries, requisitions, exits,
 * losses and loans, with deletions and edits after the saves they touch. Each private helper
 * shapes the columns the server expects for one flag and passes them through save(), which parses
 * the reply. Log rows go straight into the database with SQL. Any rejected save or deletion throws
 * std::runtime_error, so a fixture the server will not accept stops the test inside build().
 */
#pragma once
// A small stock history for the report texts, written through the server's own "Grava",
// "Exclui" and return events, so balances, costs, conversion marks and the change log are
// the server's. Every document lies in March 2026 except one entry on 1 April (just outside
// the period) and the deleted ones.
#include "tests/common/testserver.h"
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace reportsql {

using proto::Dataset;
using proto::Date;
using proto::FieldType;
using proto::Null;
using proto::Value;

// One column of a single-row dataset: its name, its type and the value it takes in that row.
struct Col {
    std::string name;
    FieldType type;
    Value value;
};

// Builds a one-row dataset. String fields get width 60 and every other type 0. The header datasets
// here pass "MemTable1", while users and simple records keep the default name.
inline Dataset rowOf(const std::vector<Col> &cols, const std::string &table = "MemTable")
{
    Dataset ds;
    ds.tableName = table;
    std::vector<Value> row;
    for (const auto &c : cols) {
        ds.addField(c.name, c.type, c.type == FieldType::String ? 60 : 0);
        row.push_back(c.value);
    }
    ds.rows.push_back(std::move(row));
    return ds;
}

// Builds a dataset of many rows. Each row's values must follow the field order given, since rows
// are copied in without checks. Every item table here keeps the default name "MemTable2".
inline Dataset tableOf(const std::vector<std::pair<std::string, FieldType>> &fields,
                       const std::vector<std::vector<Value>> &rows,
                       const std::string &table = "MemTable2")
{
    Dataset ds;
    ds.tableName = table;
    for (const auto &[n, t] : fields)
        ds.addField(n, t, t == FieldType::String ? 60 : 0);
    ds.rows = rows;
    return ds;
}

// Dates fall in 2026 and in March unless a month is given. For example, day(1, 4) is 1 April.
inline Date day(int d, int m = 3)
{
    return Date{2026, m, d};
}

// The number fields stay 0 until build() has run. After that, each holds the number the server
// assigned.
class ReportFixture {
public:
    // Users (1 is the administrator the database starts with).
    std::int64_t maria = 0, joao = 0;
    // Groups, cost centres, suppliers and employees, by the flag each one is saved under in
    // build().
    std::int64_t gFerr = 0, gLimp = 0, gEscr = 0;
    std::int64_t ccManut = 0, ccAdm = 0;
    std::int64_t fAcme = 0, fBeta = 0;
    std::int64_t eCarlos = 0, eAna = 0;
    // MARTELO, CHAVE DE FENDA, DETERGENTE, VASSOURA (deactivated), PAPEL A4 (no stock).
    std::int64_t mMartelo = 0, mChave = 0, mDeterg = 0, mVassoura = 0, mPapel = 0;
    // Orders (p), entries (e), requisitions (r), exits (s), losses (l) and loans (em). The numbers
    // of deleted documents are kept, so tests can show they are absent.
    std::int64_t p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    std::int64_t e1 = 0, e2 = 0, e3 = 0, e4 = 0, e5 = 0, e6 = 0;
    std::int64_t r1 = 0, r2 = 0, r3 = 0;
    std::int64_t s1 = 0, s2 = 0, s3 = 0;
    std::int64_t l1 = 0, l2 = 0, l3 = 0;
    std::int64_t em1 = 0, em2 = 0, em3 = 0;

    // build() sets m_ts before any helper runs, because every helper reaches the server through
    // it. The TestServer must outlive the calls made here.
    void build(TestServer &ts)
    {
        m_ts = &ts;
        // Users come first because the exit S1 and the loan EM2 are saved by maria.
        maria = user("MARIA");
        joao = user("JOAO");

        gFerr =
            simple(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "FERRAMENTAS");
        gLimp = simple(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "LIMPEZA");
        gEscr =
            simple(proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "ESCRITORIO");
        ccManut = simple(proto::FlagCentrosCusto, "T07_NumCC", "T07_CentroCusto", "T07_Desativado",
                         "MANUTENCAO");
        ccAdm = simple(proto::FlagCentrosCusto, "T07_NumCC", "T07_CentroCusto", "T07_Desativado",
                       "ADMINISTRACAO");
        fAcme = simple(proto::FlagFornecedores, "T08_NumFornec", "T08_Fornecedor", "T08_Desativado",
                       "ACME LTDA");
        fBeta = simple(proto::FlagFornecedores, "T08_NumFornec", "T08_Fornecedor", "T08_Desativado",
                       "BETA COMERCIO");
        eCarlos = simple(proto::FlagFuncionarios, "T22_NumFunc", "T22_Funcionario",
                         "T22_Desativado", "CARLOS");
        eAna = simple(proto::FlagFuncionarios, "T22_NumFunc", "T22_Funcionario", "T22_Desativado",
                      "ANA");

        // A number of 0 creates the material. The two numbers after the group are the minimum and
        // ideal stock, for example 2 and 10 for MARTELO.
        mMartelo = material(0, "MARTELO", gFerr, 2, 10, "UN", "7890001", "8205.20.00", "A1-01");
        mChave = material(0, "CHAVE DE FENDA", gFerr, 5, 20, "UN", "7890002", "", "A1-02");
        mDeterg = material(0, "DETERGENTE", gLimp, 0, 0, "L", "7890003", "3402.20.00", "B2-01");
        mVassoura = material(0, "VASSOURA", gLimp, 20, 30, "UN", "7890004", "", "B2-02");
        mPapel = material(0, "PAPEL A4", gEscr, 10, 25, "RESMA", "7890005", "", "C'3");

        // Orders: P1 becomes entry E5, P3 is deleted, P2 and P4 stay open.
        p1 = pedido(day(3), fAcme, {{mDeterg, 10, 2.10}});
        p2 = pedido(day(9), fBeta, {{mChave, 10, 2.40}});
        p3 = pedido(day(12), fAcme, {{mMartelo, 1, 5.00}});
        p4 = pedido(day(28), fAcme, {{mMartelo, 2, 5.50}});
        // Only P3 is deleted. P1 stays as the order that E5 refers to.
        exclui(proto::FlagPedidos, p3);

        // Entries. E2 is saved with an extra item and edited without it; E3 is deleted;
        // E5 comes from order P1 without item totals (the server computes them).
        e1 = entrada(0, day(2), fAcme, "NF100", "PRIMEIRA ENTRADA", 0,
                     {{mMartelo, 10, 5.00}, {mChave, 4, 2.50}});
        e2 = entrada(0, day(10), fBeta, "NF200", "", 0,
                     {{mMartelo, 5, 6.20}, {mDeterg, 20, 1.99}, {mPapel, 1, 9.99}});
        // Re-saving under E2's own number edits it. The reply is not kept, and the PAPEL A4 item
        // is left out, so the edit removes it.
        entrada(e2, day(10), fBeta, "NF200", "", 0, {{mMartelo, 5, 6.20}, {mDeterg, 20, 1.99}});
        e3 = entrada(0, day(15), fAcme, "NF300", "", 0, {{mChave, 100, 1.00}});
        e4 =
            entrada(0, day(31), fBeta, "NF400", "", 0, {{mMartelo, 3, 7.00}, {mVassoura, 8, 3.00}});
        // E5 repeats note NF100, already used by E1, from the same supplier. It is sent without a
        // T13_Total column and is linked to P1.
        e5 = entrada(0, day(20), fAcme, "NF100", "", p1, {{mDeterg, 10, 2.10}}, false);
        // E6 is dated 1 April and is the one document just outside March.
        e6 = entrada(0, day(1, 4), fAcme, "NF500", "", 0, {{mDeterg, 5, 2.00}});
        exclui(proto::FlagEntradas, e3);

        // Requisitions: R1 becomes exit S2, R3 is deleted.
        r1 = requisicao(day(4), eAna, {{mDeterg, 5}});
        r2 = requisicao(day(11), eCarlos, {{mMartelo, 2}});
        r3 = requisicao(day(13), eAna, {{mChave, 1}});
        exclui(proto::FlagRequisicoes, r3);

        // S1 is the only exit saved by maria. It carries note "R1" and requisition 0.
        s1 = saida(day(5), ccManut, eCarlos, maria, "R1", 0,
                   {{mMartelo, 4, 5.00}, {mChave, 1, 2.50}});
        // S2 refers to requisition R1, which the header above notes as "R1 becomes exit S2".
        s2 = saida(day(12), ccAdm, eAna, 1, "", r1, {{mDeterg, 5, 1.99}});
        s3 = saida(day(18), ccManut, eAna, 1, "", 0, {{mMartelo, 2, 5.00}});
        exclui(proto::FlagSaidas, s3);

        // For a loss, the first note carries the reason (QUEBRA, VENCIDO, AVARIA) and also names
        // the call in error messages.
        l1 = perda(day(8), "QUEBRA", "", {{mChave, 1, 2.50}});
        l2 = perda(day(25), "VENCIDO", "LOTE 7", {{mDeterg, 2, 2.00}, {mMartelo, 1, 5.00}});
        l3 = perda(day(26), "AVARIA", "", {{mDeterg, 1, 2.00}});
        exclui(proto::FlagPerdas, l3);

        // Loans: the screwdriver of EM1 comes back; EM3 is deleted.
        em1 = emprestimo(day(6), eCarlos, 1, {{mMartelo, 1}, {mChave, 1}});
        em2 = emprestimo(day(22), eAna, maria, {{mDeterg, 2}});
        em3 = emprestimo(day(23), eCarlos, 1, {{mMartelo, 1}});
        exclui(proto::FlagEmprestimos, em3);
        // A return goes through exclui with FlagDevolucao and a second key: the loan EM1 and the
        // material mChave.
        exclui(proto::FlagDevolucao, em1, mChave);

        // Deactivated after its entry: its movements still count in the lists.
        material(mVassoura, "VASSOURA", gLimp, 20, 30, "UN", "7890004", "", "B2-02", true);

        // Log rows of JOAO at chosen moments around a February period (the server writes
        // the log only at the moment of a change, so these go in directly).
        logAt(joao, 1, {day(31, 1), 23, 59, 59});
        logAt(joao, 2, {day(1, 2), 0, 0, 0});
        logAt(joao, 3, {day(28, 2), 23, 59, 59});
        logAt(joao, 4, {day(1, 3), 0, 0, 0});
        logAt(joao, 5, {day(1, 3), 0, 0, 1});
    }

private:
    // The value defaults to 0. Requisitions and loans never send it.
    struct Item {
        std::int64_t material;
        double qtd;
        double valor = 0;
    };

    // The reply must be a whole positive integer: "12" gives 12, while "12x", "0" or an error text
    // throws with `what` and the reply attached.
    std::int64_t number(const std::string &resposta, const std::string &what)
    {
        try {
            std::size_t used = 0;
            std::int64_t n = std::stoll(resposta, &used);
            if (used == resposta.size() && n > 0)
                return n;
        } catch (const std::exception &) {
        }
        throw std::runtime_error(what + ": " + resposta);
    }

    // Sends a flag, a header, an optional item table and the acting user to the server's grava.
    // The reply is read as the number of the record saved.
    std::int64_t save(int flag, const Dataset &head, const Dataset *items, std::int64_t usuario,
                      const std::string &what)
    {
        return number(m_ts->grava(flag, head, items, usuario), what);
    }

    // numero2 is a second key and is used only for returns. The server must answer exactly "OK",
    // or the flag and reply are thrown.
    void exclui(int flag, std::int64_t numero, std::int64_t numero2 = 0)
    {
        std::string r = m_ts->exclui(flag, numero, numero2);
        if (r != "OK")
            throw std::runtime_error("Exclui " + std::to_string(flag) + ": " + r);
    }

    // A Null key lets the server assign the number. Every user is created by user 1 with the same
    // password.
    std::int64_t user(const std::string &nome)
    {
        return save(proto::FlagUsuarios,
                    rowOf({{"T01_NumUsuario", FieldType::Integer, Null{}},
                           {"T01_Usuario", FieldType::String, nome},
                           {"T01_Senha", FieldType::String, "SENHA"},
                           {"T01_Desativado", FieldType::Boolean, false}}),
                    nullptr, 1, "usuário " + nome);
    }

    // Groups, cost centres, suppliers and employees share one shape: a Null key for a new record,
    // the name, and a Null deactivation flag.
    std::int64_t simple(int flag, const char *key, const char *name, const char *flagCol,
                        const std::string &value)
    {
        return save(flag,
                    rowOf({{key, FieldType::Integer, Null{}},
                           {name, FieldType::String, value},
                           {flagCol, FieldType::Boolean, Null{}}}),
                    nullptr, 1, value);
    }

    // The photo table goes with every save, with its T05 columns and no rows.
    std::int64_t material(std::int64_t numero, const std::string &nome, std::int64_t grupo,
                          double minimo, double ideal, const std::string &unidade,
                          const std::string &codBarra, const std::string &ncm,
                          const std::string &local, bool desativado = false)
    {
        Dataset fotos =
            tableOf({{"T05_NumMaterial", FieldType::Integer}, {"T05_Foto1", FieldType::Blob}}, {});
        return save(
            proto::FlagMateriais,
            rowOf(
                {{"T04_NumMaterial", FieldType::Integer, numero ? Value(numero) : Value(Null{})},
                 {"T04_Material", FieldType::String, nome},
                 {"T04_Desativado", FieldType::Boolean, numero ? Value(desativado) : Value(Null{})},
                 {"T04_NumGrupo", FieldType::Integer, grupo},
                 {"T04_EstqMinimo", FieldType::Float, minimo},
                 {"T04_EstqIdeal", FieldType::Float, ideal},
                 {"T04_Peso", FieldType::Float, 0.0},
                 {"T04_Unidade", FieldType::String, unidade},
                 {"T04_CodBarra", FieldType::String, codBarra},
                 {"T04_NCM", FieldType::String, ncm},
                 {"T04_Obs1", FieldType::String, ""},
                 {"T04_Obs2", FieldType::String, ""},
                 {"T04_Local", FieldType::String, local}},
                "MemTable1"),
            &fotos, 1, "material " + nome);
    }

    // Each item's total is computed here as quantity times value: for example, 10 × 2.10 = 21 for
    // P1. The material-name column is sent empty.
    std::int64_t pedido(Date data, std::int64_t fornec, const std::vector<Item> &itens)
    {
        std::vector<std::vector<Value>> rows;
        for (const auto &i : itens)
            rows.push_back({i.material, "", i.qtd, i.valor, i.qtd * i.valor});
        Dataset det = tableOf({{"T11_NumMaterial", FieldType::Integer},
                               {"T04_Material", FieldType::String},
                               {"T11_Qtd", FieldType::Float},
                               {"T11_Valor", FieldType::Float},
                               {"T11_Total", FieldType::Float}},
                              rows);
        return save(proto::FlagPedidos,
                    rowOf({{"T10_NumPedido", FieldType::Integer, Null{}},
                           {"T10_NumFornec", FieldType::Integer, fornec},
                           {"T10_Data", FieldType::Date, data},
                           {"T10_Obs1", FieldType::String, ""},
                           {"T10_Obs2", FieldType::String, ""},
                           {"T10_NumUsuario", FieldType::Integer, 1}},
                          "MemTable1"),
                    &det, 1, "pedido");
    }

    // withTotals decides both whether the T13_Total field exists and whether each row carries qtd
    // × valor. The two must agree, or the row width would not match the fields.
    std::int64_t entrada(std::int64_t numero, Date data, std::int64_t fornec, const std::string &nf,
                         const std::string &obs1, std::int64_t pedido,
                         const std::vector<Item> &itens, bool withTotals = true)
    {
        std::vector<std::pair<std::string, FieldType>> fields{
            {"T04_NumMaterial", FieldType::Integer},
            {"T04_Material", FieldType::String},
            {"T13_Qtd", FieldType::Float},
            {"T13_Valor", FieldType::Float}};
        if (withTotals)
            fields.push_back({"T13_Total", FieldType::Float});
        std::vector<std::vector<Value>> rows;
        for (const auto &i : itens) {
            rows.push_back({i.material, "", i.qtd, i.valor});
            if (withTotals)
                rows.back().push_back(i.qtd * i.valor);
        }
        Dataset det = tableOf(fields, rows);
        return save(
            proto::FlagEntradas,
            rowOf({{"T12_NumEntrada", FieldType::Integer, numero ? Value(numero) : Value(Null{})},
                   {"T12_NumFornec", FieldType::Integer, fornec},
                   {"T12_Data", FieldType::Date, data},
                   {"T12_NF", FieldType::String, nf},
                   {"T12_Obs1", FieldType::String, obs1},
                   {"T12_Obs2", FieldType::String, ""},
                   {"T12_NumPedido", FieldType::Integer, pedido ? Value(pedido) : Value(Null{})},
                   {"T12_NumUsuario", FieldType::Integer, 1}},
                  "MemTable1"),
            &det, 1, "entrada " + nf);
    }

    // Requisition items carry only material, name and quantity, with no value column.
    std::int64_t requisicao(Date data, std::int64_t func, const std::vector<Item> &itens)
    {
        std::vector<std::vector<Value>> rows;
        for (const auto &i : itens)
            rows.push_back({i.material, "", i.qtd});
        Dataset det = tableOf({{"T15_NumMaterial", FieldType::Integer},
                               {"T04_Material", FieldType::String},
                               {"T15_Qtd", FieldType::Float}},
                              rows);
        return save(proto::FlagRequisicoes,
                    rowOf({{"T14_NumRequis", FieldType::Integer, Null{}},
                           {"T14_NumUsuario", FieldType::Integer, 1},
                           {"T14_Data", FieldType::Date, data},
                           {"T14_Obs1", FieldType::String, ""},
                           {"T14_Obs2", FieldType::String, ""},
                           {"T14_NumFunc", FieldType::Integer, func}},
                          "MemTable1"),
                    &det, 1, "requisição");
    }

    // usuario is written into the header and also passed as the acting user of the save. requis
    // goes in as given, so no requisition is sent as 0 rather than Null.
    std::int64_t saida(Date data, std::int64_t cc, std::int64_t func, std::int64_t usuario,
                       const std::string &nf, std::int64_t requis, const std::vector<Item> &itens)
    {
        std::vector<std::vector<Value>> rows;
        for (const auto &i : itens)
            rows.push_back({i.material, "", i.qtd, i.valor});
        Dataset det = tableOf({{"T04_NumMaterial", FieldType::Integer},
                               {"T04_Material", FieldType::String},
                               {"T17_Qtd", FieldType::Float},
                               {"T17_Valor", FieldType::Float}},
                              rows);
        return save(proto::FlagSaidas,
                    rowOf({{"T16_NumSaida", FieldType::Integer, Null{}},
                           {"T16_NumCC", FieldType::Integer, cc},
                           {"T16_NumUsuario", FieldType::Integer, usuario},
                           {"T16_NumRequis", FieldType::Integer, requis},
                           {"T16_Data", FieldType::Date, data},
                           {"T16_NF", FieldType::String, nf},
                           {"T16_Obs1", FieldType::String, ""},
                           {"T16_Obs2", FieldType::String, ""},
                           {"T16_NumFunc", FieldType::Integer, func}},
                          "MemTable1"),
                    &det, usuario, "saída");
    }

    std::int64_t perda(Date data, const std::string &obs1, const std::string &obs2,
                       const std::vector<Item> &itens)
    {
        std::vector<std::vector<Value>> rows;
        for (const auto &i : itens)
            rows.push_back({i.material, "", i.qtd, i.valor});
        Dataset det = tableOf({{"T04_NumMaterial", FieldType::Integer},
                               {"T04_Material", FieldType::String},
                               {"T19_Qtd", FieldType::Float},
                               {"T19_Valor", FieldType::Float}},
                              rows);
        return save(proto::FlagPerdas,
                    rowOf({{"T18_NumPerda", FieldType::Integer, Null{}},
                           {"T18_Obs1", FieldType::String, obs1},
                           {"T18_Obs2", FieldType::String, obs2},
                           {"T18_Data", FieldType::Date, data},
                           {"T18_NumUsuario", FieldType::Integer, 1}},
                          "MemTable1"),
                    &det, 1, "perda " + obs1);
    }

    // Each loan item starts with a Null T21_Devolucao. A return is recorded later through exclui
    // with FlagDevolucao.
    std::int64_t emprestimo(Date data, std::int64_t func, std::int64_t usuario,
                            const std::vector<Item> &itens)
    {
        std::vector<std::vector<Value>> rows;
        for (const auto &i : itens)
            rows.push_back({i.material, "", i.qtd, Null{}});
        Dataset det = tableOf({{"T04_NumMaterial", FieldType::Integer},
                               {"T04_Material", FieldType::String},
                               {"T21_Qtd", FieldType::Float},
                               {"T21_Devolucao", FieldType::Date}},
                              rows);
        return save(proto::FlagEmprestimos,
                    rowOf({{"T20_NumEmprest", FieldType::Integer, Null{}},
                           {"T20_Obs1", FieldType::String, ""},
                           {"T20_Obs2", FieldType::String, ""},
                           {"T20_Data", FieldType::Date, data},
                           {"T20_NumUsuario", FieldType::Integer, usuario},
                           {"T20_NumFunc", FieldType::Integer, func}},
                          "MemTable1"),
                    &det, usuario, "empréstimo");
    }

    // Inserts a log row directly, bypassing the server. The next T98_NumLog is max + 1 in the same
    // statement, and coalesce makes it 1 on an empty table. The description and table are fixed;
    // only the user, key and instant vary.
    void logAt(std::int64_t usuario, std::int64_t chave, proto::DateTime quando)
    {
        auto db = m_ts->server().database().connect();
        db->exec("insert into T98_TABLOG (T98_NumLog, T98_NumUsuario, T98_Chave, T98_Descricao, "
                 "T98_Tabela, T98_Data) select coalesce(max(T98_NumLog), 0) + 1, ?, ?, ?, ?, ? "
                 "from T98_TABLOG",
                 {usuario, chave, "Alteração do grupo TESTE", "Grupo", quando});
    }

    // Set by build() and used by every private helper.
    TestServer *m_ts = nullptr;
};

} // namespace reportsql
