#include "client/registers/registerdef.h"

#include "client/data/tdm.h"
#include "client/registers/functab_cencus.h"
#include "client/registers/functab_fornec.h"
#include "client/registers/functab_funcio.h"
#include "client/registers/functab_grupos.h"
#include "client/registers/functab_materi.h"
#include "protocol/tablecodes.h"

namespace kregisters {

namespace {

QList<MemFieldDef> camposSimples(const QString &chave, const QString &nome, int tamanho,
                                 const QString &desativado)
{
    return {{chave, FieldType::Integer, 0, {}},
            {nome, FieldType::String, tamanho, {}},
            {desativado, FieldType::Boolean, 0, {}}};
}

} // namespace

const RegisterDef &groups()
{
    static const RegisterDef d{
        .flag = proto::FlagGrupos,
        .prefixoTela = QStringLiteral("FormT06_GRUP"),
        .chave = QStringLiteral("T06_NumGrupo"),
        .nome = QStringLiteral("T06_Grupo"),
        .tamanhoNome = 30,
        .desativado = QStringLiteral("T06_Desativado"),
        .legendaNome = QStringLiteral("Nome do Grupo"),
        .rotuloFiltro = QStringLiteral("Informe as iniciais do grupo"),
        .filtroObrigatorio = false,
        .prefixoAcao = QStringLiteral("CAD_Grupos_"),
        .acaoImprime = QStringLiteral("REL4_RelacaoGrupos"),
        .telaRelatorio = QStringLiteral("TFormT06_GRUP_Relat1"),
        .dicaImprime = QStringLiteral("Imprime a relação dos grupos."),
        .colunas = {{QStringLiteral("T06_Grupo"), QStringLiteral("Nome do Grupo"), 0}},
        .tamanhoPanelBox = QSize(370, 130),
        .campos = camposSimples(QStringLiteral("T06_NumGrupo"), QStringLiteral("T06_Grupo"), 30,
                                QStringLiteral("T06_Desativado")),
        .listaInc = &TDM::MemGrupo_Inc,
        .listaAlt = &TDM::MemGrupo_Alt,
        .valida = &FuncTAB_GRUPOS::ValidaGrupo,
    };
    return d;
}

const RegisterDef &costCentres()
{
    static const RegisterDef d{
        .flag = proto::FlagCentrosCusto,
        .prefixoTela = QStringLiteral("FormT07_CENC"),
        .chave = QStringLiteral("T07_NumCC"),
        .nome = QStringLiteral("T07_CentroCusto"),
        .tamanhoNome = 30,
        .desativado = QStringLiteral("T07_Desativado"),
        .legendaNome = QStringLiteral("Nome do Centro de Custo"),
        .rotuloFiltro = QStringLiteral("Informe as iniciais do centro de custo"),
        .filtroObrigatorio = false,
        .prefixoAcao = QStringLiteral("CAD_CentroCusto_"),
        .acaoImprime = QStringLiteral("REL4_CentroCusto"),
        .telaRelatorio = QStringLiteral("TFormT07_CENC_Relat1"),
        .dicaImprime = QStringLiteral("Imprime a relação dos centros de custo."),
        .colunas = {{QStringLiteral("T07_CentroCusto"), QStringLiteral("Nome do Centro de Custo"),
                     0}},
        .tamanhoPanelBox = QSize(370, 130),
        .campos = camposSimples(QStringLiteral("T07_NumCC"), QStringLiteral("T07_CentroCusto"), 30,
                                QStringLiteral("T07_Desativado")),
        .listaInc = &TDM::MemCenCusto_Inc,
        .listaAlt = &TDM::MemCenCusto_Alt,
        .valida = &FuncTAB_CENCUS::ValidaCentroCusto,
    };
    return d;
}

const RegisterDef &suppliers()
{
    auto texto = [](const char *name, int size) {
        return MemFieldDef{QLatin1String(name), FieldType::String, size, {}};
    };
    static const RegisterDef d{
        .flag = proto::FlagFornecedores,
        .prefixoTela = QStringLiteral("FormT08_FORN"),
        .chave = QStringLiteral("T08_NumFornec"),
        .nome = QStringLiteral("T08_Fornecedor"),
        .tamanhoNome = 40,
        .desativado = QStringLiteral("T08_Desativado"),
        .legendaNome = QStringLiteral("Nome do Fornecedor"),
        .rotuloFiltro = QStringLiteral("Informe as iniciais do fornecedor"),
        .filtroObrigatorio = true,
        .prefixoAcao = QStringLiteral("CAD_Fornecedores_"),
        .acaoImprime = QStringLiteral("REL4_Fornecedores"),
        .telaRelatorio = QStringLiteral("TFormT08_FORN_Relat1"),
        .dicaImprime = QStringLiteral("Imprime a relação dos fornecedores."),
        .colunas = {{.campo = QStringLiteral("T08_Fornecedor"),
                     .titulo = QStringLiteral("Nome do Fornecedor"),
                     .fill = true},
                    {.campo = QStringLiteral("T08_Telefone1"),
                     .titulo = QStringLiteral("Telefone"),
                     .larguraMaxima = 150},
                    {.campo = QStringLiteral("T08_Email"),
                     .titulo = QStringLiteral("Email"),
                     .largura = 100}},
        .tamanhoPanelBox = QSize(613, 527),
        .campos = camposSimples(QStringLiteral("T08_NumFornec"), QStringLiteral("T08_Fornecedor"),
                                40, QStringLiteral("T08_Desativado")) +
                  QList<MemFieldDef>{
                      texto("T08_RazaoSocial", 60), texto("T08_Contato", 40), texto("T08_CNPJ", 20),
                      texto("T08_Inscricao", 20), texto("T08_Email", 40), texto("T08_Site", 40),
                      texto("T08_Telefone1", 20), texto("T08_Telefone2", 20),
                      texto("T08_Endereco", 40), texto("T08_Bairro", 30), texto("T08_Cidade", 30),
                      texto("T08_Estado", 2), texto("T08_CEP", 10), texto("T08_PontoRefer", 40),
                      texto("T08_Obs1", 60), texto("T08_Obs2", 60)},
        .listaInc = &TDM::MemFornec_Inc,
        .listaAlt = &TDM::MemFornec_Alt,
        .valida = &FuncTAB_FORNEC::ValidaFornecedor,
    };
    return d;
}

const RegisterDef &employees()
{
    static const RegisterDef d{
        .flag = proto::FlagFuncionarios,
        .prefixoTela = QStringLiteral("FormT22_FUNC"),
        .chave = QStringLiteral("T22_NumFunc"),
        .nome = QStringLiteral("T22_Funcionario"),
        .tamanhoNome = 30,
        .desativado = QStringLiteral("T22_Desativado"),
        .legendaNome = QStringLiteral("Nome do Funcionário"),
        .rotuloFiltro = QStringLiteral("Informe as iniciais do funcionário"),
        .filtroObrigatorio = false,
        .prefixoAcao = QStringLiteral("CAD_Funcionario_"),
        .acaoImprime = QStringLiteral("REL4_RelacaoFuncionario"),
        .telaRelatorio = QStringLiteral("TFormT22_FUNC_Relat1"),
        .dicaImprime = QStringLiteral("Imprime a relação dos funcionários."),
        .colunas = {{QStringLiteral("T22_Funcionario"), QStringLiteral("Nome do Funcionário"), 0}},
        .tamanhoPanelBox = QSize(370, 130),
        .campos = camposSimples(QStringLiteral("T22_NumFunc"), QStringLiteral("T22_Funcionario"),
                                30, QStringLiteral("T22_Desativado")),
        .listaInc = &TDM::MemFuncio_Inc,
        .listaAlt = &TDM::MemFuncio_Alt,
        .valida = &FuncTAB_FUNCIO::ValidaFuncionario,
    };
    return d;
}

const RegisterDef &materials()
{
    auto campo = [](const char *name, FieldType type, int size = 0) {
        return MemFieldDef{QLatin1String(name), type, size, {}};
    };
    static const RegisterDef d{
        .flag = proto::FlagMateriais,
        .prefixoTela = QStringLiteral("FormT04_MATE"),
        .chave = QStringLiteral("T04_NumMaterial"),
        .nome = QStringLiteral("T04_Material"),
        .tamanhoNome = 60,
        .desativado = QStringLiteral("T04_Desativado"),
        .legendaNome = QStringLiteral("Nome do Material"),
        .rotuloFiltro =
            QStringLiteral("Informe o número/código de barras ou as iniciais do material"),
        .filtroObrigatorio = true,
        .prefixoAcao = QStringLiteral("CAD_Materiais_"),
        .acaoImprime = QStringLiteral("REL4_RelacaoMateriais"),
        .telaRelatorio = QStringLiteral("TFormT04_MATE_Relat1"),
        .dicaImprime = QStringLiteral("Imprime a relação dos materiais."),
        .colunas = {{.campo = QStringLiteral("T04_Material"),
                     .titulo = QStringLiteral("Nome do Material"),
                     .largura = 280,
                     .larguraMaxima = 1000,
                     .fill = true},
                    {.campo = QStringLiteral("T04_NumMaterial"),
                     .titulo = QStringLiteral("Número"),
                     .largura = 62},
                    {.campo = QStringLiteral("T04_CodBarra"),
                     .titulo = QStringLiteral("Cód. Barras"),
                     .largura = 135},
                    {.campo = QStringLiteral("T04_Saldo"),
                     .titulo = QStringLiteral("Saldo"),
                     .largura = 115},
                    {.campo = QStringLiteral("T06_Grupo"),
                     .titulo = QStringLiteral("Grupo"),
                     .largura = 240,
                     .larguraMaxima = 300}},
        .tamanhoPanelBox = QSize(760, 560),
        .campos =
            {campo("T04_NumMaterial", FieldType::Integer),
             campo("T04_Material", FieldType::String, 60),
             campo("T04_Desativado", FieldType::Boolean), campo("T04_NumGrupo", FieldType::Integer),
             campo("T04_EstqMinimo", FieldType::Float), campo("T04_EstqIdeal", FieldType::Float),
             campo("T04_Peso", FieldType::Float), campo("T04_Unidade", FieldType::String, 5),
             campo("T04_CodBarra", FieldType::String, 20), campo("T04_NCM", FieldType::String, 20),
             campo("T04_Obs1", FieldType::String, 60), campo("T04_Obs2", FieldType::String, 60),
             campo("T04_Local", FieldType::String, 20), campo("T04_UltCusto", FieldType::Float)},
        // Saving a material touches no cached list.
        .listaInc = nullptr,
        .listaAlt = nullptr,
        .valida = &FuncTAB_MATERI::ValidaMaterial,
    };
    return d;
}

} // namespace kregisters
