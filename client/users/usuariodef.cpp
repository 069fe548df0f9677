/*
 * Describes the users register for the shared register screens: the key, name and deactivation
 * columns, the single listed column, the four field types, the TDM lists used for insert and edit,
 * and the validation function.
 */
#include "client/users/usuariodef.h"

#include "client/data/tdm.h"
#include "client/users/functab_usuari.h"
#include "protocol/tablecodes.h"

namespace kregisters {

const RegisterDef &users()
{
    // A function-local static, built once on the first call and shared by every later caller. Its
    // size of 20 for T01_Usuario and T01_Senha matches nameSize and the limit addPassword puts on
    // the password edit.
    static const RegisterDef d{
        .flag = proto::FlagUsuarios,
        .screenPrefix = QStringLiteral("FormT01_USUA"),
        .key = QStringLiteral("T01_NumUsuario"),
        .name = QStringLiteral("T01_Usuario"),
        // As at the insert and at the login: a longer name could never log in.
        .nameSize = 20,
        .disabledColumn = QStringLiteral("T01_Desativado"),
        .nameLegend = QStringLiteral("Nome do Usuário"),
        .filterLabel = QStringLiteral("Informe as iniciais do usuário"),
        .filterRequired = false,
        .actionPrefix = QStringLiteral("CAD_Usuarios_"),
        .printAction = QStringLiteral("REL4_RelacaoUsuarios"),
        .reportScreen = QStringLiteral("TFormT01_USUA_Relat1"),
        .printHint = QStringLiteral("Imprime a relação dos usuários."),
        .columns = {{QStringLiteral("T01_Usuario"), QStringLiteral("Nome do Usuário"), 0}},
        .panelBoxSize = QSize(370, 180),
        .fields = {{QStringLiteral("T01_NumUsuario"), FieldType::Integer, 0, {}},
                   {QStringLiteral("T01_Usuario"), FieldType::String, 20, {}},
                   {QStringLiteral("T01_Senha"), FieldType::String, 20, {}},
                   {QStringLiteral("T01_Desativado"), FieldType::Boolean, 0, {}}},
        .insertList = &TDM::MemUsuario_Inc,
        .editList = &TDM::MemUsuario_Alt,
        .validate = &FuncTAB_USUARI::ValidaCadastroUsuario,
    };
    return d;
}

} // namespace kregisters
