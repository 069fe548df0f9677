// Groups, cost centres, suppliers and employees through the dispatcher: saves, filters,
// deactivated rows, deletions, the change log and the references that block a deletion.
#include "tests/common/referencingrow.h"
#include "tests/common/testmain.h"
#include "tests/common/testserver.h"
#include <QTest>
#include <memory>

using namespace proto;

namespace {

// One register as the dispatcher sees it. The key, name and deactivation columns are the first
// three columns the listing returns, in that order. The label is what the change log writes in
// T98_Tabela for this register.
struct Member {
    int flag;
    std::string table, key, name, flagColumn, label;
    bool soft;             // suppliers are only marked as deleted
    std::string blankName; // refusal of a blank name
};

// Looks the flag up by a linear search. Only the four registers below are known. Any other flag,
// such as FlagMateriais or FlagUsuarios, throws, so callers must build those rows by hand, as
// valuesOutsideTheirColumn does.
const Member &member(int flag)
{
    // Built once, on the first call. The references it hands out stay valid for the rest of the
    // program.
    static const std::vector<Member> all{
        {FlagGrupos, "T06_GRUPOS", "T06_NumGrupo", "T06_Grupo", "T06_Desativado", "Grupo", false,
         "É necessário informar o nome do grupo."},
        {FlagCentrosCusto, "T07_CENCUS", "T07_NumCC", "T07_CentroCusto", "T07_Desativado",
         "Centro de Custo", false, "É necessário informar o nome do centro de custo."},
        {FlagFornecedores, "T08_FORNEC", "T08_NumFornec", "T08_Fornecedor", "T08_Desativado",
         "Fornecedor", true, "É necessário informar o nome do fornecedor."},
        {FlagFuncionarios, "T22_FUNCIO", "T22_NumFunc", "T22_Funcionario", "T22_Desativado",
         "Funcionário", false, "É necessário informar o nome do funcionário."}};
    for (const auto &m : all)
        if (m.flag == flag)
            return m;
    // Reached only for a flag missing from the table above.
    throw std::logic_error("member");
}

// A one-row dataset with columns key, name and flag, in that order. A null, 0 or empty key asks
// for a new record: insertEditFilter gets numbers 1, 2 and 3 from those three.
Dataset record(const Member &m, Value key, const std::string &name, Value desativado)
{
    return oneRow({{m.key, key}, {m.name, name}, {m.flagColumn, desativado}});
}

// The column's values as strings, in row order, so a comparison checks the listing's order as well
// as its contents.
std::vector<std::string> names(const Dataset &ds, const std::string &column)
{
    std::vector<std::string> out;
    for (std::size_t r = 0; r < ds.rows.size(); ++r)
        out.push_back(ds.value(r, column).toString());
    return out;
}

} // namespace

