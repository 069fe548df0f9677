// Users (code 1), their denied options (code 2), login and password change.
#include "server/tables/users.h"
#include "protocol/cipher.h"
#include "protocol/firstaccess.h"
#include "protocol/tablecodes.h"
#include "server/tables/columnlimits.h"
#include "server/tables/families.h"
#include "server/textparsing.h"
#include <set>

namespace srv {

namespace {

// The limit is compared with charCount of the text, to match VARCHAR(20) of T01_Usuario.
constexpr int MaxName = 20;
// This limit applies to the plain text. The stored, enciphered form has room for up to 100
// characters.
constexpr int MaxPassword = 20;
const std::string LogLabel = "Usuário";

proto::Value num(long long n)
{
    return proto::Value(std::int64_t(n));
}

// A stored password that cannot be deciphered matches nothing.
bool passwordMatches(const std::string &stored, const std::string &typed)
{
    // An empty stored or typed password never matches, so a user with a blank stored password
    // cannot log in.
    if (stored.empty() || typed.empty())
        return false;
    // Any std::exception raised while Criptografa in mode "D" works on the stored text counts as a
    // mismatch rather than ending the request.
    try {
        return proto::Criptografa("D", stored) == typed;
    } catch (const std::exception &) {
        return false;
    }
}

// The caller supplies the message for a whitespace-only password. The result is the Criptografa
// mode "C" text, which is what gets stored.
std::string checkedNewPassword(const std::string &plain, const char *blankMessage)
{
    if (trimmedWhitespace(plain).empty())
        throw Refusal(blankMessage);
    if (charCount(plain) > MaxPassword)
        throw Refusal("A senha pode ter no máximo 20 caracteres.");
    return proto::Criptografa("C", plain);
}

std::string userName(Connection &db, long long n)
{
    // A missing row and a null name both come back as a null scalar and are refused the same way.
    proto::Value v =
        db.scalar("select T01_Usuario from T01_USUARI where T01_NumUsuario = ?", {num(n)});
    if (v.isNull())
        throw Refusal("Usuário não encontrado.");
    return v.toString();
}

// ---- code 1 ----

proto::Dataset queryUsers(Session &s, const QueryArgs &a)
{
    // T01_Senha is returned as stored. saveUser relies on receiving that same text back when the
    // password was not changed.
    std::string sql = "select T01_NumUsuario, T01_Usuario, T01_Senha, T01_Desativado "
                      "from T01_USUARI where 1 = 1";
    Binds binds;
    std::string filtro = a.filtro;
    if (!trimmedWhitespace(filtro).empty()) {
        // Initials of the name; a number also finds that user (the row refresh sends it).
        sql += " and (upper(substr(T01_Usuario, 1, length(?))) = upper(?)";
        binds.push_back(filtro);
        binds.push_back(filtro);
        if (auto n = digitsKey(filtro)) {
            sql += " or T01_NumUsuario = ?";
            binds.push_back(num(*n));
        }
        sql += ")";
    }
    if (!a.desativados)
        sql += " and T01_Desativado = 0";
    sql += " order by T01_Usuario, T01_NumUsuario";
    return s.db.query(sql, binds);
}

std::string saveUser(Session &s, const SaveArgs &a)
{
    const proto::Dataset &ds = a.tabela;
    if (ds.rows.size() != 1)
        throw Refusal("Envie exatamente um usuário por gravação.");
    // A number of 0, or any non-positive number, makes this a new user. A positive number must
    // already exist.
    long long numero = ds.value(0, "T01_NumUsuario").toInt();
    std::string nome = ds.value(0, "T01_Usuario").toString();
    std::string senha = ds.value(0, "T01_Senha").toString();

    if (trimmedWhitespace(nome).empty())
        throw Refusal("É necessário informar o nome do usuário.");
    if (charCount(nome) > MaxName)
        throw Refusal("O nome do usuário pode ter no máximo 20 caracteres.");

    proto::Dataset stored;
    if (numero > 0) {
        stored = s.db.query("select T01_Usuario, T01_Senha, T01_Desativado from T01_USUARI "
                            "where T01_NumUsuario = ?",
                            {num(numero)});
        if (stored.rows.empty())
            throw Refusal("Usuário não encontrado.");
    }
    const bool novo = stored.rows.empty();
    // When the dataset does not carry the flag, an edit keeps the stored flag and a new user
    // starts active.
    bool desativado = ds.hasField("T01_Desativado")
                          ? ds.value(0, "T01_Desativado").toBool()
                          : (!novo && stored.value(0, "T01_Desativado").toBool());

    // User 1 is the administrator. Only user 1 may edit that row, and it can never be deactivated.
    if (!novo && numero == 1) {
        if (a.usuario != 1)
            throw Refusal("Por segurança, somente o administrador pode alterar as suas "
                          "próprias informações.");
        if (desativado)
            throw Refusal("O administrador do programa não pode ser desativado.");
    }

    // Names are compared after trimming and upper-casing, leaving out the row being edited. A new
    // user binds 0, a number that the max + 1 numbering never assigns.
    proto::Value dup = s.db.scalar("select T01_NumUsuario from T01_USUARI "
                                   "where upper(trim(T01_Usuario)) = upper(trim(?)) "
                                   "and T01_NumUsuario <> ?",
                                   {nome, num(novo ? 0 : numero)});
    if (!dup.isNull())
        throw Refusal("Já existe um usuário com o nome " + nome + ".");

    // The client sends back the enciphered text it read when the password was not changed.
    std::string cifrada;
    // On an edit, an empty password fails this test. It is then refused as blank rather than being
    // kept.
    if (!novo && senha == stored.value(0, "T01_Senha").toString() && !senha.empty())
        cifrada = senha;
    else
        cifrada = checkedNewPassword(senha, "É necessário informar a senha do usuário.");

    if (novo) {
        // The new number is the current maximum plus one, or 1 in an empty table.
        numero = s.db.scalar("select coalesce(max(T01_NumUsuario), 0) + 1 from T01_USUARI").toInt();
        s.db.exec("insert into T01_USUARI (T01_NumUsuario, T01_Usuario, T01_Senha, "
                  "T01_Desativado) values (?, ?, ?, ?)",
                  {num(numero), nome, cifrada, desativado});
        s.log(a.usuario, LogLabel, numero, "Inclusão do usuário " + nome);
    } else {
        s.db.exec("update T01_USUARI set T01_Usuario = ?, T01_Senha = ?, T01_Desativado = ? "
                  "where T01_NumUsuario = ?",
                  {nome, cifrada, desativado, num(numero)});
        s.log(a.usuario, LogLabel, numero, "Alteração do usuário " + nome);
    }
    return std::to_string(numero);
}

// Whether any other table keeps the user's number (documents, the change log).
bool userIsReferenced(Connection &db, long long n)
{
    // Every schema column whose name ends in _NumUsuario, with something before that suffix, is
    // probed, and the first hit returns true. Users and rights are skipped because deleteUser
    // removes the user's rights rows itself.
    for (const TableDef &t : fullSchema()) {
        if (t.name == "T01_USUARI" || t.name == "T02_PERMIS")
            continue;
        for (const ColumnDef &c : t.columns) {
            const std::string suffix = "_NumUsuario";
            if (c.name.size() > suffix.size() &&
                c.name.compare(c.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                proto::Value v = db.scalar(
                    "select 1 from " + t.name + " where " + c.name + " = ? limit 1", {num(n)});
                if (!v.isNull())
                    return true;
            }
        }
    }
    return false;
}

// The steps run in this order: the administrator is refused, a missing user is refused through
// userName, then the reference scan runs. Rights rows are deleted before the user row.
void deleteUser(Session &s, const DeleteArgs &a)
{
    if (a.numero == 1)
        throw Refusal("O administrador do programa não pode ser excluído.");
    std::string nome = userName(s.db, a.numero);
    if (userIsReferenced(s.db, a.numero))
        throw Refusal("O usuário " + nome +
                      " não pode ser excluído porque há lançamentos ou registros de "
                      "alterações feitos por ele. Desative-o para impedir o acesso.");
    s.db.exec("delete from T02_PERMIS where T02_NumUsuario = ?", {num(a.numero)});
    s.db.exec("delete from T01_USUARI where T01_NumUsuario = ?", {num(a.numero)});
    s.log(a.numUsuario, LogLabel, a.numero, "Exclusão do usuário " + nome);
}

// ---- code 2 ----

proto::Dataset queryRights(Session &s, const QueryArgs &a)
{
    // The filter must give a number through digitsKey. A text filter is refused rather than
    // listing everyone's rights.
    const auto usuario = digitsKey(a.filtro);
    if (!usuario)
        throw Refusal("Informe o número do usuário.");
    return s.db.query("select T02_NumUsuario, T02_Acao from T02_PERMIS "
                      "where T02_NumUsuario = ? order by T02_Acao",
                      {num(*usuario)});
}

// Replaces the user's denied options with the rows marked in `Check`.
std::string saveRights(Session &s, const SaveArgs &a)
{
    // Every row must belong to the same user as the first one. Only rows with Check set and a
    // non-empty option become denials, and the set drops duplicates.
    const proto::Dataset &ds = a.tabela;
    if (ds.rows.empty() || !ds.hasField("NumUsuario") || !ds.hasField("Opcao"))
        throw Refusal("Nenhuma opção de acesso foi enviada.");
    long long numero = ds.value(0, "NumUsuario").toInt();
    std::set<std::string> negadas;
    for (std::size_t r = 0; r < ds.rows.size(); ++r) {
        if (ds.value(r, "NumUsuario").toInt() != numero)
            throw Refusal("As permissões enviadas pertencem a mais de um usuário.");
        std::string opcao = ds.value(r, "Opcao").toString();
        // This relies on schemaUsers listing the rights table second and T02_Acao as its second
        // column. The value is read once and reused.
        static const ColumnDef action = schemaUsers()[1].columns[1];
        checkColumnValue(action, opcao);
        if (ds.value(r, "Check").toBool() && !opcao.empty())
            negadas.insert(opcao);
    }
    std::string nome = userName(s.db, numero);
    // The administrator may have no denials at all, but saving an empty list for user 1 is
    // allowed.
    if (numero == 1 && !negadas.empty())
        throw Refusal("Este usuário é o administrador do programa e não pode ter restrições "
                      "de acesso.");
    // The stored denials are replaced in full: all of them are deleted, then only the marked ones
    // are inserted.
    s.db.exec("delete from T02_PERMIS where T02_NumUsuario = ?", {num(numero)});
    for (const std::string &opcao : negadas)
        s.db.exec("insert into T02_PERMIS (T02_NumUsuario, T02_Acao) values (?, ?)",
                  {num(numero), opcao});
    s.log(a.usuario, LogLabel, numero, "Alteração das permissões de acesso do usuário " + nome);
    return std::to_string(numero);
}

} // namespace

// The name must match exactly, and only active users are considered. If several rows share the
// name, the first whose password matches wins. Every failure gives the same message.
long long validaUsuario(Connection &db, const std::string &usuario, const std::string &senha)
{
    const char *refusal = "Usuário ou senha inválidos.";
    if (usuario.empty() || senha.empty())
        throw Refusal(refusal);
    proto::Dataset rows = db.query("select T01_NumUsuario, T01_Senha from T01_USUARI "
                                   "where T01_Usuario = ? and T01_Desativado = 0",
                                   {usuario});
    for (std::size_t r = 0; r < rows.rows.size(); ++r) {
        long long n = rows.value(r, "T01_NumUsuario").toInt();
        if (n > 0 && passwordMatches(rows.value(r, "T01_Senha").toString(), senha))
            return n;
    }
    throw Refusal(refusal);
}

void novaSenha(Session &s, long long numUsuario, const std::string &senha1,
               const std::string &senha2)
{
    proto::Dataset rows = s.db.query("select T01_Usuario, T01_Senha, T01_Desativado "
                                     "from T01_USUARI where T01_NumUsuario = ?",
                                     {num(numUsuario)});
    // A deactivated user is refused just like a missing one, and the current password must match
    // before the new one is checked.
    if (rows.rows.empty() || rows.value(0, "T01_Desativado").toBool())
        throw Refusal("Usuário não encontrado ou desativado.");
    if (!passwordMatches(rows.value(0, "T01_Senha").toString(), senha1))
        throw Refusal("A senha atual não confere.");
    std::string cifrada = checkedNewPassword(senha2, "É necessário informar a nova senha.");
    s.db.exec("update T01_USUARI set T01_Senha = ? where T01_NumUsuario = ?",
              {cifrada, num(numUsuario)});
    // The user is logged as both the actor and the subject of the change.
    s.log(numUsuario, LogLabel, numUsuario,
          "Alteração da senha do usuário " + rows.value(0, "T01_Usuario").toString());
}

std::vector<TableDef> schemaUsers()
{
    TableDef users;
    users.name = "T01_USUARI";
    users.columns = {
        {"T01_NumUsuario", "INTEGER", "", true, true},
        {"T01_Usuario", "VARCHAR(20)", "''", true, false},
        // Enciphered: 2 + 2 hexadecimal digits per character, room for accented letters.
        {"T01_Senha", "VARCHAR(100)", "''", true, false},
        {"T01_Desativado", "BOOLEAN", "0", true, false},
    };
    users.indexes = {{"T01_USUARI_Usuario", "T01_Usuario"}};

    TableDef rights;
    rights.name = "T02_PERMIS";
    // The rights table has no key column. A user's denials are identified by the indexed pair of
    // user number and action.
    rights.columns = {
        {"T02_NumUsuario", "INTEGER", "0", true, false},
        {"T02_Acao", "VARCHAR(60)", "''", true, false},
    };
    rights.indexes = {{"T02_PERMIS_Usuario", "T02_NumUsuario, T02_Acao"}};
    return {users, rights};
}

void registerUsers(std::map<int, CodeHandlers> &t)
{
    t[proto::FlagUsuarios] = {proto::FlagUsuarios, queryUsers, saveUser, deleteUser};
    // Rights have no delete handler. Removing a denial is done by saving the list without it.
    t[proto::FlagPermissoes] = {proto::FlagPermissoes, queryRights, saveRights, nullptr};
}

void seedUsers(Connection &db)
{
    // Seeding happens only when the users table is empty. It then creates user 1 with the
    // first-access name and that password enciphered in mode "C".
    if (db.scalar("select count(*) from T01_USUARI").toInt() > 0)
        return;
    db.exec(
        "insert into T01_USUARI (T01_NumUsuario, T01_Usuario, T01_Senha, T01_Desativado) "
        "values (1, ?, ?, 0)",
        {std::string(proto::FirstAccessUser), proto::Criptografa("C", proto::FirstAccessPassword)});
}

} // namespace srv
