/*
 * Describes each of five registers (groups, cost centres, suppliers, employees, materials) as one
 * RegisterDef. The shared browse, insert and edit screens read from it their table code, column
 * names, captions, grid columns, panel size, insert-table fields, cached lists and validator. Each
 * accessor keeps its description in a function-local static that is built on the first call and
 * returned by reference on every call after. Screens may therefore hold the reference for as long
 * as they live. Groups, cost centres and employees differ only in names, sizes and texts, while
 * suppliers and materials add grid columns and fields of their own.
 */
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

// Builds the three insert-table fields shared by the simple registers, in key, name, deactivation
// order: an integer key, a string name of tamanho characters and a boolean flag. For groups this
// gives T06_NumGrupo, T06_Grupo of 30 characters and T06_Desativado.
QList<MemFieldDef> camposSimples(const QString &key, const QString &name, int tamanho,
                                 const QString &disabledColumn)
{
    // Non-string fields carry size 0, and the trailing {} value-initializes the last MemFieldDef
    // member.
    return {{key, FieldType::Integer, 0, {}},
            {name, FieldType::String, tamanho, {}},
            {disabledColumn, FieldType::Boolean, 0, {}}};
}

} // namespace

// Group register: a 30-character name, an optional filter and one grid column showing the name.
const RegisterDef &groups()
{
    // Designated initializers must follow RegisterDef's declaration order, so a new member goes
    // here at its place in the header. The name size appears twice, as nameSize and as the
    // camposSimples size (both 30 here), and changing one leaves the other as it is.
    static const RegisterDef d{
        .flag = proto::FlagGrupos,
        .screenPrefix = QStringLiteral("FormT06_GRUP"),
        .key = QStringLiteral("T06_NumGrupo"),
        .name = QStringLiteral("T06_Grupo"),
        .nameSize = 30,
        .disabledColumn = QStringLiteral("T06_Desativado"),
        .nameLegend = QStringLiteral("Nome do Grupo"),
        .filterLabel = QStringLiteral("Informe as iniciais do grupo"),
        .filterRequired = false,
        .actionPrefix = QStringLiteral("CAD_Grupos_"),
        .printAction = QStringLiteral("REL4_RelacaoGrupos"),
        .reportScreen = QStringLiteral("TFormT06_GRUP_Relat1"),
        .printHint = QStringLiteral("Imprime a relação dos grupos."),
        .columns = {{QStringLiteral("T06_Grupo"), QStringLiteral("Nome do Grupo"), 0}},
        .panelBoxSize = QSize(370, 130),
        .fields = camposSimples(QStringLiteral("T06_NumGrupo"), QStringLiteral("T06_Grupo"), 30,
                                QStringLiteral("T06_Desativado")),
        .insertList = &TDM::MemGrupo_Inc,
        .editList = &TDM::MemGrupo_Alt,
        .validate = &FuncTAB_GRUPOS::ValidaGrupo,
    };
    // Every call returns a reference to this same object.
    return d;
}

// Cost-centre register: the same shape as groups, with T07 columns and a 30-character name.
const RegisterDef &costCentres()
{
    static const RegisterDef d{
        .flag = proto::FlagCentrosCusto,
        .screenPrefix = QStringLiteral("FormT07_CENC"),
        .key = QStringLiteral("T07_NumCC"),
        .name = QStringLiteral("T07_CentroCusto"),
        .nameSize = 30,
        .disabledColumn = QStringLiteral("T07_Desativado"),
        .nameLegend = QStringLiteral("Nome do Centro de Custo"),
        .filterLabel = QStringLiteral("Informe as iniciais do centro de custo"),
        .filterRequired = false,
        .actionPrefix = QStringLiteral("CAD_CentroCusto_"),
        .printAction = QStringLiteral("REL4_CentroCusto"),
        .reportScreen = QStringLiteral("TFormT07_CENC_Relat1"),
        .printHint = QStringLiteral("Imprime a relação dos centros de custo."),
        .columns = {{QStringLiteral("T07_CentroCusto"), QStringLiteral("Nome do Centro de Custo"),
                     0}},
        .panelBoxSize = QSize(370, 130),
        .fields = camposSimples(QStringLiteral("T07_NumCC"), QStringLiteral("T07_CentroCusto"), 30,
                                QStringLiteral("T07_Desativado")),
        .insertList = &TDM::MemCenCusto_Inc,
        .editList = &TDM::MemCenCusto_Alt,
        .validate = &FuncTAB_CENCUS::ValidaCentroCusto,
    };
    return d;
}

