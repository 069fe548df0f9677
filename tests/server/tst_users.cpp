// Users (code 1), denied options (code 2), login and password change, and their log rows.
#include "protocol/cipher.h"
#include "protocol/firstaccess.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QTest>

using namespace proto;

namespace {

// A number of 0 or less sends a null key, which makes the save an insert. A positive number edits
// that user.
Dataset userRow(long long numero, const std::string &name, const std::string &password,
                bool desativado = false)
{
    return oneRow({{"T01_NumUsuario", numero > 0 ? Value(std::int64_t(numero)) : Value()},
                   {"T01_Usuario", name},
                   {"T01_Senha", password},
                   {"T01_Desativado", desativado}});
}

// Rows are built in the shape the permissions screen sends. Check marks an option to keep, and
// every row carries the same fixed category text.
Dataset rightsRows(long long user, const std::vector<std::pair<std::string, bool>> &options)
{
    Dataset ds;
    ds.tableName = "MemTable";
    ds.addField("Check", FieldType::Boolean);
    ds.addField("Categoria", FieldType::String, 20);
    ds.addField("Opcao", FieldType::String, 60);
    ds.addField("NumUsuario", FieldType::Integer);
    for (auto &[opcao, check] : options)
        ds.rows.push_back({check, "06 Relatórios de En", opcao, std::int64_t(user)});
    return ds;
}

// Only digits, and not exactly "0". For example "12" passes, while "", "0" and a message text
// fail.
bool isPositiveNumber(const std::string &s)
{
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos && s != "0";
}

// Each test builds its own server. The direct connection reads tables the protocol does not
// return, and it is declared after ts so it is created from an existing server.
class Fixture {
public:
    TestServer ts;
    std::unique_ptr<srv::Connection> db = ts.server().database().connect();

    // The Resposta text is the user's number on success and a message otherwise.
    std::string login(const std::string &user, const std::string &password)
    {
        return ts
            .call(GroupUsuarios, EvValidaUsuario,
                  {{"Usuario", user}, {"Senha", password}})["Resposta"]
            .toString();
    }
    std::string novaSenha(long long user, const std::string &s1, const std::string &s2)
    {
        return ts
            .call(
                GroupUsuarios, EvNovaSenha,
                {{"NumUsuario", std::to_string(user)}, {"Senha1", s1}, {"Senha2", s2}})["Resposta"]
            .toString();
    }
    // A setup save that does not answer with a number throws the server's answer. A broken fixture
    // then stops the test instead of going on with a bad number.
    long long add(const std::string &name, const std::string &password, bool off = false)
    {
        std::string r = ts.grava(FlagUsuarios, userRow(0, name, password, off));
        if (!isPositiveNumber(r))
            throw std::runtime_error(r);
        return std::stoll(r);
    }
    Dataset log() { return db->query("select * from T98_TABLOG order by T98_NumLog"); }
};

} // namespace

class TestUsers : public QObject {
    Q_OBJECT
private slots:
    void validaUsuario_data();
    void validaUsuario();
    void novaSenha();
    void novaSenhaRefusals_data();
    void novaSenhaRefusals();
    void queryAnswersEncipheredPasswords();
    void passwordsReadAsNullInCodeNinetyNine_data();
    void passwordsReadAsNullInCodeNinetyNine();
    void queryFilter_data();
    void queryFilter();
    void editKeepsOrChangesPassword();
    void saveRefusals_data();
    void saveRefusals();
    void deleteRules();
    void logRows();
    void rights();
    void rightsRefusals();
};

// Each row runs against its own fixture, where ADMIN is 1, JOSE 2 and a deactivated PEDRO 3. Names
// and passwords must match exactly: no trailing blank and no case folding.
void TestUsers::validaUsuario_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected"); // empty: not a positive number
    QTest::newRow("first access") << QString(FirstAccessUser.data())
                                  << QString(FirstAccessPassword.data()) << "1";
    QTest::newRow("second user") << "JOSE"
                                 << "SENHA1"
                                 << "2";
    QTest::newRow("wrong password") << "JOSE"
                                    << "SENHA2"
                                    << "";
    QTest::newRow("password with a blank") << "JOSE"
                                           << "SENHA1 "
                                           << "";
    QTest::newRow("lower case name") << "jose"
                                     << "SENHA1"
                                     << "";
    QTest::newRow("unknown name") << "NINGUEM"
                                  << "SENHA1"
                                  << "";
    QTest::newRow("deactivated user") << "PEDRO"
                                      << "SENHA3"
                                      << "";
    QTest::newRow("empty password") << "JOSE"
                                    << ""
                                    << "";
    QTest::newRow("empty name") << ""
                                << "SENHA1"
                                << "";
}

