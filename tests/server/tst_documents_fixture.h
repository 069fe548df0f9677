/*
 * Builds a small stock room on a test server and saves each document kind through `ts.grava`, as a
 * header row in "MemTable1" plus item rows in "MemTable2", returning the server's answer text. The
 * constructor first saves the group, supplier, cost centre and employee that every document names
 * by number 1, so construct a `StockRoom` before calling any helper. Results are read back two
 * ways: `figures` queries the material table over the room's own connection, and `custoMedio` asks
 * the server through code 17. `CHECK_STOCK` compares both with expected values. When `sentTotal`
 * is set, each document with a total column also sends that total.
 */
#pragma once
// A small stock room for the document tests: a group, materials, and one helper per document
// kind that saves it through "Grava" as the screens do (header row + item rows).
#include "tests/common/testserver.h"
#include <QTest>
#include <cmath>
#include <optional>

namespace docfix {

using namespace proto;

// One item row of a document; `valor` is written only when the item set has a value column, so
// requisitions and loans ignore it.
struct Line {
    long long material;
    double qtd;
    double valor = 0;
};

// Item rows with the material under `matCol`; value column only when `valorCol` is given.
inline Dataset itemRows(const std::string &matCol, const std::string &qtdCol,
                        const std::string &valorCol, const std::vector<Line> &lines)
{
    // The item set is always "MemTable2", beside the header's "MemTable1"; each row's values
    // follow the field order added here.
    Dataset ds;
    ds.tableName = "MemTable2";
    ds.addField(matCol, FieldType::Integer);
    // Every row carries the name "M" in this column; for example, Line{5, 2, 3.5} with a value
    // column gives the row {5, "M", 2.0, 3.5}.
    ds.addField("T04_Material", FieldType::String, 60);
    ds.addField(qtdCol, FieldType::Float);
    // Requisitions and loans pass an empty `valorCol`, so their rows have only material, name and
    // quantity.
    if (!valorCol.empty())
        ds.addField(valorCol, FieldType::Float);
    for (const Line &l : lines) {
        std::vector<Value> row{Value(std::int64_t(l.material)), Value("M"), Value(l.qtd)};
        if (!valorCol.empty())
            row.emplace_back(l.valor);
        ds.rows.push_back(std::move(row));
    }
    return ds;
}

// The numbering default of 0, or any negative, is sent as a null value, as the group and material
// rows leave their own number empty; a positive n is sent as given.
inline Value num(long long n)
{
    return n > 0 ? Value(std::int64_t(n)) : Value();
}

struct Figures {
    // Same order as the columns `figures` selects.
    double entries, exits, emprest, saldo, ultCusto, custoMedio;
};

class StockRoom {
public:
    StockRoom()
    {
        // The room's own connection, opened before any save; `figures`, `scalar` and `query` read
        // through it rather than through the server's events.
        m_db = ts.server().database().connect();
        ts.grava(FlagGrupos, oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "GERAL"}}));
        // Supplier, cost centre and employee number 1, which the documents below name.
        ts.grava(FlagFornecedores,
                 oneRow({{"T08_NumFornec", Value()}, {"T08_Fornecedor", "ACME"}}));
        ts.grava(FlagCentrosCusto,
                 oneRow({{"T07_NumCC", Value()}, {"T07_CentroCusto", "OFICINA"}}));
        ts.grava(FlagFuncionarios, oneRow({{"T22_NumFunc", Value()}, {"T22_Funcionario", "JOAO"}}));
    }

    // Saves the material in group 1 with unit "PC" and an empty photo set as its second table,
    // then parses the answer as the new number. A refusal text makes `std::stoll` throw.
    long long material(const std::string &name)
    {
        Dataset fotos;
        fotos.addField("T05_NumMaterial", FieldType::Integer);
        fotos.addField("T05_Foto1", FieldType::Blob);
        std::string n = ts.grava(FlagMateriais,
                                 oneRow({{"T04_NumMaterial", Value()},
                                         {"T04_Material", name},
                                         {"T04_NumGrupo", std::int64_t(1)},
                                         {"T04_Unidade", "PC"}}),
                                 &fotos);
        return std::stoll(n);
    }

    // Each returns the server's answer: the document number or the refusal.
    std::string order(const std::vector<Line> &l, long long numero = 0, long long fornec = 1)
    {
        // `fornec` defaults to 1, the supplier the constructor saved; another number tests a
        // supplier that may not exist.
        auto h = oneRow({{"T10_NumPedido", num(numero)},
                         {"T10_NumFornec", std::int64_t(fornec)},
                         {"T10_Data", Date::today()},
                         {"T10_Obs1", "PEDIDO"},
                         {"T10_Obs2", ""},
                         {"T10_NumUsuario", std::int64_t(1)}},
                        "MemTable1");
        // Orders key items by "T11_NumMaterial", while entries, exits, losses and loans use
        // "T04_NumMaterial".
        auto i = withTotal(itemRows("T11_NumMaterial", "T11_Qtd", "T11_Valor", l), "T11_Total");
        return ts.grava(FlagPedidos, h, &i);
    }
    std::string entry(const std::vector<Line> &l, Date data = Date::today(), long long numero = 0,
                      long long pedido = 0)
    {
        // `pedido` goes through `num`, so 0 leaves the entry unlinked to any order.
        auto h = oneRow({{"T12_NumEntrada", num(numero)},
                         {"T12_NumFornec", std::int64_t(1)},
                         {"T12_Data", data},
                         {"T12_NF", "NF1"},
                         {"T12_Obs1", ""},
                         {"T12_Obs2", ""},
                         {"T12_NumPedido", num(pedido)},
                         {"T12_NumUsuario", std::int64_t(1)}},
                        "MemTable1");
        auto i = withTotal(itemRows("T04_NumMaterial", "T13_Qtd", "T13_Valor", l), "T13_Total");
        return ts.grava(FlagEntradas, h, &i);
    }
    std::string requisition(const std::vector<Line> &l, long long numero = 0)
    {
        auto h = oneRow({{"T14_NumRequis", num(numero)},
                         {"T14_NumUsuario", std::int64_t(1)},
                         {"T14_Data", Date::today()},
                         {"T14_Obs1", ""},
                         {"T14_Obs2", ""},
                         {"T14_NumFunc", std::int64_t(1)}},
                        "MemTable1");
        // Requisitions send neither a value nor a total column, so `sentTotal` has no effect on
        // them.
        auto i = itemRows("T15_NumMaterial", "T15_Qtd", "", l);
        return ts.grava(FlagRequisicoes, h, &i);
    }
    std::string exit(const std::vector<Line> &l, long long numero = 0, long long requis = 0,
                     Date data = Date::today())
    {
        // Unlike the document number, `requis` is sent as an integer even when it is 0.
        auto h = oneRow({{"T16_NumSaida", num(numero)},
                         {"T16_NumCC", std::int64_t(1)},
                         {"T16_NumUsuario", std::int64_t(1)},
                         {"T16_NumRequis", std::int64_t(requis)},
                         {"T16_Data", data},
                         {"T16_NF", ""},
                         {"T16_Obs1", ""},
                         {"T16_Obs2", ""},
                         {"T16_NumFunc", std::int64_t(1)}},
                        "MemTable1");
        auto i = withTotal(itemRows("T04_NumMaterial", "T17_Qtd", "T17_Valor", l), "T17_Total");
        return ts.grava(FlagSaidas, h, &i);
    }
    std::string loss(const std::vector<Line> &l, long long numero = 0,
                     const std::string &motivo = "QUEBRA")
    {
        auto h = oneRow({{"T18_NumPerda", num(numero)},
                         {"T18_Obs1", motivo},
                         {"T18_Obs2", ""},
                         {"T18_Data", Date::today()},
                         {"T18_NumUsuario", std::int64_t(1)}},
                        "MemTable1");
        auto i = withTotal(itemRows("T04_NumMaterial", "T19_Qtd", "T19_Valor", l), "T19_Total");
        return ts.grava(FlagPerdas, h, &i);
    }
    std::string loan(const std::vector<Line> &l, long long numero = 0)
    {
        auto h = oneRow({{"T20_NumEmprest", num(numero)},
                         {"T20_Obs1", ""},
                         {"T20_Obs2", ""},
                         {"T20_Data", Date::today()},
                         {"T20_NumUsuario", std::int64_t(1)},
                         {"T20_NumFunc", std::int64_t(1)}},
                        "MemTable1");
        // Loans, like requisitions, carry quantities only.
        auto i = itemRows("T04_NumMaterial", "T21_Qtd", "", l);
        return ts.grava(FlagEmprestimos, h, &i);
    }

    Figures figures(long long material)
    {
        // Reads the stored balances directly; `rows.at(0)` throws `std::out_of_range` if no
        // material has that number.
        auto ds = m_db->query("Select T04_Entradas, T04_Saidas, T04_Emprest, T04_Saldo,"
                              " T04_UltCusto, T04_CustoMedio From T04_MATERI"
                              " Where T04_NumMaterial = ?",
                              {Value(std::int64_t(material))});
        // `c` is the column index in the select above, so `d(3)` is the stored balance.
        auto d = [&](int c) { return ds.rows.at(0).at(c).toDouble(); };
        return {d(0), d(1), d(2), d(3), d(4), d(5)};
    }
    Value scalar(const std::string &sql, const srv::Binds &b = {}) { return m_db->scalar(sql, b); }
    Dataset query(const std::string &sql, const srv::Binds &b = {}) { return m_db->query(sql, b); }

    // Code 17: the average cost up to `ate`.
    double custoMedio(long long material, Date ate)
    {
        // Asks code 17 for the single-day range `ate` to `ate`; an empty answer is taken as an
        // average cost of 0.
        auto ds = ts.rows(FlagCustoMedio, std::to_string(material), false, ate, ate);
        return ds.rows.empty() ? 0.0 : ds.value(0, "qCustoMedio").toDouble();
    }

    TestServer ts;
    // When set, every item is sent with this total (the server computes its own).
    std::optional<double> sentTotal;

