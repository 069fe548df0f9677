/*
 * Describes the group, cost-centre, supplier and employee registers as RegistroDef values in the
 * kregistros namespace. They carry the same table codes, names, captions, sizes, field lists,
 * cached lists and validators as the matching kregisters descriptions. Each accessor builds its
 * description once in a function-local static and returns a reference to it. The values are given
 * by position, so each one lands in the RegistroDef member declared at that place.
 */
#include "client/registers/registrodef.h"

#include "client/data/tdm.h"
#include "client/registers/functab_cencus.h"
#include "client/registers/functab_fornec.h"
#include "client/registers/functab_funcio.h"
#include "client/registers/functab_grupos.h"
#include "protocol/tablecodes.h"

namespace kregistros {

namespace {

// Three shared insert-table fields: an integer key, a string name of tamanho characters and a
// boolean deactivation flag, with size 0 for the non-string ones.
QList<MemFieldDef> camposSimples(const QString &chave, const QString &nome, int tamanho,
                                 const QString &desativado)
{
    return {{chave, FieldType::Integer, 0, {}},
            {nome, FieldType::String, tamanho, {}},
            {desativado, FieldType::Boolean, 0, {}}};
}

} // namespace

// Groups: table code FlagGrupos, screens named FormT06_GRUP_ followed by a suffix, a 30-character
// name and an optional filter.
const RegistroDef &grupos()
{
    // Positional initialization: adding a member to RegistroDef's declaration shifts every later
    // value here unless this list changes in step. The ninth value, false, is in the place of
    // kregisters::groups()'s filterRequired, and 370 by 130 is the panel size.
    static const RegistroDef d{proto::FlagGrupos,
                               QStringLiteral("FormT06_GRUP"),
                               QStringLiteral("T06_NumGrupo"),
                               QStringLiteral("T06_Grupo"),
                               30,
                               QStringLiteral("T06_Desativado"),
                               QStringLiteral("Nome do Grupo"),
                               QStringLiteral("Informe as iniciais do grupo"),
                               false,
                               QStringLiteral("CAD_Grupos_"),
                               QStringLiteral("REL4_RelacaoGrupos"),
                               QStringLiteral("TFormT06_GRUP_Relat1"),
                               QStringLiteral("Imprime a relação dos grupos."),
                               {{QStringLiteral("T06_Grupo"), QStringLiteral("Nome do Grupo"), 0}},
                               QSize(370, 130),
                               camposSimples(QStringLiteral("T06_NumGrupo"),
                                             QStringLiteral("T06_Grupo"), 30,
                                             QStringLiteral("T06_Desativado")),
                               &TDM::MemGrupo_Inc,
                               &TDM::MemGrupo_Alt,
                               &FuncTAB_GRUPOS::ValidaGrupo};
    return d;
}

// Cost centres: table code FlagCentrosCusto, T07 columns and an optional filter.
const RegistroDef &centrosCusto()
{
    // Positional like grupos(), ending with the cached lists MemCenCusto_Inc and MemCenCusto_Alt
    // and the validator ValidaCentroCusto.
    static const RegistroDef d{
        proto::FlagCentrosCusto,
        QStringLiteral("FormT07_CENC"),
        QStringLiteral("T07_NumCC"),
        QStringLiteral("T07_CentroCusto"),
        30,
        QStringLiteral("T07_Desativado"),
        QStringLiteral("Nome do Centro de Custo"),
        QStringLiteral("Informe as iniciais do centro de custo"),
        false,
        QStringLiteral("CAD_CentroCusto_"),
        QStringLiteral("REL4_CentroCusto"),
        QStringLiteral("TFormT07_CENC_Relat1"),
        QStringLiteral("Imprime a relação dos centros de custo."),
        {{QStringLiteral("T07_CentroCusto"), QStringLiteral("Nome do Centro de Custo"), 0}},
        QSize(370, 130),
        camposSimples(QStringLiteral("T07_NumCC"), QStringLiteral("T07_CentroCusto"), 30,
                      QStringLiteral("T07_Desativado")),
        &TDM::MemCenCusto_Inc,
        &TDM::MemCenCusto_Alt,
        &FuncTAB_CENCUS::ValidaCentroCusto};
    return d;
}

// Suppliers: a 40-character name, a required filter (the true in ninth place), three grid columns
// and 19 insert-table fields.
const RegistroDef &fornecedores()
{
    // Used only while the static below is first built.
    auto texto = [](const char *name, int size) {
        return MemFieldDef{QLatin1String(name), FieldType::String, size, {}};
    };
    // Each grid column gives a field, a caption and a third value of 0, 150 or 100. QList's
    // operator+ appends the 16 text fields after the key, name and flag.
    static const RegistroDef d{
        proto::FlagFornecedores,
        QStringLiteral("FormT08_FORN"),
        QStringLiteral("T08_NumFornec"),
        QStringLiteral("T08_Fornecedor"),
        40,
        QStringLiteral("T08_Desativado"),
        QStringLiteral("Nome do Fornecedor"),
        QStringLiteral("Informe as iniciais do fornecedor"),
        true,
        QStringLiteral("CAD_Fornecedores_"),
        QStringLiteral("REL4_Fornecedores"),
        QStringLiteral("TFormT08_FORN_Relat1"),
        QStringLiteral("Imprime a relação dos fornecedores."),
        {{QStringLiteral("T08_Fornecedor"), QStringLiteral("Nome do Fornecedor"), 0},
         {QStringLiteral("T08_Telefone1"), QStringLiteral("Telefone"), 150},
         {QStringLiteral("T08_Email"), QStringLiteral("Email"), 100}},
        QSize(613, 527),
        camposSimples(QStringLiteral("T08_NumFornec"), QStringLiteral("T08_Fornecedor"), 40,
                      QStringLiteral("T08_Desativado")) +
            QList<MemFieldDef>{
                texto("T08_RazaoSocial", 60), texto("T08_Contato", 40), texto("T08_CNPJ", 20),
                texto("T08_Inscricao", 20), texto("T08_Email", 40), texto("T08_Site", 40),
                texto("T08_Telefone1", 20), texto("T08_Telefone2", 20), texto("T08_Endereco", 40),
                texto("T08_Bairro", 30), texto("T08_Cidade", 30), texto("T08_Estado", 2),
                texto("T08_CEP", 10), texto("T08_PontoRefer", 40), texto("T08_Obs1", 60),
                texto("T08_Obs2", 60)},
        &TDM::MemFornec_Inc,
        &TDM::MemFornec_Alt,
        &FuncTAB_FORNEC::ValidaFornecedor};
    return d;
}

// Employees: table code FlagFuncionarios, T22 columns, a 30-character name and an optional filter.
const RegistroDef &funcionarios()
{
    // Positional like grupos(), ending with MemFuncio_Inc, MemFuncio_Alt and ValidaFuncionario.
    static const RegistroDef d{
        proto::FlagFuncionarios,
        QStringLiteral("FormT22_FUNC"),
        QStringLiteral("T22_NumFunc"),
        QStringLiteral("T22_Funcionario"),
        30,
        QStringLiteral("T22_Desativado"),
        QStringLiteral("Nome do Funcionário"),
        QStringLiteral("Informe as iniciais do funcionário"),
        false,
        QStringLiteral("CAD_Funcionario_"),
        QStringLiteral("REL4_RelacaoFuncionario"),
        QStringLiteral("TFormT22_FUNC_Relat1"),
        QStringLiteral("Imprime a relação dos funcionários."),
        {{QStringLiteral("T22_Funcionario"), QStringLiteral("Nome do Funcionário"), 0}},
        QSize(370, 130),
        camposSimples(QStringLiteral("T22_NumFunc"), QStringLiteral("T22_Funcionario"), 30,
                      QStringLiteral("T22_Desativado")),
        &TDM::MemFuncio_Inc,
        &TDM::MemFuncio_Alt,
        &FuncTAB_FUNCIO::ValidaFuncionario};
    return d;
}

} // namespace kregistros