void TestUsers::validaUsuario()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    Fixture f;
    QCOMPARE(f.add("JOSE", "SENHA1"), 2LL);
    QCOMPARE(f.add("PEDRO", "SENHA3", true), 3LL);
    std::string r = f.login(user.toStdString(), password.toStdString());
    // A refusal has to be a non-empty message that is not a number.
    if (expected.isEmpty())
        QVERIFY2(!isPositiveNumber(r) && !r.empty(), r.c_str());
    else
        QCOMPARE(QString::fromStdString(r), expected);
}

void TestUsers::novaSenha()
{
    Fixture f;
    long long n = f.add("ANA", "VELHA");
    QCOMPARE(f.novaSenha(n, "VELHA", "NOVA"), std::string("OK"));
    QCOMPARE(f.login("ANA", "NOVA"), std::to_string(n));
    QVERIFY(!isPositiveNumber(f.login("ANA", "VELHA")));
    // Stored enciphered, never as typed.
    std::string stored =
        f.db->scalar("select T01_Senha from T01_USUARI where T01_NumUsuario = ?", {std::int64_t(n)})
            .toString();
    QVERIFY(stored != "NOVA");
    // The stored text deciphers back to the new password, so it is reversible and not a one-way
    // hash.
    QCOMPARE(Criptografa("D", stored), std::string("NOVA"));
    Dataset log = f.log();
    // The last log row names the user whose password changed.
    QCOMPARE(log.value(log.rows.size() - 1, "T98_NumUsuario").toInt(), n);
    QCOMPARE(log.value(log.rows.size() - 1, "T98_Tabela").toString(), std::string("Usuário"));
}

void TestUsers::novaSenhaRefusals_data()
{
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("newPassword");
    // The fixture makes ANA user 2 and the deactivated BETO user 3. A new password of 21
    // characters is one over the 20 accepted elsewhere.
    QTest::newRow("wrong current") << 2 << "ERRADA"
                                   << "NOVA";
    QTest::newRow("empty new") << 2 << "VELHA"
                               << "   ";
    QTest::newRow("new too long") << 2 << "VELHA"
                                  << "ABCDEFGHIJKLMNOPQRSTU";
    QTest::newRow("unknown user") << 77 << "VELHA"
                                  << "NOVA";
    QTest::newRow("deactivated user") << 3 << "VELHA"
                                      << "NOVA";
}

void TestUsers::novaSenhaRefusals()
{
    QFETCH(int, user);
    QFETCH(QString, current);
    QFETCH(QString, newPassword);
    Fixture f;
    f.add("ANA", "VELHA");
    f.add("BETO", "VELHA", true);
    auto logBefore = f.log().rows.size();
    std::string r = f.novaSenha(user, current.toStdString(), newPassword.toStdString());
    QVERIFY2(r != "OK" && !r.empty(), r.c_str());
    // After any refusal ANA still logs in with the old password, and no log row was written.
    QCOMPARE(f.login("ANA", "VELHA"), std::string("2"));
    QCOMPARE(f.log().rows.size(), logBefore);
}

void TestUsers::queryAnswersEncipheredPasswords()
{
    Fixture f;
    f.add("CARLA", "ABC");
    Dataset ds = f.ts.rows(FlagUsuarios);
    // Only ADMIN and CARLA exist, so two rows are expected.
    QCOMPARE(ds.fields.size(), std::size_t(4));
    for (const char *name : {"T01_NumUsuario", "T01_Usuario", "T01_Senha", "T01_Desativado"})
        QVERIFY2(ds.hasField(name), name);
    QCOMPARE(ds.rows.size(), std::size_t(2));
    for (std::size_t r = 0; r < ds.rows.size(); ++r) {
        std::string name = ds.value(r, "T01_Usuario").toString();
        std::string cipher = ds.value(r, "T01_Senha").toString();
        std::string plain = name == "CARLA" ? "ABC" : "ADMIN";
        // The cipher is 2 characters plus 2 per plain character. ABC gives 8 and ADMIN gives 12.
        QCOMPARE(cipher.size(), 2 + 2 * plain.size());
        QCOMPARE(Criptografa("D", cipher), plain);
    }
}