private:
    // Takes the items by value, so the caller's set is left as it was; without `sentTotal` the
    // items go out unchanged.
    Dataset withTotal(Dataset items, const std::string &column) const
    {
        if (!sentTotal)
            return items;
        items.addField(column, FieldType::Float);
        for (auto &row : items.rows)
            row.back() = *sentTotal;
        return items;
    }

    // Owned by the room and released with it.
    std::unique_ptr<srv::Connection> m_db;
};

inline bool near(double a, double b)
{
    // Absolute tolerance of 1e-9. For example, 0.1 + 0.2 against 0.3 differs by about 5.5e-17 and
    // passes, while costs that differ by 0.001 fail.
    return std::fabs(a - b) < 1e-9;
}

} // namespace docfix

// Balances, last cost and average cost of a material, and the rule that ties them. The average
// is checked both as stored with the balances and as code 17 works it out.
#define CHECK_STOCK(room, m, e, s, emp, ult, avg)                                                  \
    do {                                                                                           \
        docfix::Figures f_ = (room).figures(m);                                                    \
        QVERIFY2(docfix::near(f_.entries, e), qPrintable(QString::number(f_.entries)));            \
        QVERIFY2(docfix::near(f_.exits, s), qPrintable(QString::number(f_.exits)));                \
        QVERIFY2(docfix::near(f_.emprest, emp), qPrintable(QString::number(f_.emprest)));          \
        QVERIFY(docfix::near(f_.saldo, f_.entries - f_.exits - f_.emprest));                       \
        QVERIFY2(docfix::near(f_.ultCusto, ult), qPrintable(QString::number(f_.ultCusto)));        \
        QVERIFY2(docfix::near(f_.custoMedio, avg), qPrintable(QString::number(f_.custoMedio)));    \
        QVERIFY2(docfix::near((room).custoMedio(m, proto::Date::today()), avg),                    \
                 qPrintable(QString::number((room).custoMedio(m, proto::Date::today()))));         \
    } while (false)
