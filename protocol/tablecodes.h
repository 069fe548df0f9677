/*
 * The values are the integers client and server exchange, so changing one breaks the exchange. The
 * codes are not consecutive, so a new code must be checked against every value listed here.
 * Nothing here ties a code to its handler.
 */
#pragma once
// Table codes: the integer "Flag" of "Consulta", "Grava" and "Exclui".
namespace proto {
inline constexpr int FlagUsuarios = 1;
inline constexpr int FlagPermissoes = 2;
inline constexpr int FlagConfiguracao = 3;
inline constexpr int FlagMateriais = 4;
inline constexpr int FlagMaterialCodigo = 5;
inline constexpr int FlagGrupos = 6;
inline constexpr int FlagCentrosCusto = 7;
inline constexpr int FlagFornecedores = 8;
inline constexpr int FlagFotos = 9;
inline constexpr int FlagPedidos = 10;
inline constexpr int FlagEntradas = 12;
inline constexpr int FlagRequisicoes = 14;
inline constexpr int FlagSaidas = 16;
inline constexpr int FlagCustoMedio = 17;
inline constexpr int FlagPerdas = 18;
inline constexpr int FlagEmprestimos = 20;
inline constexpr int FlagDevolucao = 21;
inline constexpr int FlagFuncionarios = 22;
// Each list code is its matching item code less ten: 60 and 70, 69 and 79.
inline constexpr int FlagListaPedidos = 60;
inline constexpr int FlagListaEntradas = 62;
inline constexpr int FlagListaRequisicoes = 64;
inline constexpr int FlagListaSaidas = 66;
inline constexpr int FlagListaPerdas = 68;
inline constexpr int FlagListaEmprestimos = 69;
inline constexpr int FlagItensPedido = 70;
inline constexpr int FlagItensEntrada = 72;
inline constexpr int FlagItensRequisicao = 74;
inline constexpr int FlagItensSaida = 76;
inline constexpr int FlagItensPerda = 78;
inline constexpr int FlagItensEmprestimo = 79;
inline constexpr int FlagSQL = 99;
} // namespace proto