// No report needs the passwords: a SELECT through code 99 must not be a way to read them.
void TestUsers::passwordsReadAsNullInCodeNinetyNine_data()
{
    // Each query reaches T01_Senha by another path: upper case, a qualified lower-case name, the
    // star, inside an expression, and from a sub-select.
    QTest::addColumn<QString>("sql");
    QTest::newRow("the column") << "select T01_Senha from T01_USUARI";
    QTest::newRow("lower case, qualified") << "select u.t01_senha from t01_usuari u";
    QTest::newRow("star") << "select * from T01_USUARI";
    QTest::newRow("in an expression") << "select Coalesce(T01_Senha, '') || 'x' as T01_Senha"
                                         " from T01_USUARI";
    QTest::newRow("in a sub-select") << "select (select T01_Senha from T01_USUARI) as T01_Senha";
}

void TestUsers::passwordsReadAsNullInCodeNinetyNine()
{
    QFETCH(QString, sql);
    Fixture f;
    Dataset ds = f.ts.sql(sql.toStdString());
    QCOMPARE(ds.rows.size(), std::size_t(1));
    const Value v = ds.value(0, "T01_Senha");
    // The "x" is accepted for the expression case: a nulled password turns Coalesce(null, '') ||
    // 'x' into "x".
    QVERIFY2(v.isNull() || v == Value("x"), v.toString().c_str());
    // The users screen still gets the enciphered text through its own code.
    QVERIFY(!f.ts.rows(FlagUsuarios).value(0, "T01_Senha").toString().empty());
}

// The fixture adds MARIA as 2, a deactivated MARCOS as 3 and ZECA as 4, and lists them by name. A
// filter matches the start of a name in any case, or a user's number. A '%' is taken literally and
// matches nothing.
void TestUsers::queryFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("deactivated");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("all") << "" << true << QStringList{"ADMIN", "MARCOS", "MARIA", "ZECA"};
    QTest::newRow("active only") << "" << false << QStringList{"ADMIN", "MARIA", "ZECA"};
    QTest::newRow("initials") << "MAR" << true << QStringList{"MARCOS", "MARIA"};
    QTest::newRow("initials, lower case") << "mar" << true << QStringList{"MARCOS", "MARIA"};
    QTest::newRow("initials, active only") << "MAR" << false << QStringList{"MARIA"};
    QTest::newRow("number") << "4" << true << QStringList{"ZECA"};
    QTest::newRow("wildcard is no wildcard") << "%" << true << QStringList{};
    QTest::newRow("no match") << "X" << true << QStringList{};
}

void TestUsers::queryFilter()
{
    QFETCH(QString, filter);
    QFETCH(bool, deactivated);
    QFETCH(QStringList, names);
    Fixture f;
    f.add("MARIA", "A");
    f.add("MARCOS", "A", true);
    QCOMPARE(f.add("ZECA", "A"), 4LL);
    Dataset ds = f.ts.rows(FlagUsuarios, filter.toStdString(), deactivated);
    QStringList got;
    for (std::size_t r = 0; r < ds.rows.size(); ++r)
        got << QString::fromStdString(ds.value(r, "T01_Usuario").toString());
    QCOMPARE(got, names);
}

void TestUsers::editKeepsOrChangesPassword()
{
    Fixture f;
    long long n = f.add("LUIS", "SEGREDO");
    // The row as read (password enciphered) sent back with another name: the password stays.
    Dataset read = f.ts.rows(FlagUsuarios, std::to_string(n));
    QCOMPARE(read.rows.size(), std::size_t(1));
    std::string cipher = read.value(0, "T01_Senha").toString();
    // Sending back the enciphered text it was given leaves the password unchanged, while the
    // rename takes effect.
    QCOMPARE(f.ts.grava(FlagUsuarios, userRow(n, "LUIZ", cipher)), std::to_string(n));
    QCOMPARE(f.login("LUIZ", "SEGREDO"), std::to_string(n));
    // A password typed in the edit screen replaces it.
    QCOMPARE(f.ts.grava(FlagUsuarios, userRow(n, "LUIZ", "OUTRA")), std::to_string(n));
    QCOMPARE(f.login("LUIZ", "OUTRA"), std::to_string(n));
    QVERIFY(!isPositiveNumber(f.login("LUIZ", "SEGREDO")));
    // Deactivation through an edit shuts the door.
    QCOMPARE(f.ts.grava(FlagUsuarios, userRow(n, "LUIZ", "OUTRA", true)), std::to_string(n));
    QVERIFY(!isPositiveNumber(f.login("LUIZ", "OUTRA")));
    // Edits never add rows, so only ADMIN and LUIZ exist.
    QCOMPARE(f.db->scalar("select count(*) from T01_USUARI").toInt(), 2);
}