// Supplier register: a 40-character name, a filter the browse refuses to run blank, three grid
// columns and 19 insert-table fields.
const RegisterDef &suppliers()
{
    // Helper for the supplier's plain text fields. It is used only while d is first built, since
    // later calls skip the static's initializer.
    auto texto = [](const char *name, int size) {
        return MemFieldDef{QLatin1String(name), FieldType::String, size, {}};
    };
    // The grid shows the name filling the remaining width, the first phone capped at maxWidth 150
    // and the e-mail at width 100. QList's operator+ joins the three shared fields with 16 text
    // fields, so the key, name and flag come first and T08_Obs2 last.
    static const RegisterDef d{
        .flag = proto::FlagFornecedores,
        .screenPrefix = QStringLiteral("FormT08_FORN"),
        .key = QStringLiteral("T08_NumFornec"),
        .name = QStringLiteral("T08_Fornecedor"),
        .nameSize = 40,
        .disabledColumn = QStringLiteral("T08_Desativado"),
        .nameLegend = QStringLiteral("Nome do Fornecedor"),
        .filterLabel = QStringLiteral("Informe as iniciais do fornecedor"),
        .filterRequired = true,
        .actionPrefix = QStringLiteral("CAD_Fornecedores_"),
        .printAction = QStringLiteral("REL4_Fornecedores"),
        .reportScreen = QStringLiteral("TFormT08_FORN_Relat1"),
        .printHint = QStringLiteral("Imprime a relação dos fornecedores."),
        .columns = {{.field = QStringLiteral("T08_Fornecedor"),
                     .title = QStringLiteral("Nome do Fornecedor"),
                     .fill = true},
                    {.field = QStringLiteral("T08_Telefone1"),
                     .title = QStringLiteral("Telefone"),
                     .maxWidth = 150},
                    {.field = QStringLiteral("T08_Email"),
                     .title = QStringLiteral("Email"),
                     .width = 100}},
        .panelBoxSize = QSize(613, 527),
        .fields = camposSimples(QStringLiteral("T08_NumFornec"), QStringLiteral("T08_Fornecedor"),
                                40, QStringLiteral("T08_Desativado")) +
                  QList<MemFieldDef>{
                      texto("T08_RazaoSocial", 60), texto("T08_Contato", 40), texto("T08_CNPJ", 20),
                      texto("T08_Inscricao", 20), texto("T08_Email", 40), texto("T08_Site", 40),
                      texto("T08_Telefone1", 20), texto("T08_Telefone2", 20),
                      texto("T08_Endereco", 40), texto("T08_Bairro", 30), texto("T08_Cidade", 30),
                      texto("T08_Estado", 2), texto("T08_CEP", 10), texto("T08_PontoRefer", 40),
                      texto("T08_Obs1", 60), texto("T08_Obs2", 60)},
        .insertList = &TDM::MemFornec_Inc,
        .editList = &TDM::MemFornec_Alt,
        .validate = &FuncTAB_FORNEC::ValidaFornecedor,
    };
    return d;
}

