#pragma once
// Registers, materials and entries written straight to the real server, and what it then
// holds: the data of the movement and look-up tests, on the data layer alone.
#include "tests/client/tst_appfixture.h"

namespace movtest {

using proto::Dataset;
using proto::FieldType;
using proto::Value;

// One named row of a simple register (group, cost centre, supplier, employee).
inline void registro(AppFixture &f, int flag, const char *chave, const char *nome,
                     const std::string &valor)
{
    Dataset ds;
    ds.tableName = "MemTable";
    ds.addField(chave, FieldType::Integer);
    ds.addField(nome, FieldType::String, 40);
    ds.rows.push_back({Value(), valor});
    f.grava(flag, ds);
}

// The administrator logged in, two decimals, and the registers every document names
// (group, supplier, cost centre and employee number 1).
inline void prepara(AppFixture &f)
{
    f.entraComoAdmin();
    DM->vCasasDecQtd = 2;
    DM->vCasasDecVal = 2;
    registro(f, proto::FlagGrupos, "T06_NumGrupo", "T06_Grupo", "FERRAGENS");
    registro(f, proto::FlagFornecedores, "T08_NumFornec", "T08_Fornecedor", "ACME");
    registro(f, proto::FlagCentrosCusto, "T07_NumCC", "T07_CentroCusto", "MANUTENCAO");
    registro(f, proto::FlagFuncionarios, "T22_NumFunc", "T22_Funcionario", "JOAO");
}

// The columns a material test may add to its name and minimum stock.
struct MaterialExtra {
    std::string codBarra;
    std::string local;
    bool disabledColumn = false;
};

// A material of group 1 counted in pieces; its number. Columns `extra` leaves empty are not
// sent.
inline int material(AppFixture &f, const std::string &nome, double minimo,
                    const MaterialExtra &extra = {})
{
    Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("T04_NumMaterial", FieldType::Integer);
    ds.addField("T04_Material", FieldType::String, 60);
    ds.addField("T04_NumGrupo", FieldType::Integer);
    ds.addField("T04_Unidade", FieldType::String, 5);
    ds.addField("T04_EstqMinimo", FieldType::Float);
    std::vector<Value> linha{Value(), nome, 1, "PC", minimo};
    if (!extra.codBarra.empty()) {
        ds.addField("T04_CodBarra", FieldType::String, 20);
        linha.push_back(extra.codBarra);
    }
    if (!extra.local.empty()) {
        ds.addField("T04_Local", FieldType::String, 20);
        linha.push_back(extra.local);
    }
    if (extra.disabledColumn) {
        ds.addField("T04_Desativado", FieldType::Boolean);
        linha.push_back(true);
    }
    ds.rows.push_back(linha);
    return f.grava(proto::FlagMateriais, ds);
}

// An entry of one item saved by `usuario` on `data`; its number.
inline int entrada(AppFixture &f, int material, double qtd, double valor, int usuario = 1,
                   proto::Date data = proto::Date::today())
{
    Dataset h;
    h.tableName = "MemTable1";
    h.addField("T12_NumEntrada", FieldType::Integer);
    h.addField("T12_NumFornec", FieldType::Integer);
    h.addField("T12_Data", FieldType::Date);
    h.addField("T12_NF", FieldType::String, 10);
    h.addField("T12_NumUsuario", FieldType::Integer);
    h.rows.push_back({Value(), 1, data, "NF", usuario});
    Dataset i;
    i.tableName = "MemTable2";
    i.addField("T04_NumMaterial", FieldType::Integer);
    i.addField("T13_Qtd", FieldType::Float);
    i.addField("T13_Valor", FieldType::Float);
    i.addField("T13_Total", FieldType::Float);
    i.rows.push_back({Value(std::int64_t(material)), qtd, valor, qtd * valor});
    return f.grava(proto::FlagEntradas, h, &i);
}

// A code-99 select on the server; its rows.
inline Dataset sql(AppFixture &f, const std::string &select)
{
    proto::Params in{{"Flag", proto::FlagSQL},
                     {"Filtro", select},
                     {"Usuario", "1"},
                     {"Rotina", "teste"},
                     {"Desativados", true},
                     {"Data1", Value(proto::Date::today())},
                     {"Data2", Value(proto::Date::today())}};
    const proto::Params out = f.server.call(proto::GroupGeral, proto::EvConsulta, in);
    return proto::datasetFromJson(out.at("Tabela").toString());
}

inline double saldo(AppFixture &f, int material)
{
    return sql(f, "select T04_Saldo from T04_MATERI where T04_NumMaterial = " +
                      std::to_string(material))
        .rows.at(0)
        .at(0)
        .toDouble();
}

} // namespace movtest
