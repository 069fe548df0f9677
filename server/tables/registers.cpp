// Groups (6), cost centres (7), suppliers (8) and employees (22): one family described as
// data; plus the helpers the materials share.
#include "server/tables/registers.h"
#include "protocol/tablecodes.h"
#include "server/tables/columnlimits.h"
#include "server/tables/families.h"

namespace srv {

namespace reg {

ColumnDef keyColumn(const std::string &name)
{
    return {name, "INTEGER", "", true, true};
}
ColumnDef textColumn(const std::string &name, int size)
{
    return {name, "VARCHAR(" + std::to_string(size) + ")", "''", true, false};
}
ColumnDef boolColumn(const std::string &name)
{
    return {name, "BOOLEAN", "0", true, false};
}
ColumnDef intColumn(const std::string &name)
{
    return {name, "INTEGER", "0", true, false};
}
ColumnDef doubleColumn(const std::string &name)
{
    return {name, "DOUBLE", "0", true, false};
}
ColumnDef stampColumn(const std::string &name)
{
    return {name, "TIMESTAMP", "", false, false};
}
ColumnDef blobColumn(const std::string &name)
{
    return {name, "BLOB", "", false, false};
}

// Each '%', '_' and backslash gets a backslash in front, then one '%' is appended. For example,
// "50%_a" becomes "50\%\_a%", which matches only texts that begin with the literal "50%_a".
// Callers must add escape '\' to the LIKE for this to work.
std::string likePrefix(const std::string &prefix)
{
    std::string out;
    for (char c : prefix) {
        if (c == '%' || c == '_' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '%';
}

bool columnExists(Connection &db, const std::string &table, const std::string &column)
{
    return db.scalar("select count(*) from pragma_table_info(?) where name = ?", {table, column})
               .toInt() > 0;
}

// The checks run in the given order, and the first one with a matching row throws its own message,
// so later checks are not run. A check whose table or key column is absent is passed over.
void refuseIfReferenced(Connection &db, const std::vector<RefCheck> &checks, long long key)
{
    for (const auto &c : checks) {
        if (!columnExists(db, c.table, c.column))
            continue;
        std::string sql = "select count(*) from " + c.table + " where " + c.column + " = ?";
        // The live filter is added only when that table really has the mark column. Otherwise
        // soft-deleted referencing rows are counted as well.
        if (!c.liveColumn.empty() && columnExists(db, c.table, c.liveColumn))
            sql += " and " + c.liveColumn + " is null";
        if (db.scalar(sql, {std::int64_t(key)}).toInt() > 0)
            throw Refusal(c.message);
    }
}

// The value is converted by the declared type string. A type that begins with VARCHAR becomes
// text. BOOLEAN becomes bool and DOUBLE becomes double. INTEGER goes through wholeValue, with the
// field label used for its refusal. A BLOB given as text becomes a proto::Blob. TIMESTAMP and
// anything else pass through unchanged. checkColumnValue then sees the converted value, not the
// raw one.
proto::Value normalised(const ColumnDef &col, const proto::Value &v)
{
    const std::string &t = col.declType;
    proto::Value out = v;
    if (t.rfind("VARCHAR", 0) == 0)
        out = v.toString();
    else if (t == "BOOLEAN")
        out = v.toBool();
    else if (t == "INTEGER")
        out = wholeValue(v, fieldLabel(col.name));
    else if (t == "DOUBLE")
        out = v.toDouble();
    else if (t == "BLOB" && v.is<std::string>())
        out = proto::Blob{v.get<std::string>()};
    checkColumnValue(col, out);
    return out;
}

bool liveRowExists(Connection &db, const std::string &table, const std::string &key,
                   const std::string &softDelete, long long value)
{
    std::string sql = "select count(*) from " + table + " where " + key + " = ?";
    if (!softDelete.empty())
        sql += " and " + softDelete + " is null";
    return db.scalar(sql, {std::int64_t(value)}).toInt() > 0;
}

// Called after a save and before a delete to fetch the name for the change-log text.
std::string textOf(Connection &db, const std::string &table, const std::string &column,
                   const std::string &key, long long value)
{
    return db
        .scalar("select " + column + " from " + table + " where " + key + " = ?",
                {std::int64_t(value)})
        .toString();
}

// A dataset with zero rows is refused just like one with two or more. Once there is exactly one
// row, its index is always 0.
std::size_t singleRow(const proto::Dataset &ds)
{
    if (ds.rows.size() != 1)
        throw Refusal("A gravação deve conter exatamente um registro.");
    return 0;
}

// The key decides the path. Zero means insert under the next free number. Any other value must
// name a live row, which is then updated in place. The returned Saved tells the caller which path
// was taken, so the log text can say so.
Saved saveRow(Connection &db, const SaveDef &alvo, const proto::Dataset &ds, std::size_t row)
{
    Saved s;
    // An empty key edit may arrive as blank text: that is a new record too.
    s.key = wholeValue(ds.value(row, alvo.key), alvo.key);
    // A negative key is not treated as new. It takes the update path, where liveRowExists finds no
    // row and the notFound refusal is thrown.
    if (s.key == 0) {
        s.inserted = true;
        // The new key is the current maximum plus one. For example, stored keys 1, 2 and 5 give 6,
        // and an empty table gives coalesce(null, 0) + 1 = 1. A hard-deleted top key can therefore
        // be handed out again.
        s.key =
            db.scalar("select coalesce(max(" + alvo.key + "), 0) + 1 from " + alvo.table).toInt();
        std::string cols = alvo.key, marks = "?";
        Binds binds{std::int64_t(s.key)};
        // An insert binds every owned column, not only those the dataset carries. The soft-delete
        // column is not listed, so a new row starts with it unset.
        for (const auto &c : alvo.owned) {
            cols += ", " + c.name;
            marks += ", ?";
            binds.emplace_back(normalised(c, ds.value(row, c.name)));
        }
        db.exec("insert into " + alvo.table + " (" + cols + ") values (" + marks + ")", binds);
        return s;
    }
    // A row whose soft-delete mark is set counts as gone, so editing it is refused even though it
    // is still stored.
    if (!liveRowExists(db, alvo.table, alvo.key, alvo.softDelete, s.key))
        throw Refusal(alvo.notFound);
    std::string sets;
    Binds binds;
    // Owned columns missing from the dataset are skipped, so their stored values survive a partial
    // edit.
    for (const auto &c : alvo.owned) {
        if (!ds.hasField(c.name))
            continue;
        sets += (sets.empty() ? "" : ", ") + c.name + " = ?";
        binds.emplace_back(normalised(c, ds.value(row, c.name)));
    }
    // When the dataset carries none of the owned columns, no statement runs. The caller still
    // receives the key, with inserted left false.
    if (!sets.empty()) {
        // The key is bound last to match the trailing "where key = ?" placeholder.
        binds.emplace_back(std::int64_t(s.key));
        db.exec("update " + alvo.table + " set " + sets + " where " + alvo.key + " = ?", binds);
    }
    return s;
}

} // namespace reg

namespace {

using namespace reg;

// What distinguishes one simple register from another.
struct RegisterDef {
    // When a query does not ask for desativados rows, consulta keeps only rows whose flagColumn is
    // 0.
    std::string table, key, name, flagColumn;
    // This is the VARCHAR size of the name column. Only suppliers override it, with 40.
    int nameSize = 30;
    std::vector<ColumnDef> extra; // columns besides key, name and flag (suppliers)
    std::string softDelete;       // "" when deleted for good
    std::string label;            // change-log label
    std::string noun;             // "do grupo": completes the log descriptions
    std::string notFound;
    // exclui runs these checks, in this order, before anything is removed.
    std::vector<RefCheck> refs;
    std::string blankName; // refusal for a name left blank

    // The order is name, flag, then the extras. That order shapes both the table's column order
    // and consulta's select list. The key is left out because saveRow assigns it, and the
    // soft-delete mark is left out because only exclui sets it.
    std::vector<ColumnDef> owned() const
    {
        std::vector<ColumnDef> cols{textColumn(name, nameSize), boolColumn(flagColumn)};
        cols.insert(cols.end(), extra.begin(), extra.end());
        return cols;
    }
};

// The soft-delete mark is empty, so deleting a group removes its row for good. A material row
// whose T04_Exclusao is null blocks the delete.
const RegisterDef &groups()
{
    static const RegisterDef d{"T06_GRUPOS",
                               "T06_NumGrupo",
                               "T06_Grupo",
                               "T06_Desativado",
                               30,
                               {},
                               "",
                               "Grupo",
                               "do grupo",
                               "Grupo não encontrado: pode ter sido excluído.",
                               {{"T04_MATERI", "T04_NumGrupo", "T04_Exclusao",
                                 "Este grupo não pode ser excluído: há materiais que o utilizam."}},
                               "É necessário informar o nome do grupo."};
    return d;
}

const RegisterDef &costCentres()
{
    static const RegisterDef d{
        "T07_CENCUS",
        "T07_NumCC",
        "T07_CentroCusto",
        "T07_Desativado",
        30,
        {},
        "",
        "Centro de Custo",
        "do centro de custo",
        "Centro de custo não encontrado: pode ter sido excluído.",
        {{"T16_SAIDA1", "T16_NumCC", "T16_Exclusao",
          "Este centro de custo não pode ser excluído: há saídas que o utilizam."}},
        "É necessário informar o nome do centro de custo."};
    return d;
}

// This is the only register with extra columns and with a soft-delete mark. Its table therefore
// gains a T08_Exclusao stamp column, and exclui stamps that column instead of deleting. A live
// order or entry blocks the delete.
const RegisterDef &suppliers()
{
    static const RegisterDef d{
        "T08_FORNEC",
        "T08_NumFornec",
        "T08_Fornecedor",
        "T08_Desativado",
        40,
        {textColumn("T08_RazaoSocial", 60), textColumn("T08_Contato", 40),
         textColumn("T08_CNPJ", 20), textColumn("T08_Inscricao", 20), textColumn("T08_Email", 40),
         textColumn("T08_Site", 40), textColumn("T08_Telefone1", 20),
         textColumn("T08_Telefone2", 20), textColumn("T08_Endereco", 40),
         textColumn("T08_Bairro", 30), textColumn("T08_Cidade", 30), textColumn("T08_Estado", 2),
         textColumn("T08_CEP", 10), textColumn("T08_PontoRefer", 40), textColumn("T08_Obs1", 60),
         textColumn("T08_Obs2", 60)},
        "T08_Exclusao",
        "Fornecedor",
        "do fornecedor",
        "Fornecedor não encontrado: pode ter sido excluído.",
        {{"T10_PEDID1", "T10_NumFornec", "T10_Exclusao",
          "Este fornecedor não pode ser excluído: há pedidos que o utilizam."},
         {"T12_ENTRA1", "T12_NumFornec", "T12_Exclusao",
          "Este fornecedor não pode ser excluído: há entradas que o utilizam."}},
        "É necessário informar o nome do fornecedor."};
    return d;
}

// The three reference checks run in this order. The first one that finds a live row decides the
// refusal message.
const RegisterDef &employees()
{
    static const RegisterDef d{
        "T22_FUNCIO",
        "T22_NumFunc",
        "T22_Funcionario",
        "T22_Desativado",
        30,
        {},
        "",
        "Funcionário",
        "do funcionário",
        "Funcionário não encontrado: pode ter sido excluído.",
        {{"T14_REQUI1", "T14_NumFunc", "T14_Exclusao",
          "Este funcionário não pode ser excluído: há requisições que o utilizam."},
         {"T16_SAIDA1", "T16_NumFunc", "T16_Exclusao",
          "Este funcionário não pode ser excluído: há saídas que o utilizam."},
         {"T20_EMPRE1", "T20_NumFunc", "T20_Exclusao",
          "Este funcionário não pode ser excluído: há empréstimos que o utilizam."}},
        "É necessário informar o nome do funcionário."};
    return d;
}

// Columns come out in this order: key first, then the owned columns, then the soft-delete stamp
// when the register has one.
TableDef tableOf(const RegisterDef &d, std::vector<IndexDef> indexes)
{
    TableDef t{d.table, {keyColumn(d.key)}, std::move(indexes), ""};
    for (const auto &c : d.owned())
        t.columns.push_back(c);
    if (!d.softDelete.empty())
        t.columns.push_back(stampColumn(d.softDelete));
    return t;
}

// "where 1 = 1" lets every later condition start with " and ". For example, filtro "12" becomes
// name like '12%' escape '\' or key = 12, so row 12 is found even if its name does not start with
// those digits.
proto::Dataset consulta(const RegisterDef &d, Session &s, const QueryArgs &a)
{
    std::string sql = "select " + d.key;
    for (const auto &c : d.owned())
        sql += ", " + c.name;
    sql += " from " + d.table + " where 1 = 1";
    Binds binds;
    if (!d.softDelete.empty())
        sql += " and " + d.softDelete + " is null";
    if (!a.desativados)
        sql += " and " + d.flagColumn + " = 0";
    if (!a.filtro.empty()) {
        sql += " and (" + d.name + " like ? escape '\\'";
        binds.emplace_back(likePrefix(a.filtro));
        // A number also finds its own row, so a single row can be re-read by its key.
        if (auto k = digitsKey(a.filtro)) {
            sql += " or " + d.key + " = ?";
            binds.emplace_back(std::int64_t(*k));
        }
        sql += ")";
    }
    // The key breaks ties, so rows with the same name come back in a stable order.
    sql += " order by " + d.name + ", " + d.key;
    return s.db.query(sql, binds);
}

std::string grava(const RegisterDef &d, Session &s, const SaveArgs &a)
{
    // The save and its log entry both work on this one row. The returned key, as text, is the
    // answer to the client.
    auto row = singleRow(a.tabela);
    SaveDef alvo{d.table, d.key, d.owned(), d.softDelete, d.notFound};
    auto saved = saveRow(s.db, alvo, a.tabela, row);
    // Checked on the row as stored (an edit may leave the name out): a refusal rolls the
    // whole save back.
    std::string name = textOf(s.db, d.table, d.name, d.key, saved.key);
    if (trimmedWhitespace(name).empty())
        throw Refusal(d.blankName);
    // The log text is built from the stored name, for example "Inclusão do grupo Ferragens" or
    // "Alteração do grupo Ferragens".
    s.log(a.usuario, d.label, saved.key,
          (saved.inserted ? "Inclusão " : "Alteração ") + d.noun + " " + name);
    return std::to_string(saved.key);
}

// The order matters. A row that is missing or already soft-deleted is refused first. References
// are checked next. The name is then read while the row can still be found, and only then is the
// row deleted or stamped with the current time.
void exclui(const RegisterDef &d, Session &s, const DeleteArgs &a)
{
    if (!liveRowExists(s.db, d.table, d.key, d.softDelete, a.numero))
        throw Refusal(d.notFound);
    refuseIfReferenced(s.db, d.refs, a.numero);
    std::string name = textOf(s.db, d.table, d.name, d.key, a.numero);
    if (d.softDelete.empty())
        s.db.exec("delete from " + d.table + " where " + d.key + " = ?", {std::int64_t(a.numero)});
    else
        s.db.exec("update " + d.table + " set " + d.softDelete + " = ? where " + d.key + " = ?",
                  {proto::DateTime::now(), std::int64_t(a.numero)});
    s.log(a.numUsuario, d.label, a.numero, "Exclusão " + d.noun + " " + name);
}

// The definition getter is a template argument. Each lambda can therefore reach its register
// without capturing anything, and each register gets its own instantiation.
template <const RegisterDef &(*Def)()> CodeHandlers handlers(int flag)
{
    return {flag, [](Session &s, const QueryArgs &a) { return consulta(Def(), s, a); },
            [](Session &s, const SaveArgs &a) { return grava(Def(), s, a); },
            [](Session &s, const DeleteArgs &a) { exclui(Def(), s, a); }};
}

} // namespace

// Each register is indexed on its name column, which consulta orders by. Suppliers are also
// indexed on CNPJ.
std::vector<TableDef> schemaRegisters()
{
    return {tableOf(groups(), {{"IX_T06_Grupo", "T06_Grupo"}}),
            tableOf(costCentres(), {{"IX_T07_CentroCusto", "T07_CentroCusto"}}),
            tableOf(suppliers(),
                    {{"IX_T08_Fornecedor", "T08_Fornecedor"}, {"IX_T08_CNPJ", "T08_CNPJ"}}),
            tableOf(employees(), {{"IX_T22_Funcionario", "T22_Funcionario"}})};
}

// Assigning through operator[] replaces any handlers already stored under these codes.
void registerRegisters(std::map<int, CodeHandlers> &t)
{
    t[proto::FlagGrupos] = handlers<groups>(proto::FlagGrupos);
    t[proto::FlagCentrosCusto] = handlers<costCentres>(proto::FlagCentrosCusto);
    t[proto::FlagFornecedores] = handlers<suppliers>(proto::FlagFornecedores);
    t[proto::FlagFuncionarios] = handlers<employees>(proto::FlagFuncionarios);
}

} // namespace srv
