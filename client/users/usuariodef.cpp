#include "client/users/usuariodef.h"

#include "client/data/tdm.h"
#include "client/users/functab_usuari.h"
#include "protocol/tablecodes.h"

namespace kregisters {

const RegisterDef &users()
{
    static const RegisterDef d{
        .flag = proto::FlagUsuarios,
        .prefixoTela = QStringLiteral("FormT01_USUA"),
        .chave = QStringLiteral("T01_NumUsuario"),
        .nome = QStringLiteral("T01_Usuario"),
        // As at the insert and at the login: a longer name could never log in.
        .tamanhoNome = 20,
        .desativado = QStringLiteral("T01_Desativado"),
        .legendaNome = QStringLiteral("Nome do Usuário"),
        .rotuloFiltro = QStringLiteral("Informe as iniciais do usuário"),
        .filtroObrigatorio = false,
        .prefixoAcao = QStringLiteral("CAD_Usuarios_"),
        .acaoImprime = QStringLiteral("REL4_RelacaoUsuarios"),
        .telaRelatorio = QStringLiteral("TFormT01_USUA_Relat1"),
        .dicaImprime = QStringLiteral("Imprime a relação dos usuários."),
        .colunas = {{QStringLiteral("T01_Usuario"), QStringLiteral("Nome do Usuário"), 0}},
        .tamanhoPanelBox = QSize(370, 180),
        .campos = {{QStringLiteral("T01_NumUsuario"), FieldType::Integer, 0, {}},
                   {QStringLiteral("T01_Usuario"), FieldType::String, 20, {}},
                   {QStringLiteral("T01_Senha"), FieldType::String, 20, {}},
                   {QStringLiteral("T01_Desativado"), FieldType::Boolean, 0, {}}},
        .listaInc = &TDM::MemUsuario_Inc,
        .listaAlt = &TDM::MemUsuario_Alt,
        .valida = &FuncTAB_USUARI::ValidaCadastroUsuario,
    };
    return d;
}

} // namespace kregisters