// Each test makes its own TestServer, so numbering restarts at 1 in every test function and data
// row.
class TestRegisters : public QObject {
    Q_OBJECT

private:
    // The shared data rows for the four registers. Each row carries only the flag, and member()
    // turns it into the rest.
    void addMembers()
    {
        QTest::addColumn<int>("flag");
        QTest::newRow("grupos") << int(FlagGrupos);
        QTest::newRow("centros de custo") << int(FlagCentrosCusto);
        QTest::newRow("fornecedores") << int(FlagFornecedores);
        QTest::newRow("funcionarios") << int(FlagFuncionarios);
    }

private slots:
    void insertEditFilter_data() { addMembers(); }
    // Saves four records, then checks the listing's columns and order, the text and number
    // filters, deactivation and refused edits.
    void insertEditFilter()
    {
        QFETCH(int, flag);
        const Member &m = member(flag);
        TestServer ts;
        QCOMPARE(ts.grava(flag, record(m, Value(), "ALFA", Value())), std::string("1"));
        QCOMPARE(ts.grava(flag, record(m, 0, "ALBERTO", false)), std::string("2"));
        QCOMPARE(ts.grava(flag, record(m, Value(""), "BETA", Value())), std::string("3"));
        QCOMPARE(ts.grava(flag, record(m, Value(), "12 DE MAIO", Value())), std::string("4"));

        // The listing is sorted by name. Digits sort before letters, so "12 DE MAIO" comes first
        // and ALFA, saved with a null flag, is row 2.
        auto all = ts.rows(flag, "");
        QCOMPARE(all.fields.size() >= 3, true);
        QCOMPARE(all.fields[0].name, m.key);
        QCOMPARE(all.fields[1].name, m.name);
        QCOMPARE(all.fields[2].name, m.flagColumn);
        QCOMPARE(names(all, m.name),
                 (std::vector<std::string>{"12 DE MAIO", "ALBERTO", "ALFA", "BETA"}));
        // A new record sent with a null flag is stored as active, not as null.
        QCOMPARE(all.value(2, m.flagColumn), Value(false));

        QCOMPARE(names(ts.rows(flag, "AL"), m.name), (std::vector<std::string>{"ALBERTO", "ALFA"}));
        QCOMPARE(ts.rows(flag, "ZZ").rows.size(), std::size_t(0));
        // A "%" filter matches nothing, so the filter is not taken as a wildcard.
        QCOMPARE(ts.rows(flag, "%").rows.size(), std::size_t(0));
        // A number finds its own row (the row refresh) besides names that begin with it.
        QCOMPARE(names(ts.rows(flag, "3"), m.name), (std::vector<std::string>{"BETA"}));
        // "1" finds record 1 (ALFA) by its number and "12 DE MAIO" because the name begins with
        // it. Both come back in name order.
        QCOMPARE(names(ts.rows(flag, "1"), m.name),
                 (std::vector<std::string>{"12 DE MAIO", "ALFA"}));

        // Edit: the answer is the record's own number; deactivated rows leave the active list.
        QCOMPARE(ts.grava(flag, record(m, 1, "ALFA NOVO", true)), std::string("1"));
        // The third argument false leaves out deactivated rows. ALFA NOVO, deactivated by the edit
        // above, is missing.
        auto active = ts.rows(flag, "", false);
        QCOMPARE(names(active, m.name),
                 (std::vector<std::string>{"12 DE MAIO", "ALBERTO", "BETA"}));
        // With deactivated rows included, "1" finds "12 DE MAIO" at index 0 and the deactivated
        // "ALFA NOVO" at index 1.
        auto full = ts.rows(flag, "1", true);
        QCOMPARE(full.rows.size(), std::size_t(2));
        QCOMPARE(full.value(1, m.name), Value("ALFA NOVO"));
        QCOMPARE(full.value(1, m.flagColumn), Value(true));
        // Without deactivated rows only "12 DE MAIO" matches "1".
        QCOMPARE(ts.rows(flag, "1", false).rows.size(), std::size_t(1));

        // An edit may not blank the name either.
        QCOMPARE(ts.grava(flag, record(m, 2, "  ", false)), m.blankName);
        // The refused edit left record 2's stored name untouched.
        QCOMPARE(ts.rows(flag, "2").value(0, m.name), Value("ALBERTO"));

        // An edit of a record that does not exist is refused, not reported as saved.
        auto resp = ts.grava(flag, record(m, 99, "FANTASMA", false));
        QVERIFY(resp.find("não encontrado") != std::string::npos);
        // Still four rows: the edit of number 99 did not insert one either.
        QCOMPARE(ts.rows(flag, "").rows.size(), std::size_t(4));
    }

    void deleteAndLog_data() { addMembers(); }
    // Insert, edit and delete record 1 as user 1, then check what the table keeps and the three
    // change-log entries.
    void deleteAndLog()
    {
        QFETCH(int, flag);
        const Member &m = member(flag);
        TestServer ts;
        // The trailing 1 is the user that the log shows in T98_NumUsuario below.
        QCOMPARE(ts.grava(flag, record(m, Value(), "GAMA", Value()), nullptr, 1), std::string("1"));
        QCOMPARE(ts.grava(flag, record(m, 1, "GAMA 2", false), nullptr, 1), std::string("1"));
        QCOMPARE(ts.exclui(flag, 1, 0, 1), std::string("OK"));
        // The deleted record is gone from the full listing and from a search by its number.
        QCOMPARE(ts.rows(flag, "").rows.size(), std::size_t(0));
        QCOMPARE(ts.rows(flag, "1").rows.size(), std::size_t(0));
        // Deleting it again is refused.
        QVERIFY(ts.exclui(flag, 1) != "OK");

        // Counts stored rows directly, bypassing the dispatcher. A soft deletion keeps the row
        // (count 1); a hard one removes it (count 0).
        auto stored = ts.sql("select count(*) as n from " + m.table);
        QCOMPARE(stored.value(0, "n").toInt(), m.soft ? 1 : 0);
        if (m.soft) {
            // The number of a deleted supplier is never given again.
            QCOMPARE(ts.grava(flag, record(m, Value(), "DELTA", Value())), std::string("2"));
            // The deleted supplier's row still exists, yet an edit of it is not answered as a save
            // of record 1.
            QVERIFY(ts.grava(flag, record(m, 1, "GAMA 3", false)) != "1");
        }

        // The log entries for key 1 in the order they were written: insert, edit, deletion.
        auto log = ts.sql("select T98_NumUsuario, T98_Chave, T98_Tabela, T98_Descricao "
                          "from T98_TABLOG where T98_Chave = 1 order by T98_NumLog");
        QCOMPARE(log.rows.size(), std::size_t(3));
        const char *ops[] = {"Inclusão", "Alteração", "Exclusão"};
        // The deletion logs the name the record had at that moment, "GAMA 2", not the first name.
        const char *logged[] = {"GAMA", "GAMA 2", "GAMA 2"};
        for (std::size_t r = 0; r < 3; ++r) {
            QCOMPARE(log.value(r, "T98_Tabela").toString(), m.label);
            QCOMPARE(log.value(r, "T98_NumUsuario").toInt(), 1);
            auto d = log.value(r, "T98_Descricao").toString();
            // rfind at position 0 is a prefix test: the description must begin with the
            // operation's name.
            QVERIFY2(d.rfind(ops[r], 0) == 0, d.c_str());
            QVERIFY2(d.find(logged[r]) != std::string::npos, d.c_str());
        }
    }

