// Materials (4), one material by number or bar code (5) and the materials' photos (9).
#include "protocol/tablecodes.h"
#include "server/tables/families.h"
#include "server/tables/registers.h"
#include "server/tables/stock.h"
#include <algorithm>

namespace srv {

namespace {

using namespace reg;

// Shared by the save (through SaveDef) and the deletion, both refusing a number that is unknown or
// already stamped as deleted.
const char *const kNotFound = "Material não encontrado: pode ter sido excluído.";

// The columns a material save writes. Balances and costs are not among them: they follow the
// movement documents and are recomputed from them.
const std::vector<ColumnDef> &ownedColumns()
{
    // Static, so the returned reference stays valid; schemaMaterials creates these columns and
    // gravaMaterial hands only these to saveRow, so a column added here is both created and
    // written by a save.
    static const std::vector<ColumnDef> cols{
        textColumn("T04_Material", 60), boolColumn("T04_Desativado"),
        intColumn("T04_NumGrupo"),      doubleColumn("T04_EstqMinimo"),
        doubleColumn("T04_EstqIdeal"),  doubleColumn("T04_Peso"),
        textColumn("T04_Unidade", 5),   textColumn("T04_CodBarra", 20),
        textColumn("T04_NCM", 20),      textColumn("T04_Obs1", 60),
        textColumn("T04_Obs2", 60),     textColumn("T04_Local", 20)};
    return cols;
}

// Kept by the stock computation only.
const std::vector<ColumnDef> &stockColumns()
{
    // Added to the table after the owned columns but never passed to saveRow.
    static const std::vector<ColumnDef> cols{
        doubleColumn("T04_UltCusto"), doubleColumn("T04_Saldo"),   doubleColumn("T04_Entradas"),
        doubleColumn("T04_Saidas"),   doubleColumn("T04_Emprest"), doubleColumn("T04_CustoMedio")};
    return cols;
}

// Documents whose items name a material.
const std::vector<RefCheck> &materialRefs()
{
    // Passed to refuseIfReferenced, which excluiMaterial calls before stamping the material; each
    // entry gives an item table, its material column, its deletion stamp and the refusal text.
    static const std::vector<RefCheck> refs{
        {"T11_PEDID2", "T11_NumMaterial", "T11_Exclusao",
         "Este material não pode ser excluído: há pedidos que o utilizam."},
        {"T13_ENTRA2", "T13_NumMaterial", "T13_Exclusao",
         "Este material não pode ser excluído: há entradas que o utilizam."},
        {"T15_REQUI2", "T15_NumMaterial", "T15_Exclusao",
         "Este material não pode ser excluído: há requisições que o utilizam."},
        {"T17_SAIDA2", "T17_NumMaterial", "T17_Exclusao",
         "Este material não pode ser excluído: há saídas que o utilizam."},
        {"T19_PERDA2", "T19_NumMaterial", "T19_Exclusao",
         "Este material não pode ser excluído: há perdas que o utilizam."},
        {"T21_EMPRE2", "T21_NumMaterial", "T21_Exclusao",
         "Este material não pode ser excluído: há empréstimos que o utilizam."}};
    return refs;
}

// The browse's columns; the row refresh copies them by position, so the order is fixed.
const char *const kBrowseColumns =
    "select T04_NumMaterial, T04_Material, T04_Desativado, T04_NumGrupo, T04_EstqMinimo, "
    "T04_EstqIdeal, T04_Peso, T04_Unidade, T04_CodBarra, T04_NCM, T04_Obs1, T04_Obs2, "
    "T04_Local, T04_UltCusto, T04_Saldo, T06_Grupo "
    "from T04_MATERI left join T06_GRUPOS on T06_NumGrupo = T04_NumGrupo "
    "where T04_Exclusao is null";

// The filter is matched three ways: a name prefix through likePrefix, an exact bar code after
// trimming and, when digitsKey reads a number from it, the material number. For example, "123"
// also finds material 123 if digitsKey yields 123.
proto::Dataset consultaMateriais(Session &s, const QueryArgs &a)
{
    std::string sql = kBrowseColumns;
    Binds binds;
    // Deactivated materials are left out unless the request asks for them.
    if (!a.desativados)
        sql += " and T04_Desativado = 0";
    if (!a.filtro.empty()) {
        // The parentheses keep the alternatives from escaping the deletion and deactivation
        // conditions already in the where clause.
        sql += " and (T04_Material like ? escape '\\' or T04_CodBarra = ?";
        binds.emplace_back(likePrefix(a.filtro));
        binds.emplace_back(trimmedWhitespace(a.filtro));
        if (auto k = digitsKey(a.filtro)) {
            sql += " or T04_NumMaterial = ?";
            binds.emplace_back(std::int64_t(*k));
        }
        sql += ")";
    }
    // The number breaks ties between equal names, so the order is stable.
    sql += " order by T04_Material, T04_NumMaterial";
    return s.db.query(sql, binds);
}

// The material strip: the one active, live material whose number or bar code is the filter.
// A number wins over another material's equal bar code, then the lowest number. One statement
// with the average cost computed in place of the stored one; the row is chosen here: ordering
// in SQL would build a temporary table for every look-up of the strip.
proto::Dataset consultaMaterialCodigo(Session &s, const QueryArgs &a)
{
    // Built once, on the first call; custoMedioColumn supplies the average cost for each row in
    // place of the stored column.
    static const std::string sql =
        "select T04_Material, T04_NumMaterial, T04_Local, T04_Saldo, T04_EstqMinimo, " +
        custoMedioColumn("T04_NumMaterial") +
        " as T04_CustoMedio, T04_UltCusto from T04_MATERI "
        "where T04_Exclusao is null and T04_Desativado = 0 "
        "and (T04_NumMaterial = ? or T04_CodBarra = ?)";
    std::string code = trimmedWhitespace(a.filtro);
    auto key = digitsKey(code);
    // A filter digitsKey cannot read binds null for the number, and an empty code binds null for
    // the bar code; a comparison with null is never true, so that alternative matches nothing.
    auto ds = s.db.query(sql, {key ? proto::Value(std::int64_t(*key)) : proto::Value(),
                               code.empty() ? proto::Value() : proto::Value(code)});
    // Only more than one row needs a choice: a number and another material's bar code can both
    // equal the filter.
    if (ds.rows.size() > 1) {
        const int number = ds.fieldIndex("T04_NumMaterial");
        // False sorts before true, so a number match ranks first, then the lowest number. For
        // example, with filter "15", material 15 ranks (false, 15) and material 8 whose bar code
        // is "15" ranks (true, 8); material 15 is kept.
        auto rank = [&](const std::vector<proto::Value> &row) {
            const long long n = row[number].toInt();
            return std::pair(!(key && n == std::int64_t(*key)), n);
        };
        auto best =
            std::min_element(ds.rows.begin(), ds.rows.end(),
                             [&](const auto &x, const auto &y) { return rank(x) < rank(y); });
        // The chosen row is moved out before the others are cleared.
        std::vector<proto::Value> row = std::move(*best);
        ds.rows.clear();
        ds.rows.push_back(std::move(row));
    }
    return ds;
}

proto::Dataset consultaFotos(Session &s, const QueryArgs &a)
{
    // A filter that digitsKey cannot read binds null and so returns no rows.
    auto key = digitsKey(a.filtro);
    return s.db.query("select T05_NumMaterial, T05_Foto1 from T05_FOTOS "
                      "where T05_NumMaterial = ?",
                      {key ? proto::Value(std::int64_t(*key)) : proto::Value()});
}

// An edit that does not carry the group keeps the stored group unchecked. A new material, or an
// edit that does carry a group, must name a group other than 0 that exists.
void checkGroup(Connection &db, const proto::Dataset &ds, std::size_t row, bool inserting)
{
    if (!inserting && !ds.hasField("T04_NumGrupo"))
        return;
    long long grupo = ds.value(row, "T04_NumGrupo").toInt();
    if (grupo == 0)
        throw Refusal("O grupo precisa ser informado.");
    if (!liveRowExists(db, "T06_GRUPOS", "T06_NumGrupo", "", grupo))
        throw Refusal("O grupo informado não existe: pode ter sido excluído.");
}

// A material keeps at most one picture: the photo table sent replaces what was stored.
void replacePhotos(Connection &db, long long material, const proto::Dataset &fotos)
{
    // Without a T05_Foto1 column every row is skipped, so the stored photo is deleted below.
    int col = fotos.fieldIndex("T05_Foto1");
    std::vector<proto::Value> pictures;
    for (const auto &row : fotos.rows) {
        if (col < 0 || row[col].isNull())
            continue;
        // An empty blob counts as no picture, so sending one clears the photo.
        auto pic = normalised(blobColumn("T05_Foto1"), row[col]);
        if (pic.is<proto::Blob>() && pic.get<proto::Blob>().bytes.empty())
            continue;
        pictures.push_back(pic);
    }
    // Refused before the delete, so the stored picture is not touched.
    if (pictures.size() > 1)
        throw Refusal("Um material pode ter apenas uma foto.");
    // Delete then insert: a table with no picture clears the material's photo.
    db.exec("delete from T05_FOTOS where T05_NumMaterial = ?", {std::int64_t(material)});
    for (const auto &pic : pictures)
        db.exec("insert into T05_FOTOS (T05_NumMaterial, T05_Foto1) values (?, ?)",
                {std::int64_t(material), pic});
}

std::string gravaMaterial(Session &s, const SaveArgs &a)
{
    auto row = singleRow(a.tabela);
    SaveDef alvo{"T04_MATERI", "T04_NumMaterial", ownedColumns(), "T04_Exclusao", kNotFound};
    // The returned key and inserted flag drive the group check, the photos and the log line.
    auto saved = saveRow(s.db, alvo, a.tabela, row);
    // Checked after the row is written: the whole save rolls back on a refusal.
    checkGroup(s.db, a.tabela, row, saved.inserted);
    // Without a second table the photos are left as stored; an empty one clears them.
    if (a.hasTabela2)
        replacePhotos(s.db, saved.key, a.tabela2);
    // The name is read back from the table, so an edit that omits it is checked against the stored
    // name.
    std::string name = textOf(s.db, "T04_MATERI", "T04_Material", "T04_NumMaterial", saved.key);
    if (trimmedWhitespace(name).empty())
        throw Refusal("É necessário informar o nome do material.");
    s.log(a.usuario, "Material", saved.key,
          (saved.inserted ? "Inclusão do material " : "Alteração do material ") + name);
    return std::to_string(saved.key);
}

void excluiMaterial(Session &s, const DeleteArgs &a)
{
    if (!liveRowExists(s.db, "T04_MATERI", "T04_NumMaterial", "T04_Exclusao", a.numero))
        throw Refusal(kNotFound);
    // Refused before the stamp, while live items on any document kind still name the material.
    refuseIfReferenced(s.db, materialRefs(), a.numero);
    std::string name = textOf(s.db, "T04_MATERI", "T04_Material", "T04_NumMaterial", a.numero);
    // Deletion only stamps the row, so the number and name stay for the documents that name it.
    s.db.exec("update T04_MATERI set T04_Exclusao = ? where T04_NumMaterial = ?",
              {proto::DateTime::now(), std::int64_t(a.numero)});
    s.log(a.numUsuario, "Material", a.numero, "Exclusão do material " + name);
}

} // namespace

// Columns go key first, then owned, stock and the deletion stamp; the indexes cover bar code,
// name, group and location.
std::vector<TableDef> schemaMaterials()
{
    TableDef materials{"T04_MATERI",
                       {keyColumn("T04_NumMaterial")},
                       {{"IX_T04_CodBarra", "T04_CodBarra"},
                        {"IX_T04_Material", "T04_Material"},
                        {"IX_T04_NumGrupo", "T04_NumGrupo"},
                        {"IX_T04_Local", "T04_Local"}},
                       ""};
    for (const auto &c : ownedColumns())
        materials.columns.push_back(c);
    for (const auto &c : stockColumns())
        materials.columns.push_back(c);
    materials.columns.push_back(stampColumn("T04_Exclusao"));
    // Keyed by material: one photo row per material at most.
    TableDef fotos{"T05_FOTOS", {keyColumn("T05_NumMaterial"), blobColumn("T05_Foto1")}, {}, ""};
    return {materials, fotos};
}

void registerMaterials(std::map<int, CodeHandlers> &t)
{
    // Code 4 gets query, save and delete; codes 5 and 9 are query only, and their other handlers
    // stay empty.
    t[proto::FlagMateriais] = {proto::FlagMateriais, consultaMateriais, gravaMaterial,
                               excluiMaterial};
    t[proto::FlagMaterialCodigo] = {proto::FlagMaterialCodigo, consultaMaterialCodigo};
    t[proto::FlagFotos] = {proto::FlagFotos, consultaFotos};
}

} // namespace srv
