/*
 * Rebuilds, as plain std::string values, the SQL texts that the report screens send, one inline
 * function per screen or query, with no shared state and no required call order. Each function
 * concatenates fixed text, inserts the caller's values, appends an optional filter only when its
 * argument is non-empty, and always appends the ORDER BY or grouping tail last, so every filter
 * lands before it. q and quoted wrap values in single quotes. custoMedio is the average-cost
 * sub-select reused by several material lists. detail::movimentos assembles the four-branch UNION
 * for movements, and detail::grafico closes the half-year bounds of the chart queries built from
 * semestreInicio and semestreFim. Numeric keys such as group, material and user numbers are pasted
 * unquoted, so callers pass their digits as text.
 */
#pragma once
// The SQL texts of the report screens not yet composed by the client's report definitions
// (those come from reportsql_selecao.h): stored lines ended by "\r", dates as quoted
// 'yyyy-mm-dd', optional filters appended only when their control has a value (an empty
// string here means "no value").
#include <string>
#include <vector>

namespace reportsql {

// A date of the selection as the screens write it: 'yyyy-mm-dd' between single quotes.
inline std::string q(const std::string &isoDate)
{
    // No escaping or validation: "2026-03-01" becomes "'2026-03-01'", and the caller must pass the
    // date without quotes of its own.
    return "'" + isoDate + "'";
}

// Typed free text between single quotes, inner quotes doubled.
inline std::string quoted(const std::string &text)
{
    // Each character is copied and any apostrophe is emitted twice, so the literal closes only at
    // the final quote: "a'b" becomes "'a''b'", and empty text gives "''".
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// The stored average-cost sub-select (eight lines, each ended by "\r").
inline std::string custoMedio()
{
    // The average is the quantity-weighted mean of the material's non-excluded entries, Sum(total)
    // divided by Sum(quantity), rounded to five decimals; Coalesce turns the null of a material
    // with no entries into 0.00000. The leading space lets it follow a select list ending in a
    // comma. The closing alias line means the next text must start with From.
    return " (Select Coalesce(                           \r"
           "  Round(Sum(Cast(T13_Total as Float)) /      \r"
           "        Sum(Cast(T13_Qtd   as Float)) , 5),  \r"
           "        0.00000)                             \r"
           "  From  T13_ENTRA2                           \r"
           "  Where T13_NumMaterial = T04_NumMaterial    \r"
           "    and T13_Exclusao is Null)                \r"
           "  as T04_CustoMedio                          \r";
}

// ---------------------------------------------------------------- materials list (register)

inline std::string materiaisRelat1(const std::string &grupo)
{
    // The average-cost sub-select here is the same eight lines that custoMedio returns, written
    // inline. The selected materials are active, not excluded, and joined to their group.
    std::string s = "Select  T04_Material, T04_NumMaterial, T04_Unidade, \r"
                    " T04_UltCusto, T04_Saldo      , T04_Local  , \r"
                    " T04_CodBarra, T06_Grupo      ,              \r"
                    " (Select Coalesce(                           \r"
                    "  Round(Sum(Cast(T13_Total as Float)) /      \r"
                    "        Sum(Cast(T13_Qtd   as Float)) , 5),  \r"
                    "        0.00000)                             \r"
                    "  From  T13_ENTRA2                           \r"
                    "  Where T13_NumMaterial = T04_NumMaterial    \r"
                    "    and T13_Exclusao is Null)                \r"
                    "  as T04_CustoMedio                          \r"
                    "From T04_MATERI, T06_GRUPOS       \r"
                    "Where not T04_Desativado          \r"
                    "  and T04_Exclusao is Null        \r"
                    "  and T04_NumGrupo = T06_NumGrupo \r";
    // An empty grupo lists every group; "3" appends " and T04_NumGrupo = 3\r" after the join line
    // and before the Order by tail.
    if (!grupo.empty())
        s += " and T04_NumGrupo = " + grupo + "\r";
    // The tail starts with a space and has no "\r", so it is always the last text of the query.
    return s + " Order by T06_Grupo, T04_Material ";
}

// ---------------------------------------------------------------- entry lists

// ---------------------------------------------------------------- material analyses

inline std::string fichaMaterial(const std::string &material)
{
    // T04_MATERI is aliased T04 so that T04.* selects every material column. The correlated
    // T04_NumMaterial inside custoMedio refers to the outer row.
    std::string s = "Select T04.*, T06_Grupo,                     \r" + custoMedio() +
                    "From T04_MATERI T04, T06_GRUPOS \r"
                    "Where not T04_Desativado and    \r"
                    "T04_Exclusao is Null     and    \r"
                    "T04_NumGrupo = T06_NumGrupo     \r";
    // The previous line already ends in "\r", so this filter needs no leading space: material "12"
    // adds "and T04_NumMaterial = 12\r". Empty text returns every active material.
    if (!material.empty())
        s += "and T04_NumMaterial = " + material + "\r";
    return s + " Order by T04_Material ";
}

// Only balances strictly below the minimum appear, so a balance equal to the minimum is left out.
// This is the only list here ordered by group number instead of group name.
inline std::string estoqueMinimo(const std::string &grupo)
{
    std::string s = "Select \r"
                    "T04_Material, T04_NumMaterial, \r"
                    "T04_Unidade , T04_CodBarra   , \r"
                    "T06_Grupo   , T04_EstqMinimo , \r"
                    "T04_Saldo   , T04_Local        \r"
                    "From T04_MATERI, T06_GRUPOS    \r"
                    "Where not T04_Desativado   and \r"
                    "T04_Exclusao is Null       and \r"
                    "T04_Saldo < T04_EstqMinimo and \r"
                    "T04_NumGrupo = T06_NumGrupo    \r";
    if (!grupo.empty())
        s += " and T04_NumGrupo = " + grupo + "\r";
    return s + " Order by T06_NumGrupo, T04_Material ";
}

// Adds the ideal stock column. Unlike estoqueMinimo, the conditions carry no T04_Desativado test,
// so the only rows dropped are excluded ones.
inline std::string sugestaoCompra(const std::string &grupo)
{
    std::string s = "Select \r"
                    "T04_Material, T04_NumMaterial, T04_Unidade  , \r"
                    "T04_CodBarra, T04_Local      , T04_Saldo    , \r"
                    "T06_Grupo   , T04_EstqMinimo , T04_EstqIdeal  \r"
                    "From T04_MATERI, T06_GRUPOS    \r"
                    "Where \r"
                    "T04_Exclusao is Null       and \r"
                    "T04_Saldo < T04_EstqMinimo and \r"
                    "T04_NumGrupo = T06_NumGrupo    \r";
    if (!grupo.empty())
        s += " and T04_NumGrupo = " + grupo + "\r";
    return s + " Order by T06_Grupo, T04_Material ";
}

// A balance of zero or a negative balance both qualify, because of the <= 0 test.
inline std::string semEstoque(const std::string &grupo)
{
    std::string s = "Select \r"
                    "T04_Material, T04_NumMaterial, T04_Unidade, \r"
                    "T04_CodBarra, T06_Grupo      , T04_Saldo    \r"
                    "From T04_MATERI, T06_GRUPOS \r"
                    "Where not T04_Desativado    \r"
                    "and T04_Exclusao is Null    \r"
                    "and T04_Saldo    <= 0       \r"
                    "and T04_NumGrupo = T06_NumGrupo \r";
    if (!grupo.empty())
        s += " and T04_NumGrupo = " + grupo + "\r";
    return s + " Order by T06_Grupo, T04_Material ";
}

// `local` is the text as typed; the screen trims it and matches it as a prefix.
inline std::string materiaisPorLocal(const std::string &local)
{
    // Same columns and average-cost sub-select as the register list, ordered by location first.
    std::string s = "Select  T04_Material, T04_NumMaterial, T04_Unidade, \r"
                    " T04_UltCusto, T04_Saldo      , T04_Local  , \r"
                    " T04_CodBarra, T06_Grupo      ,              \r" +
                    custoMedio() +
                    "From T04_MATERI, T06_GRUPOS       \r"
                    "Where not T04_Desativado          \r"
                    "  and T04_Exclusao is Null        \r"
                    "  and T04_NumGrupo = T06_NumGrupo \r";
    // Only spaces are trimmed, not tabs. Empty or all-space text leaves b at npos, so no location
    // filter is added.
    auto b = local.find_first_not_of(' ');
    if (b != std::string::npos) {
        auto e = local.find_last_not_of(' ');
        // For "  A1 ", b is 2 and e is 4, so substr(2, 3) gives "A1" and the condition becomes
        // T04_Local Like 'A1%'. Because quoted is applied, a typed apostrophe is doubled.
        s += " and T04_Local Like " + quoted(local.substr(b, e - b + 1) + "%") + "\r";
    }
    return s + " Order by T04_Local, T04_Material ";
}

// ---------------------------------------------------------------- movements

namespace detail {
// porGrupo picks which column layout and join set to use. chave is then a group number or a
// material number, pasted unquoted into every branch.
inline std::string movimentos(bool porGrupo, const std::string &d1, const std::string &d2,
                              const std::string &chave)
{
    // Lines shared by the two screens are written once; the group screen reorders the
    // select list and adds the group table and join.
    struct Branch {
        // head holds the select list and From clause, conds holds the exclusion and join
        // conditions, and dateCol names the header date column that the period bounds are applied
        // to.
        std::string head, conds, dateCol;
    };
    // Both layouts hold four branches in the same order (entries, exits, losses, loans), and that
    // order is the order of the UNION parts.
    std::vector<Branch> ramos;
    if (!porGrupo) {
        // Exit, loss and loan quantities are multiplied by -1, so summing Qtd gives the net
        // movement. Loans count only while T21_Devolucao is null. In this layout column 9 is
        // Material, which the positional Order by relies on.
        ramos = {
            {"SELECT 'Entrada' AS Operacao   ,   \r"
             "Cast(T13_Qtd as Float) AS Qtd        ,   \r"
             "T12_Data       AS Data     , T12_NF          AS Documento  ,   \r"
             "T13_Valor      AS Valor    , T13_NumEntrada  AS Numero     ,   \r"
             "T08_Fornecedor AS Nome     , T04_NumMaterial AS NumMaterial,   \r"
             "T04_Material   AS Material , T04_Local       AS Localiz    ,   \r"
             "T04_Unidade    AS Unidade  , Null            AS Usuario    ,   \r"
             "0.00000        AS MEM_Custo, 0.00000         AS MEM_Total  ,   \r"
             "T13_SeqEntrada AS Sequencial                                   \r"
             "From T13_ENTRA2, T12_ENTRA1 , T04_MATERI, T08_FORNEC           \r",
             "Where T13_Exclusao   is NULL            \r"
             "  and T12_Exclusao   is NULL            \r"
             "  and T13_NumEntrada  = T12_NumEntrada  \r"
             "  and T13_NumMaterial = T04_NumMaterial \r"
             "  and T12_NumFornec   = T08_NumFornec   \r",
             "T12_Data"},
            {"SELECT 'Saída  ' AS Operacao   ,   \r"
             "Cast(T17_Qtd as Float) * -1 AS Qtd   ,   \r"
             "T16_Data       AS Data     , T16_NF          AS Documento  ,   \r"
             "T17_Valor      AS Valor    , T17_NumSaida    AS Numero     ,   \r"
             "T07_CentroCusto AS Nome    , T04_NumMaterial AS NumMaterial,   \r"
             "T04_Material   AS Material , T04_Local       AS Localiz    ,   \r"
             "T04_Unidade    AS Unidade  , T01_Usuario     AS Usuario    ,   \r"
             "0.00000        AS MEM_Custo, 0.00000         AS MEM_Total  ,   \r"
             "T17_SeqSaida   AS Sequencial                                   \r"
             "From T17_SAIDA2, T16_SAIDA1, T04_MATERI, T07_CENCUS, T01_USUARI \r",
             "Where T17_Exclusao  IS NULL             \r"
             "  and T16_Exclusao   IS NULL            \r"
             "  and T17_NumSaida    = T16_NumSaida    \r"
             "  and T17_NumMaterial = T04_NumMaterial \r"
             "  and T16_NumCC       = T07_NumCC       \r"
             "  and T16_NumUsuario  = T01_NumUsuario  \r",
             "T16_Data"},
            {"SELECT 'Perda  ' AS Operacao   ,   \r"
             "Cast(T19_Qtd as Float) * -1 AS Qtd   ,   \r"
             "T18_Data       AS Data     , Null            AS Documento  ,   \r"
             "T19_Valor      AS Valor    , T19_NumPerda    AS Numero     ,   \r"
             "T18_Obs1       AS Nome     , T04_NumMaterial AS NumMaterial,   \r"
             "T04_Material   AS Material , T04_Local       AS Localiz    ,   \r"
             "T04_Unidade    AS Unidade  , Null            AS Usuario    ,   \r"
             "0.00000        AS MEM_Custo, 0.00000         AS MEM_Total  ,   \r"
             "T19_SeqPerda   AS Sequencial                                   \r"
             "From T19_PERDA2, T18_PERDA1 , T04_MATERI                       \r",
             "Where T19_Exclusao   is Null            \r"
             "  and T18_Exclusao   is Null            \r"
             "  and T19_NumPerda    = T18_NumPerda    \r"
             "  and T19_NumMaterial = T04_NumMaterial \r",
             "T18_Data"},
            {"SELECT 'Emprést' AS Operacao   ,   \r"
             "Cast(T21_Qtd as Float) * -1 AS Qtd   ,   \r"
             "T20_Data       AS Data     , Null            AS Documento  ,   \r"
             "0.00000        AS Valor    , T21_NumEmprest  AS Numero     ,   \r"
             "Null           AS Nome     , T04_NumMaterial AS NumMaterial,   \r"
             "T04_Material   AS Material , T04_Local       AS Localiz    ,   \r"
             "T04_Unidade    AS Unidade  , T01_Usuario     AS Usuario    ,   \r"
             "0.00000        AS MEM_Custo, 0.00000         AS MEM_Total  ,   \r"
             "T21_Sequencial AS Sequencial                                   \r"
             "From T21_EMPRE2, T20_EMPRE1 , T04_MATERI, T01_USUARI           \r",
             "Where T21_Exclusao   IS NULL            \r"
             "  and T21_Devolucao  IS NULL            \r"
             "  and T20_Exclusao   IS NULL            \r"
             "  and T21_NumEmprest  = T20_NumEmprest  \r"
             "  and T21_NumMaterial = T04_NumMaterial \r"
             "  and T20_NumUsuario  = T01_NumUsuario  \r",
             "T20_Data"},
        };
    } else {
        // Each branch adds T06_GRUPOS and its join, and moves Material to column 13 so that Grupo
        // takes column 9. A branch added to either list must keep the same column count and order
        // as its siblings, or the UNION and the positional sort break.
        ramos = {
            {"SELECT 'Entrada' AS Operacao   ,   \r"
             "Cast(T13_Qtd as Float) AS Qtd        ,   \r"
             "T12_Data       AS Data     , T12_NF          AS Documento  ,   \r"
             "T13_Valor      AS Valor    , T13_NumEntrada  AS Numero     ,   \r"
             "T08_Fornecedor AS Nome     , T04_NumMaterial AS NumMaterial,   \r"
             "T06_Grupo      as Grupo    , T04_Local       as Localiz    ,   \r"
             "T04_Unidade    AS Unidade  , Null            AS Usuario    ,   \r"
             "T04_Material   as Material , T13_SeqEntrada  as Sequencial ,   \r"
             "0.00000        as MEM_Custo, 0.00000         as MEM_Total      \r"
             "From T13_ENTRA2, T12_ENTRA1, T04_MATERI, \r"
             "     T08_FORNEC, T06_GRUPOS              \r",
             "Where T13_Exclusao   is NULL            \r"
             "  and T12_Exclusao   is NULL            \r"
             "  and T13_NumEntrada  = T12_NumEntrada  \r"
             "  and T13_NumMaterial = T04_NumMaterial \r"
             "  and T12_NumFornec   = T08_NumFornec   \r"
             "  and T04_NumGrupo    = T06_NumGrupo     \r",
             "T12_Data"},
            {"SELECT 'Saída  ' AS Operacao   ,   \r"
             "Cast(T17_Qtd as Float) * -1 AS Qtd   ,   \r"
             "T16_Data       AS Data     , T16_NF          AS Documento  ,   \r"
             "T17_Valor      AS Valor    , T17_NumSaida    AS Numero     ,   \r"
             "T07_CentroCusto AS Nome    , T04_NumMaterial AS NumMaterial,   \r"
             "T06_Grupo      as Grupo    , T04_Local       as Localiz    ,   \r"
             "T04_Unidade    AS Unidade  , T01_Usuario     AS Usuario    ,   \r"
             "T04_Material   as Material , T17_SeqSaida    as Sequencial ,   \r"
             "0.00000        as MEM_Custo, 0.00000         as MEM_Total      \r"
             "From T17_SAIDA2, T16_SAIDA1, T04_MATERI, \r"
             "     T07_CENCUS, T01_USUARI, T06_GRUPOS  \r",
             "Where T17_Exclusao  IS NULL             \r"
             "  and T16_Exclusao   IS NULL            \r"
             "  and T17_NumSaida    = T16_NumSaida    \r"
             "  and T17_NumMaterial = T04_NumMaterial \r"
             "  and T16_NumCC       = T07_NumCC       \r"
             "  and T16_NumUsuario  = T01_NumUsuario  \r"
             "  and T04_NumGrupo    = T06_NumGrupo     \r",
             "T16_Data"},
            {"SELECT 'Perda  ' AS Operacao   ,   \r"
             "Cast(T19_Qtd as Float) * -1 AS Qtd   ,   \r"
             "T18_Data       AS Data     , Null            AS Documento  ,   \r"
             "T19_Valor      AS Valor    , T19_NumPerda    AS Numero     ,   \r"
             "T18_Obs1       AS Nome     , T04_NumMaterial AS NumMaterial,   \r"
             "T06_Grupo      as Grupo    , T04_Local       as Localiz    ,   \r"
             "T04_Unidade    AS Unidade  , Null            AS Usuario    ,   \r"
             "T04_Material   as Material , T19_SeqPerda    as Sequencial ,   \r"
             "0.00000        as MEM_Custo, 0.00000         as MEM_Total      \r"
             "From T19_PERDA2, T18_PERDA1, T04_MATERI, \r"
             "     T06_GRUPOS                          \r",
             "Where T19_Exclusao   is Null            \r"
             "  and T18_Exclusao   is Null            \r"
             "  and T19_NumPerda    = T18_NumPerda    \r"
             "  and T19_NumMaterial = T04_NumMaterial \r"
             "  and T04_NumGrupo    = T06_NumGrupo     \r",
             "T18_Data"},
            {"SELECT 'Emprést' AS Operacao   ,   \r"
             "Cast(T21_Qtd as Float) * -1 AS Qtd   ,   \r"
             "T20_Data       AS Data     , Null            AS Documento  ,   \r"
             "0.00000        AS Valor    , T21_NumEmprest  AS Numero     ,   \r"
             "Null           AS Nome     , T04_NumMaterial AS NumMaterial,   \r"
             "T06_Grupo      as Grupo    , T04_Local       as Localiz    ,   \r"
             "T04_Unidade    AS Unidade  , T01_Usuario     AS Usuario    ,   \r"
             "T04_Material   as Material , T21_Sequencial  as Sequencial ,   \r"
             "0.00000        as MEM_Custo, 0.00000         as MEM_Total      \r"
             "From T21_EMPRE2, T20_EMPRE1, T04_MATERI, \r"
             "     T01_USUARI, T06_GRUPOS              \r",
             "Where T21_Exclusao   IS NULL            \r"
             "  and T21_Devolucao  IS NULL            \r"
             "  and T20_Exclusao   IS NULL            \r"
             "  and T21_NumEmprest  = T20_NumEmprest  \r"
             "  and T21_NumMaterial = T04_NumMaterial \r"
             "  and T20_NumUsuario  = T01_NumUsuario  \r"
             "  and T04_NumGrupo    = T06_NumGrupo     \r",
             "T20_Data"},
        };
    }
    std::string s;
    // Builds each branch in turn: head, conditions, then the inclusive period bounds, then the key
    // filter.
    for (std::size_t i = 0; i < ramos.size(); ++i) {
        const auto &r = ramos[i];
        // The separator goes before every branch but the first. UNION, unlike UNION ALL, also
        // removes identical rows across branches.
        if (i > 0)
            s += "UNION  \r";
        // The seven padding spaces reproduce the screens' spacing, giving for example "  and
        // T12_Data       >= '2026-03-01'\r".
        std::string col = r.dateCol + "       ";
        s += r.head + r.conds + "  and " + col + ">= " + q(d1) + "\r" + "  and " + col +
             "<= " + q(d2) + "\r" +
             (porGrupo ? "  and T04_NumGrupo    = " : "  and T04_NumMaterial = ") + chave + "\r";
    }
    // The sort is by column position. In the material layout that is Material, Data, Operacao; in
    // the group layout it is Grupo, Material, Data, Operacao. Reordering a select list changes the
    // sort.
    return s + (porGrupo ? " Order by 9, 13, 3, 1 " : " Order by 9, 3, 1 ");
}
} // namespace detail

// d1 and d2 are 'yyyy-mm-dd' text without quotes, and material is the number as digits.
inline std::string movimentacaoMaterial(const std::string &d1, const std::string &d2,
                                        const std::string &material)
{
    return detail::movimentos(false, d1, d2, material);
}

// grupo is the group number as digits, compared against T04_NumGrupo in every branch.
inline std::string movimentacaoGrupo(const std::string &d1, const std::string &d2,
                                     const std::string &grupo)
{
    return detail::movimentos(true, d1, d2, grupo);
}

// ---------------------------------------------------------------- stock cost and inventory

inline std::string custoEstoque(const std::string &grupo)
{
    // The quantity counted is balance plus loaned quantity, and only materials where that sum is
    // positive are listed. T04_Total is a constant zero column.
    std::string s = "Select T04_Material, T04_NumMaterial, T04_Unidade , \r"
                    "T04_CodBarra, T06_Grupo      , T04_UltCusto, \r"
                    "(T04_Saldo + T04_Emprest) as qSaldo        , \r"
                    "0.00000 as T04_Total                       , \r" +
                    custoMedio() +
                    "From T04_MATERI, T06_GRUPOS       \r"
                    "Where not T04_Desativado          \r"
                    " and T04_Exclusao is Null         \r"
                    " and T04_Saldo + T04_Emprest > 0  \r"
                    " and T04_NumGrupo = T06_NumGrupo  \r";
    // No leading space is needed because the previous line ends in "\r": "and T04_NumGrupo = 3\r".
    if (!grupo.empty())
        s += "and T04_NumGrupo = " + grupo + "\r";
    return s + " Order by T06_Grupo, T04_Material ";
}

// All MEM_ columns are constant zeros. The last condition line has no "\r", so the optional filter
// begins with a space.
inline std::string inventarioBase(bool incluiTodos, bool porGrupo)
{
    std::string s = "Select            \r"
                    " T04_Material   , \r"
                    " T04_NumMaterial, \r"
                    " T04_Unidade    , \r"
                    " T04_CodBarra   , \r"
                    " T04_Local      , \r"
                    " T04_UltCusto   , \r"
                    " T04_NCM        , \r"
                    " T06_Grupo      , \r"
                    " 0.00000 as MEM_Entradas,   \r"
                    " 0.00000 as MEM_Saidas  ,   \r"
                    " 0.00000 as MEM_Emprest ,   \r"
                    " 0.00000 as MEM_Saldo   ,   \r"
                    " 0.00000 as MEM_CustoMed,   \r"
                    " 0.00000 as MEM_Total       \r"
                    "From T04_MATERI, T06_GRUPOS \r"
                    "Where T04_Exclusao is Null  \r"
                    "  and T04_NumGrupo = T06_NumGrupo ";
    // With incluiTodos false, deactivated materials are dropped; with it true, they stay.
    if (!incluiTodos)
        s += std::string(" and not T04_Desativado ") + "\r";
    // porGrupo sorts by group name and then material; otherwise only by material.
    return s + (porGrupo ? " Order by T06_Grupo, T04_Material " : " Order by T04_Material ");
}

inline std::string inventarioEntradas(const std::string &data)
{
    // This is one long line with no "\r", using padding spaces instead. It holds two correlated
    // sub-selects per material over entries dated up to and including the given date: the total
    // quantity, and the weighted average cost rounded to five decimals. Both are 0.00000 when no
    // entry qualifies.
    return "Select T04_NumMaterial,                        (Select Coalesce(                    "
           "            Sum(Cast(T13_Qtd as Float)), 0.00000)       From  T12_ENTRA1, "
           "T13_ENTRA2                  Where T12_NumEntrada  = T13_NumEntrada          and "
           "T13_NumMaterial = T04_NumMaterial         and T12_Data       <=                     " +
           q(data) + "    and T12_Exclusao is Null                  " +
           "    and T13_Exclusao is Null) as MEM_Qtd,     " +
           " (Select Coalesce(                            " +
           "    Round(Sum(Cast(T13_Total as Float)) /     " +
           "          Sum(Cast(T13_Qtd   as Float)), 5) , " +
           "         0.00000 )                            " +
           "  From  T12_ENTRA1, T13_ENTRA2                " +
           "  Where T12_NumEntrada  = T13_NumEntrada      " +
           "    and T13_NumMaterial = T04_NumMaterial     " +
           "    and T12_Data       <=                     " + q(data) +
           "    and T12_Exclusao is Null                  " +
           "    and T13_Exclusao is Null) as MEM_Custo    " +
           "From T04_MATERI, T06_GRUPOS                   " +
           "Where T04_Exclusao is Null                    " +
           "  and T04_NumGrupo = T06_NumGrupo             ";
}

inline std::string inventarioSaidas(const std::string &data)
{
    // Two grouped selects joined by Union All, which keeps duplicates: exits, then losses, each
    // summed and negated up to and including the date. A material with both exits and losses
    // yields two rows.
    return "Select T17_NumMaterial as T04_NumMaterial,        Sum(Cast(T17_Qtd as Float)) * -1 "
           "as MEM_Qtd From T16_SAIDA1, T17_SAIDA2       Where T16_Exclusao is Null          and "
           "T17_Exclusao is Null          and T16_NumSaida = T17_NumSaida   and T16_Data    <=  "
           "            " +
           q(data) + "  Group by T04_NumMaterial        " + " Union All " +
           "Select T19_NumMaterial as T04_NumMaterial,     " +
           "   Sum(Cast(T19_Qtd as Float)) * -1 as MEM_Qtd " +
           "From T18_PERDA1, T19_PERDA2       " + "Where T18_Exclusao is Null        " +
           "  and T19_Exclusao is Null        " + "  and T18_NumPerda = T19_NumPerda " +
           "  and T18_Data    <=              " + q(data) + "  Group by T04_NumMaterial        ";
}

// ---------------------------------------------------------------- labels

inline std::string etiquetas(const std::string &inicial, const std::string &final_)
{
    // The material range is inclusive at both ends and its numbers are pasted unquoted. The text
    // has no ORDER BY and ends without "\r".
    return "Select T04_Material, T04_NumMaterial \r"
           "From T04_MATERI          \r"
           "Where not T04_Desativado \r"
           " and T04_Exclusao is Null\r"
           " and T04_NumMaterial >=  " +
           inicial + "\r" + " and T04_NumMaterial <=  " + final_;
}

// ---------------------------------------------------------------- monthly charts

// Semester 1: January to June; 2: July to December.
inline std::string semestreInicio(int semestre, int ano)
{
    // Any semester other than 1 is treated as the second half: (2, 2026) gives "2026-07-01". The
    // year is not zero-padded.
    return std::to_string(ano) + (semestre == 1 ? "-01-01" : "-07-01");
}
inline std::string semestreFim(int semestre, int ano)
{
    // (1, 2026) gives "2026-06-30"; the half-year ends are fixed day numbers, so leap years do not
    // matter.
    return std::to_string(ano) + (semestre == 1 ? "-06-30" : "-12-31");
}

namespace detail {
// head must end with "<column> >= " so that q(d1) completes the lower bound. For d1 "2026-01-01"
// and d2 "2026-06-30" the tail reads "T12_Data >= '2026-01-01'\r and  T12_Data <=
// '2026-06-30'\rGroup by MEM_Ano, MEM_Mes". The grouping text has no trailing "\r".
inline std::string grafico(const std::string &head, const char *colData, const std::string &d1,
                           const std::string &d2, const char *grouping)
{
    return head + q(d1) + "\r" + " and  " + colData + " <= " + q(d2) + "\r" + grouping;
}
} // namespace detail

// Three-series chart: entries, exits and losses by value.
inline std::string graficoEntradas(int semestre, int ano)
{
    // Entry totals are summed per year and month of the header date, grouped by the output
    // aliases. A month with no rows yields no row at all.
    return detail::grafico("Select Sum(Cast(T13_Total as Float)) as MEM_Tot, \r"
                           " Extract(Year  from T12_Data) as MEM_Ano, \r"
                           " Extract(Month from T12_Data) as MEM_Mes  \r"
                           "From  T12_ENTRA1, T13_ENTRA2              \r"
                           "Where T12_Exclusao is Null                \r"
                           " and  T13_Exclusao is Null                \r"
                           " and  T12_NumEntrada = T13_NumEntrada     \r"
                           " and  T12_Data >= ",
                           "T12_Data", semestreInicio(semestre, ano), semestreFim(semestre, ano),
                           "Group by MEM_Ano, MEM_Mes                 ");
}

inline std::string graficoSaidas(int semestre, int ano)
{
    // Same shape as the entries chart, summing exit totals by month of T16_Data.
    return detail::grafico("Select Sum(Cast(T17_Total as Float)) as MEM_Tot, \r"
                           " Extract(Year  from T16_Data) as MEM_Ano, \r"
                           " Extract(Month from T16_Data) as MEM_Mes  \r"
                           "From  T16_SAIDA1, T17_SAIDA2              \r"
                           "Where T16_Exclusao is Null                \r"
                           " and  T17_Exclusao is Null                \r"
                           " and  T16_NumSaida = T17_NumSaida         \r"
                           " and  T16_Data >= ",
                           "T16_Data", semestreInicio(semestre, ano), semestreFim(semestre, ano),
                           "Group by MEM_Ano, MEM_Mes                 ");
}

inline std::string graficoPerdas(int semestre, int ano)
{
    // Same shape again, summing loss totals by month of T18_Data.
    return detail::grafico("Select Sum(Cast(T19_Total as Float)) as MEM_Tot, \r"
                           " Extract(Year  from T18_Data) as MEM_Ano, \r"
                           " Extract(Month from T18_Data) as MEM_Mes  \r"
                           "From  T18_PERDA1, T19_PERDA2              \r"
                           "Where T18_Exclusao is Null                \r"
                           " and  T19_Exclusao is Null                \r"
                           " and  T18_NumPerda = T19_NumPerda         \r"
                           " and  T18_Data >= ",
                           "T18_Data", semestreInicio(semestre, ano), semestreFim(semestre, ano),
                           "Group by MEM_Ano, MEM_Mes                 ");
}

// Purchase-cost chart (entries only).
inline std::string graficoCompras(int semestre, int ano)
{
    // Sums the same entry totals as graficoEntradas, but the line breaks and padding differ, so
    // the two texts are not equal strings.
    return detail::grafico("Select                                     \r"
                           " Sum(Cast(T13_Total as Float)) as MEM_Tot, \r"
                           " Extract(Year  from T12_Data)  as MEM_Ano, \r"
                           " Extract(Month from T12_Data)  as MEM_Mes  \r"
                           "From T12_ENTRA1, T13_ENTRA2           \r"
                           "Where T12_Exclusao is Null            \r"
                           " and  T13_Exclusao is Null            \r"
                           " and  T12_NumEntrada = T13_NumEntrada \r"
                           " and  T12_Data >= ",
                           "T12_Data", semestreInicio(semestre, ano), semestreFim(semestre, ano),
                           "Group by MEM_Ano, MEM_Mes             ");
}

// Losses chart, by quantity or by value.
inline std::string graficoPerdasQtd(int semestre, int ano, bool peloValor)
{
    // peloValor picks the total column and otherwise the quantity column. Both alias it MEM_Qtd,
    // so the result column keeps one name either way.
    std::string soma = peloValor ? " Sum(Cast(T19_Total as Float)) as MEM_Qtd,\r"
                                 : " Sum(Cast(T19_Qtd  as Float))  as MEM_Qtd,\r";
    return detail::grafico("Select                                    \r" + soma +
                               " Extract(Year  from T18_Data)  as MEM_Ano,\r"
                               " Extract(Month from T18_Data)  as MEM_Mes \r"
                               "From T18_PERDA1, T19_PERDA2               \r"
                               "Where T18_Exclusao is Null                \r"
                               " and  T19_Exclusao is Null                \r"
                               " and  T18_NumPerda = T19_NumPerda         \r"
                               " and  T18_Data >= ",
                           "T18_Data", semestreInicio(semestre, ano), semestreFim(semestre, ano),
                           "Group by MEM_Ano, MEM_Mes                 ");
}

// ---------------------------------------------------------------- log report

// `diaSeguinte` is the day after the final date; `tabela` the label chosen ("" for all).
inline std::string logs(const std::string &d1, const std::string &diaSeguinte,
                        const std::string &usuario, const std::string &tabela)
{
    // Both date bounds are inclusive, and the upper bound is diaSeguinte exactly as passed. Every
    // log row is joined to its user.
    std::string s = "Select T98_NumUsuario , T98_Chave  , \r"
                    "       T98_Descricao  , T98_Tabela , \r"
                    "       T98_Data       , T01_Usuario  \r"
                    "From  T98_TABLOG, T01_USUARI         \r"
                    "Where T98_NumUsuario = T01_NumUsuario\r"
                    "  and T98_Data      >= " +
                    q(d1) + "\r" + "  and T98_Data      <= " + q(diaSeguinte) + "\r";
    // usuario is a user number pasted unquoted; empty text keeps all users.
    if (!usuario.empty())
        s += " and T98_NumUsuario = " + usuario + "\r";
    // The table label is quoted with inner apostrophes doubled; an empty label keeps every table.
    if (!tabela.empty())
        s += " and T98_Tabela     = " + quoted(tabela) + "\r";
    // The tail sorts by user name, table and then date, and ends without "\r".
    return s + " Order by T01_Usuario, T98_Tabela, T98_Data";
}

} // namespace reportsql