    // Suppliers carry extra columns beyond the three shared ones. An edit that sends only some of
    // them must leave the others as stored.
    void supplierColumns()
    {
        TestServer ts;
        auto ds = oneRow({{"T08_NumFornec", Value()},
                          {"T08_Fornecedor", "ACME"},
                          {"T08_Desativado", Value()},
                          {"T08_RazaoSocial", "ACME LTDA"},
                          {"T08_CNPJ", "11.222.333/0001-81"},
                          {"T08_Email", "vendas@acme.com"},
                          {"T08_Estado", "SP"},
                          {"T08_Obs2", Value()}});
        QCOMPARE(ts.grava(FlagFornecedores, ds), std::string("1"));
        // An edit that does not carry a column keeps its stored value.
        QCOMPARE(ts.grava(FlagFornecedores, oneRow({{"T08_NumFornec", 1},
                                                    {"T08_Fornecedor", "ACME S/A"},
                                                    {"T08_Desativado", false},
                                                    {"T08_Telefone1", "1133334444"}})),
                 std::string("1"));
        auto row = ts.rows(FlagFornecedores, "AC");
        QCOMPARE(row.rows.size(), std::size_t(1));
        // The listing returns all sixteen extra columns, including those never sent, such as
        // T08_Contato and T08_Site.
        for (auto col :
             {"T08_RazaoSocial", "T08_Contato", "T08_CNPJ", "T08_Inscricao", "T08_Email",
              "T08_Site", "T08_Telefone1", "T08_Telefone2", "T08_Endereco", "T08_Bairro",
              "T08_Cidade", "T08_Estado", "T08_CEP", "T08_PontoRefer", "T08_Obs1", "T08_Obs2"})
            QVERIFY2(row.hasField(col), col);
        QCOMPARE(row.value(0, "T08_Fornecedor"), Value("ACME S/A"));
        QCOMPARE(row.value(0, "T08_RazaoSocial"), Value("ACME LTDA"));
        QCOMPARE(row.value(0, "T08_Email"), Value("vendas@acme.com"));
        QCOMPARE(row.value(0, "T08_Telefone1"), Value("1133334444"));
        // A column sent as null (T08_Obs2), or never sent (T08_Contato), reads back as an empty
        // text, not null.
        QCOMPARE(row.value(0, "T08_Obs2"), Value(""));
        QCOMPARE(row.value(0, "T08_Contato"), Value(""));
    }

