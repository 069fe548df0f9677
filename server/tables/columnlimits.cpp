/*
 * Checks values before they are written and turns column names into the labels the refusal
 * messages use. fieldLabel drops the "Tnn_" prefix and looks the rest up in one table shared by
 * all tables. checkColumnValue reads the column's declared type through sql::typeFromDecl, then
 * limits the length of texts and passes floats to checkAmount. refuseNulCharacters scans a whole
 * dataset. Every check reports by throwing Refusal, so the first failing value stops the caller
 * and nothing after it is checked.
 */
#include "server/tables/columnlimits.h"
#include "server/storage/sqltypehints.h"
#include "server/textparsing.h"
#include <cmath>
#include <map>

namespace srv {

// The std::less<> comparator lets find take the string_view directly, without building a
// std::string for each lookup.
std::string fieldLabel(std::string_view column)
{
    // Column names are "Tnn_Name": the part after the prefix is shared by tables.
    static const std::map<std::string, std::string, std::less<>> labels{
        {"Acao", "Opção"},
        {"ArqFoto", "Arquivo da foto"},
        {"Bairro", "Bairro"},
        {"CEP", "CEP"},
        {"CNPJ", "CNPJ"},
        {"CentroCusto", "Centro de custo"},
        {"Cidade", "Cidade"},
        {"CodBarra", "Código de barras"},
        {"Contato", "Contato"},
        {"Email", "E-mail"},
        {"Endereco", "Endereço"},
        {"EstqIdeal", "Estoque ideal"},
        {"EstqMinimo", "Estoque mínimo"},
        {"Estado", "Estado"},
        {"Fornecedor", "Nome"},
        {"Funcionario", "Funcionário"},
        {"Grupo", "Grupo"},
        {"Inscricao", "Inscrição estadual"},
        {"Local", "Local"},
        {"Material", "Material"},
        {"NCM", "NCM"},
        {"NF", "Nota fiscal"},
        {"NumCC", "Centro de custo"},
        {"NumFornec", "Fornecedor"},
        {"NumFunc", "Funcionário"},
        {"NumGrupo", "Grupo"},
        {"NumMaterial", "Material"},
        {"NumPedido", "Pedido"},
        {"NumRequis", "Requisição"},
        {"Obs1", "Observações (linha 1)"},
        {"Obs2", "Observações (linha 2)"},
        {"Peso", "Peso"},
        {"PontoRefer", "Ponto de referência"},
        {"RazaoSocial", "Razão social"},
        {"Rodape", "Rodapé"},
        {"Senha", "Senha"},
        {"Site", "Site"},
        {"Telefone1", "Telefone 1"},
        {"Telefone2", "Telefone 2"},
        {"Unidade", "Unidade"},
        {"Usuario", "Usuário"},
    };
    // Only the first '_' splits: "T08_RazaoSocial" gives "RazaoSocial" and then "Razão social". A
    // name without '_' is looked up whole. An unknown part is returned bare, so "T21_Devolucao"
    // yields "Devolucao".
    auto sep = column.find('_');
    std::string_view bare = sep == std::string_view::npos ? column : column.substr(sep + 1);
    auto it = labels.find(bare);
    return it == labels.end() ? std::string(bare) : it->second;
}

void checkColumnValue(const ColumnDef &column, const proto::Value &stored)
{
    // A declaration typeFromDecl cannot read gets no check at all.
    auto type = sql::typeFromDecl(column.declType);
    if (!type)
        return;
    // A size of 0 means no length limit. The length is the one charCount gives, not
    // std::string::size. With VARCHAR(60), a text counted at 61 is refused and the field is named.
    if (type->type == proto::FieldType::String && type->size > 0 && stored.is<std::string>() &&
        charCount(stored.get<std::string>()) > std::size_t(type->size))
        throw Refusal("O campo " + fieldLabel(column.name) + " pode ter no máximo " +
                      std::to_string(type->size) + " caracteres.");
    // Only a value that holds a double reaches checkAmount. The reason then reads, for example, "O
    // campo Peso pode ser no máximo 999.999.999."
    if (type->type == proto::FieldType::Float && stored.is<double>())
        checkAmount(stored.get<double>(), "O campo " + fieldLabel(column.name));
}

void refuseNulCharacters(const proto::Dataset &ds)
{
    // Columns past the shorter of the row and the field list are skipped, so a row longer than the
    // field list is neither checked nor labelled there.
    for (const auto &row : ds.rows)
        for (std::size_t c = 0; c < row.size() && c < ds.fields.size(); ++c)
            if (row[c].is<std::string>() &&
                row[c].get<std::string>().find('\0') != std::string::npos)
                throw Refusal("O campo " + fieldLabel(ds.fields[c].name) +
                              " contém um caractere nulo, que não pode ser gravado. Apague-o e "
                              "tente de novo.");
}

void checkAmount(double v, const std::string &what)
{
    // isfinite comes first because NaN compares false with both > and <, and would pass both tests
    // without it. Infinity and minus infinity get the "no máximo" reason. 1e9 exceeds MaxAmount; 0
    // passes.
    if (!std::isfinite(v) || v > MaxAmount)
        throw Refusal(what + " pode ser no máximo 999.999.999.");
    if (v < 0)
        throw Refusal(what + " não pode ser negativo.");
}

} // namespace srv
