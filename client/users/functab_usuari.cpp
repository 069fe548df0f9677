/*
 * Client side of the users' server calls and of the register check: the two calls send named text
 * parameters to the users' group and turn any answer they cannot accept into the program's error
 * type.
 */
#include "client/users/functab_usuari.h"

#include "client/data/remotecall.h"
#include "client/data/tdm.h"
#include "protocol/events.h"

namespace FuncTAB_USUARI {

int vEtapa = 0;

void ValidaCadastroUsuario(MemTable *DataSet)
{
    // Set before each check, so when one throws, vEtapa still names the failing field for the edit
    // screens' focusError.
    vEtapa = 1;
    if (DataSet->FieldByName(QStringLiteral("T01_Usuario")).AsString().trimmed().isEmpty())
        throw KelvadroError(QStringLiteral("É necessário informar o nome do usuário."));
    vEtapa = 2;
    if (DataSet->FieldByName(QStringLiteral("T01_Senha")).AsString().trimmed().isEmpty())
        throw KelvadroError(QStringLiteral("É necessário informar a senha do usuário."));
}

QString AutenticaUsuario(const QString &Usuario, const QString &Senha)
{
    proto::Params in;
    in["Usuario"] = Usuario.toStdString();
    in["Senha"] = Senha.toStdString();
    const proto::Params out = DM->callServer(proto::GroupUsuarios, proto::EvValidaUsuario, in);
    const QString resposta = remote::outText(out, "Resposta");
    bool ok = false;
    // Only a positive whole number is a success: an empty answer, text or 0 refuses the login, and
    // an answer of " 12 " yields "12".
    const qint64 numero = resposta.trimmed().toLongLong(&ok);
    if (!ok || numero <= 0)
        throw KelvadroError(
            QStringLiteral("Usuário não cadastrado, desativado e/ou senha incorreta."));
    return QString::number(numero);
}

void TrocaSenha(const QString &NumUsuario, const QString &Senha1, const QString &Senha2)
{
    proto::Params in;
    in["Senha1"] = Senha1.toStdString();
    in["Senha2"] = Senha2.toStdString();
    in["NumUsuario"] = NumUsuario.toStdString();
    const proto::Params out = DM->callServer(proto::GroupUsuarios, proto::EvNovaSenha, in);
    const QString resposta = remote::outText(out, "Resposta");
    if (resposta != QLatin1String("OK"))
        throw KelvadroError(resposta);
}

} // namespace FuncTAB_USUARI