    // Texts beyond their column and numbers out of range are refused with the field's name;
    // nothing is stored.
    void valuesOutsideTheirColumn_data()
    {
        // reason is the expected refusal; an empty reason means the save must succeed.
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("reason");
        QTest::newRow("group name") << int(FlagGrupos) << "T06_Grupo" << QVariant(QString(31, 'G'))
                                    << "O campo Grupo pode ter no máximo 30 caracteres.";
        // Characters count, not bytes: 30 accented letters fit.
        QTest::newRow("accented, fits")
            << int(FlagGrupos) << "T06_Grupo" << QVariant(QString(30, QChar(0xC9))) << "";
        QTest::newRow("company name")
            << int(FlagFornecedores) << "T08_RazaoSocial" << QVariant(QString(61, 'R'))
            << "O campo Razão social pode ter no máximo 60 caracteres.";
        QTest::newRow("state") << int(FlagFornecedores) << "T08_Estado" << QVariant("SPX")
                               << "O campo Estado pode ter no máximo 2 caracteres.";
        QTest::newRow("material name")
            << int(FlagMateriais) << "T04_Material" << QVariant(QString(61, 'M'))
            << "O campo Material pode ter no máximo 60 caracteres.";
        QTest::newRow("negative minimum")
            << int(FlagMateriais) << "T04_EstqMinimo" << QVariant(-1.0)
            << "O campo Estoque mínimo não pode ser negativo.";
        // 1e308 is far above the weight limit of 999.999.999 and must be refused, not stored.
        QTest::newRow("huge weight") << int(FlagMateriais) << "T04_Peso" << QVariant(1e308)
                                     << "O campo Peso pode ser no máximo 999.999.999.";
        // A NUL character would be stored and read back cut short, or make a second "ANA".
        const QString nul(QChar(0));
        const QString nulReason = " contém um caractere nulo, que não pode ser gravado. Apague-o "
                                  "e tente de novo.";
        QTest::newRow("group name with NUL")
            << int(FlagGrupos) << "T06_Grupo" << QVariant("A" + nul + "B")
            << "O campo Grupo" + nulReason;
        QTest::newRow("user name with NUL")
            << int(FlagUsuarios) << "T01_Usuario" << QVariant("ANA" + nul)
            << "O campo Usuário" + nulReason;
        QTest::newRow("supplier note with NUL")
            << int(FlagFornecedores) << "T08_Obs1" << QVariant(nul)
            << "O campo Observações (linha 1)" + nulReason;
        QTest::newRow("material unit with NUL")
            << int(FlagMateriais) << "T04_Unidade" << QVariant("UN" + nul)
            << "O campo Unidade" + nulReason;
        // The name each register requires, blank, only blanks or null.
        QTest::newRow("group name empty") << int(FlagGrupos) << "T06_Grupo" << QVariant("")
                                          << "É necessário informar o nome do grupo.";
        QTest::newRow("group name blanks") << int(FlagGrupos) << "T06_Grupo" << QVariant("   ")
                                           << "É necessário informar o nome do grupo.";
        QTest::newRow("group name null") << int(FlagGrupos) << "T06_Grupo" << QVariant()
                                         << "É necessário informar o nome do grupo.";
        QTest::newRow("cost centre name null")
            << int(FlagCentrosCusto) << "T07_CentroCusto" << QVariant()
            << "É necessário informar o nome do centro de custo.";
        QTest::newRow("supplier name blanks")
            << int(FlagFornecedores) << "T08_Fornecedor" << QVariant(" \t ")
            << "É necessário informar o nome do fornecedor.";
        QTest::newRow("employee name empty")
            << int(FlagFuncionarios) << "T22_Funcionario" << QVariant("")
            << "É necessário informar o nome do funcionário.";
        QTest::newRow("material name blanks")
            << int(FlagMateriais) << "T04_Material" << QVariant("  ")
            << "É necessário informar o nome do material.";
        QTest::newRow("user name null") << int(FlagUsuarios) << "T01_Usuario" << QVariant()
                                        << "É necessário informar o nome do usuário.";
    }
    // Builds a minimal valid row for the register, puts one offending value in one column, and
    // expects either the exact refusal with no row stored, or the next record number.
    void valuesOutsideTheirColumn()
    {
        QFETCH(int, flag);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, reason);
        TestServer ts;
        // Group 1 is stored first so that a material row can name T04_NumGrupo 1.
        QCOMPARE(ts.grava(FlagGrupos, oneRow({{"T06_NumGrupo", Value()}, {"T06_Grupo", "G"}})),
                 std::string("1"));
        // An invalid QVariant becomes null, a double becomes a float value, and anything else
        // becomes text.
        const Value v = !value.isValid() ? Value()
                        : value.typeId() == QMetaType::Double
                            ? Value(value.toDouble())
                            : Value(value.toString().toStdString());
        // Rows stored before the save: group 1, and the administrator among the users.
        const std::size_t before = flag == FlagGrupos || flag == FlagUsuarios ? 1 : 0;
        // Materials and users are built by hand because member() throws for their flags.
        Dataset ds =
            flag == FlagMateriais
                ? oneRow({{"T04_NumMaterial", Value()}, {"T04_Material", "M"}, {"T04_NumGrupo", 1}})
            : flag == FlagUsuarios
                ? oneRow({{"T01_NumUsuario", Value()}, {"T01_Usuario", "N"}, {"T01_Senha", "S"}})
                : oneRow({{member(flag).key, Value()}, {member(flag).name, "N"}});
        const std::string col = column.toStdString();
        // Columns the base row lacks, such as T08_Estado, are added with a type matching the
        // value. Columns it already has, such as T06_Grupo, keep their type and are only
        // overwritten.
        if (!ds.hasField(col))
            ds.addField(col, v.is<double>() ? FieldType::Float : FieldType::String);
        ds.rows[0][std::size_t(ds.fieldIndex(col))] = v;
        const std::string got = ts.grava(flag, ds);
        if (reason.isEmpty()) {
            // A successful save answers the next number. A group saved after group 1 answers "2";
            // a first supplier answers "1".
            QCOMPARE(got, std::to_string(before + 1));
            return;
        }
        QCOMPARE(QString::fromStdString(got), reason);
        // The count still equals the rows stored before, so the refused save wrote nothing.
        QCOMPARE(ts.rows(flag).rows.size(), before);
    }

    // A save must carry exactly one row. Two rows are refused, and so are none, and neither stores
    // a group.
    void manyRowsRefused()
    {
        TestServer ts;
        auto ds = record(member(FlagGrupos), Value(), "UM", Value());
        // The second row follows the same three columns as record(): key, name and flag.
        ds.rows.push_back({Value(), Value("DOIS"), Value()});
        QVERIFY(ts.grava(FlagGrupos, ds) != "1");
        ds.rows.clear();
        QVERIFY(ts.grava(FlagGrupos, ds) != "1");
        QCOMPARE(ts.rows(FlagGrupos).rows.size(), std::size_t(0));
    }

    // Registers that documents point to cannot be deleted while a live document does.
    void documentReferences_data()
    {
        // exclusao is the document table's deletion column. message is the word the refusal uses
        // to name the documents.
        QTest::addColumn<int>("flag");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("exclusao");
        QTest::addColumn<QString>("message");
        QTest::newRow("fornecedor / pedido") << int(FlagFornecedores) << "T10_PEDID1"
                                             << "T10_NumFornec"
                                             << "T10_Exclusao"
                                             << "pedidos";
        QTest::newRow("fornecedor / entrada") << int(FlagFornecedores) << "T12_ENTRA1"
                                              << "T12_NumFornec"
                                              << "T12_Exclusao"
                                              << "entradas";
        QTest::newRow("centro de custo / saida") << int(FlagCentrosCusto) << "T16_SAIDA1"
                                                 << "T16_NumCC"
                                                 << "T16_Exclusao"
                                                 << "saídas";
        QTest::newRow("funcionario / requisicao") << int(FlagFuncionarios) << "T14_REQUI1"
                                                  << "T14_NumFunc"
                                                  << "T14_Exclusao"
                                                  << "requisições";
        QTest::newRow("funcionario / emprestimo") << int(FlagFuncionarios) << "T20_EMPRE1"
                                                  << "T20_NumFunc"
                                                  << "T20_Exclusao"
                                                  << "empréstimos";
    }
    // Two records are saved and a document is made to point to record 1. Only record 1's deletion
    // is blocked, and only while the document is live.
    void documentReferences()
    {
        QFETCH(int, flag);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, exclusao);
        QFETCH(QString, message);
        const Member &m = member(flag);
        TestServer ts;
        auto conn = ts.server().database().connect();
        std::string t = table.toStdString(), c = column.toStdString(), x = exclusao.toStdString();
        QCOMPARE(ts.grava(flag, record(m, Value(), "USADO", Value())), std::string("1"));
        QCOMPARE(ts.grava(flag, record(m, Value(), "LIVRE", Value())), std::string("2"));
        insertReferencing(*conn, t, c, 1);

        // The refusal names the kind of document and says the record cannot be deleted. The record
        // stays listed.
        auto resp = ts.exclui(flag, 1);
        QVERIFY2(resp.find(message.toStdString()) != std::string::npos, resp.c_str());
        QVERIFY2(resp.find("não pode ser excluído") != std::string::npos, resp.c_str());
        QCOMPARE(ts.rows(flag, "USADO").rows.size(), std::size_t(1));
        // Record 2 has no document pointing to it, so it is deleted at once.
        QCOMPARE(ts.exclui(flag, 2), std::string("OK"));

        // Once the document is deleted the register may go.
        conn->exec("update " + t + " set " + x + " = '2026-01-02 10:00:00'");
        QCOMPARE(ts.exclui(flag, 1), std::string("OK"));
    }
};

KTEST_GUILESS_MAIN(TestRegisters)
#include "tst_registers.moc"