// Employee register: the same shape as groups, with T22 columns and a 30-character name.
const RegisterDef &employees()
{
    static const RegisterDef d{
        .flag = proto::FlagFuncionarios,
        .screenPrefix = QStringLiteral("FormT22_FUNC"),
        .key = QStringLiteral("T22_NumFunc"),
        .name = QStringLiteral("T22_Funcionario"),
        .nameSize = 30,
        .disabledColumn = QStringLiteral("T22_Desativado"),
        .nameLegend = QStringLiteral("Nome do Funcionário"),
        .filterLabel = QStringLiteral("Informe as iniciais do funcionário"),
        .filterRequired = false,
        .actionPrefix = QStringLiteral("CAD_Funcionario_"),
        .printAction = QStringLiteral("REL4_RelacaoFuncionario"),
        .reportScreen = QStringLiteral("TFormT22_FUNC_Relat1"),
        .printHint = QStringLiteral("Imprime a relação dos funcionários."),
        .columns = {{QStringLiteral("T22_Funcionario"), QStringLiteral("Nome do Funcionário"), 0}},
        .panelBoxSize = QSize(370, 130),
        .fields = camposSimples(QStringLiteral("T22_NumFunc"), QStringLiteral("T22_Funcionario"),
                                30, QStringLiteral("T22_Desativado")),
        .insertList = &TDM::MemFuncio_Inc,
        .editList = &TDM::MemFuncio_Alt,
        .validate = &FuncTAB_FUNCIO::ValidaFuncionario,
    };
    return d;
}

// Material register: a 60-character name and a required filter whose prompt accepts a number, bar
// code or initials. It also has five grid columns and 14 insert-table fields.
const RegisterDef &materials()
{
    // size defaults to 0, which the integer, float and boolean fields below rely on.
    auto campo = [](const char *name, FieldType type, int size = 0) {
        return MemFieldDef{QLatin1String(name), type, size, {}};
    };
    // fields is written out instead of built with camposSimples because the extra columns mix
    // integer, float and string types. Its first three entries still follow the key, name, flag
    // layout. The grid's last column, T06_Grupo, is the group register's name column. With
    // insertList and editList null, the browse's deletion loop skips the cached lists.
    static const RegisterDef d{
        .flag = proto::FlagMateriais,
        .screenPrefix = QStringLiteral("FormT04_MATE"),
        .key = QStringLiteral("T04_NumMaterial"),
        .name = QStringLiteral("T04_Material"),
        .nameSize = 60,
        .disabledColumn = QStringLiteral("T04_Desativado"),
        .nameLegend = QStringLiteral("Nome do Material"),
        .filterLabel =
            QStringLiteral("Informe o número/código de barras ou as iniciais do material"),
        .filterRequired = true,
        .actionPrefix = QStringLiteral("CAD_Materiais_"),
        .printAction = QStringLiteral("REL4_RelacaoMateriais"),
        .reportScreen = QStringLiteral("TFormT04_MATE_Relat1"),
        .printHint = QStringLiteral("Imprime a relação dos materiais."),
        .columns = {{.field = QStringLiteral("T04_Material"),
                     .title = QStringLiteral("Nome do Material"),
                     .width = 280,
                     .maxWidth = 1000,
                     .fill = true},
                    {.field = QStringLiteral("T04_NumMaterial"),
                     .title = QStringLiteral("Número"),
                     .width = 62},
                    {.field = QStringLiteral("T04_CodBarra"),
                     .title = QStringLiteral("Cód. Barras"),
                     .width = 135},
                    {.field = QStringLiteral("T04_Saldo"),
                     .title = QStringLiteral("Saldo"),
                     .width = 115},
                    {.field = QStringLiteral("T06_Grupo"),
                     .title = QStringLiteral("Grupo"),
                     .width = 240,
                     .maxWidth = 300}},
        .panelBoxSize = QSize(760, 560),
        .fields =
            {campo("T04_NumMaterial", FieldType::Integer),
             campo("T04_Material", FieldType::String, 60),
             campo("T04_Desativado", FieldType::Boolean), campo("T04_NumGrupo", FieldType::Integer),
             campo("T04_EstqMinimo", FieldType::Float), campo("T04_EstqIdeal", FieldType::Float),
             campo("T04_Peso", FieldType::Float), campo("T04_Unidade", FieldType::String, 5),
             campo("T04_CodBarra", FieldType::String, 20), campo("T04_NCM", FieldType::String, 20),
             campo("T04_Obs1", FieldType::String, 60), campo("T04_Obs2", FieldType::String, 60),
             campo("T04_Local", FieldType::String, 20), campo("T04_UltCusto", FieldType::Float)},
        // Saving a material touches no cached list.
        .insertList = nullptr,
        .editList = nullptr,
        .validate = &FuncTAB_MATERI::ValidaMaterial,
    };
    return d;
}

} // namespace kregisters