// Expected is a fragment of the refusal text, and byUser is the user making the save. Duplicate
// names are found regardless of case and surrounding blanks. Number 1 is ADMIN, which can neither
// be deactivated nor edited by user 2.
void TestUsers::saveRefusals_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("off");
    QTest::addColumn<int>("byUser");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blank name") << 0 << "  "
                                << "A" << false << 1 << "nome do usuário";
    QTest::newRow("blank password") << 0 << "NOVO"
                                    << " " << false << 1 << "senha do usuário";
    QTest::newRow("name of 21") << 0 << "ABCDEFGHIJKLMNOPQRSTU"
                                << "A" << false << 1 << "20";
    QTest::newRow("password of 21") << 0 << "NOVO"
                                    << "ABCDEFGHIJKLMNOPQRSTU" << false << 1 << "20";
    QTest::newRow("duplicate name") << 0 << "JOAO"
                                    << "A" << false << 1 << "Já existe";
    QTest::newRow("duplicate name, other case") << 0 << "joao"
                                                << "A" << false << 1 << "Já existe";
    QTest::newRow("duplicate name, blanks") << 0 << " JOAO "
                                            << "A" << false << 1 << "Já existe";
    QTest::newRow("rename onto another") << 1 << "JOAO"
                                         << "ADMIN" << false << 1 << "Já existe";
    QTest::newRow("deactivate the administrator") << 1 << "ADMIN"
                                                  << "ADMIN" << true << 1 << "desativado";
    QTest::newRow("administrator edited by another")
        << 1 << "ADMIN"
        << "X" << false << 2 << "somente o administrador";
    QTest::newRow("edit of a missing user") << 99 << "FULANO"
                                            << "A" << false << 1 << "não encontrado";
}

void TestUsers::saveRefusals()
{
    QFETCH(int, numero);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, off);
    QFETCH(int, byUser);
    QFETCH(QString, expected);
    Fixture f;
    f.add("JOAO", "A");
    auto logBefore = f.log().rows.size();
    std::string r =
        f.ts.grava(FlagUsuarios, userRow(numero, name.toStdString(), password.toStdString(), off),
                   nullptr, byUser);
    // The refusal must contain the expected fragment. After it, only ADMIN and JOAO exist, no log
    // row was added, and the administrator can still log in.
    QVERIFY2(QString::fromStdString(r).contains(expected), r.c_str());
    QCOMPARE(f.db->scalar("select count(*) from T01_USUARI").toInt(), 2);
    QCOMPARE(f.log().rows.size(), logBefore);
    QCOMPARE(f.login("ADMIN", "ADMIN"), std::string("1"));
    // 20 characters are fine.
    QVERIFY(isPositiveNumber(
        f.ts.grava(FlagUsuarios, userRow(0, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"))));
}

void TestUsers::deleteRules()
{
    Fixture f;
    long long unused = f.add("TEMP", "A");
    long long worker = f.add("ATIVO", "A");
    f.ts.grava(FlagPermissoes, rightsRows(unused, {{"Por Data", true}}));

    // User 1, the administrator, is always refused deletion.
    std::string r = f.ts.exclui(FlagUsuarios, 1);
    QVERIFY2(r.find("não pode ser excluído") != std::string::npos, r.c_str());

    // ATIVO saves something: the log keeps his number, so he can no longer be deleted.
    f.ts.grava(FlagUsuarios, userRow(0, "OUTRO", "B"), nullptr, worker);
    r = f.ts.exclui(FlagUsuarios, worker);
    QVERIFY2(r.find("Desative") != std::string::npos, r.c_str());

    // Deleting an unknown number must not answer OK.
    QVERIFY(f.ts.exclui(FlagUsuarios, 404) != "OK");

    QCOMPARE(f.ts.exclui(FlagUsuarios, unused), std::string("OK"));
    QCOMPARE(f.db->scalar("select count(*) from T01_USUARI where T01_NumUsuario = ?",
                          {std::int64_t(unused)})
                 .toInt(),
             0);
    // Deleting TEMP also removes his T02_PERMIS row saved above.
    QCOMPARE(f.db->scalar("select count(*) from T02_PERMIS where T02_NumUsuario = ?",
                          {std::int64_t(unused)})
                 .toInt(),
             0);
    QVERIFY(!isPositiveNumber(f.login("TEMP", "A")));
}

void TestUsers::logRows()
{
    Fixture f;
    long long n = f.add("RITA", "A");
    f.ts.grava(FlagUsuarios, userRow(n, "RITA", "B"));
    QCOMPARE(f.ts.exclui(FlagUsuarios, n), std::string("OK"));
    Dataset log = f.log();
    // The add, edit and delete give exactly three rows. Each one is made by the default saver,
    // user 1, and keyed by RITA's number.
    QCOMPARE(log.rows.size(), std::size_t(3));
    const char *expected[] = {"Inclusão do usuário RITA", "Alteração do usuário RITA",
                              "Exclusão do usuário RITA"};
    for (std::size_t r = 0; r < 3; ++r) {
        QCOMPARE(log.value(r, "T98_Descricao").toString(), std::string(expected[r]));
        QCOMPARE(log.value(r, "T98_Tabela").toString(), std::string("Usuário"));
        QCOMPARE(log.value(r, "T98_Chave").toInt(), n);
        QCOMPARE(log.value(r, "T98_NumUsuario").toInt(), 1);
        auto when = log.value(r, "T98_Data").toDateTime();
        QVERIFY(when.has_value());
        // The date may be today or yesterday, so a run across midnight still passes.
        QVERIFY(when->date >= Date::today().addDays(-1) && when->date <= Date::today());
    }
}

void TestUsers::rights()
{
    Fixture f;
    long long n = f.add("LIA", "A");
    // Every option arrives; only the marked ones are kept, a caption marked twice once.
    QCOMPARE(f.ts.grava(FlagPermissoes, rightsRows(n, {{"Por Data", true},
                                                       {"Inclusão de Grupos", false},
                                                       {"Relação dos Grupos", true},
                                                       {"Por Data", true}})),
             std::to_string(n));
    Dataset ds = f.ts.rows(FlagPermissoes, std::to_string(n), false);
    QVERIFY(ds.hasField("T02_Acao"));
    QCOMPARE(ds.rows.size(), std::size_t(2));
    QCOMPARE(ds.value(0, "T02_Acao").toString(), std::string("Por Data"));
    QCOMPARE(ds.value(1, "T02_Acao").toString(), std::string("Relação dos Grupos"));
    // Saving again replaces, and nothing marked clears them.
    f.ts.grava(FlagPermissoes, rightsRows(n, {{"Por Data", false}, {"Relação dos Grupos", true}}));
    QCOMPARE(f.ts.rows(FlagPermissoes, std::to_string(n)).rows.size(), std::size_t(1));
    f.ts.grava(FlagPermissoes, rightsRows(n, {{"Por Data", false}}));
    QCOMPARE(f.ts.rows(FlagPermissoes, std::to_string(n)).rows.size(), std::size_t(0));
    // Other users' rows are not touched; the administrator has none.
    QCOMPARE(f.ts.rows(FlagPermissoes, "1").rows.size(), std::size_t(0));
    // Saving the administrator with nothing marked is accepted and logged. Marking anything for
    // him is refused.
    QCOMPARE(f.ts.grava(FlagPermissoes, rightsRows(1, {{"Por Data", false}})), std::string("1"));
    Dataset log = f.log();
    QCOMPARE(log.value(log.rows.size() - 1, "T98_Descricao").toString(),
             std::string("Alteração das permissões de acesso do usuário ADMIN"));
}

void TestUsers::rightsRefusals()
{
    Fixture f;
    long long n = f.add("LIA", "A");
    f.ts.grava(FlagPermissoes, rightsRows(n, {{"Por Data", true}}));
    // The extra row belongs to user 1, so this one save touches two users.
    Dataset mixed = rightsRows(n, {{"Por Grupo", true}});
    mixed.rows.push_back({true, "x", "Por Material", std::int64_t(1)});
    const std::vector<std::pair<std::string, Dataset>> cases{
        {"administrador", rightsRows(1, {{"Por Data", true}})},
        {"mais de um", mixed},
        {"não encontrado", rightsRows(55, {{"Por Data", true}})},
        {"Nenhuma", rightsRows(n, {})},
    };
    for (auto &[expected, ds] : cases) {
        std::string r = f.ts.grava(FlagPermissoes, ds);
        QVERIFY2(r.find(expected) != std::string::npos, r.c_str());
    }
    // None of the refused saves changed LIA's single right.
    QCOMPARE(f.ts.rows(FlagPermissoes, std::to_string(n)).rows.size(), std::size_t(1));
    // A filter that is not a number gets a non-empty Resposta.
    QVERIFY(!f.ts.consulta(FlagPermissoes, "abc")["Resposta"].toString().empty());
}

KTEST_GUILESS_MAIN(TestUsers)
#include "tst_users.moc"
