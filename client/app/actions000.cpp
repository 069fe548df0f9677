/*
 * Builds, once, the table of the client's 104 named actions, each with an internal name, a
 * category label, a Portuguese caption and an optional hint. build() fills the list category by
 * category through a small local helper and then sets a hint on one action; actions000() keeps the
 * result in a function-local static, so every caller shares one list, built on its first call.
 * Within a category the order given in each add call is kept, and the categories follow the order
 * of the calls.
 */
#include "client/app/actions000.h"

namespace {

QList<ActionDef> build()
{
    QList<ActionDef> a;
    // Appends each pair in the order given. name and category keep pointers to string literals,
    // which live for the whole program, so the static list never points at freed text. Captions
    // are converted from UTF-8 so accented letters survive, and the hint starts empty.
    auto add = [&a](const char *category,
                    std::initializer_list<std::pair<const char *, const char *>> list) {
        for (const auto &[name, caption] : list)
            a.append({name, category, QString::fromUtf8(caption), {}});
    };
    // Twenty actions: five kinds of record, each with an Inc, Alt, Con and Exc entry.
    add("01 Cadastros", {{"CAD_Grupos_Inc", "Inclusão de Grupos"},
                         {"CAD_Grupos_Alt", "Alteração de Grupos"},
                         {"CAD_Grupos_Con", "Consulta de Grupos"},
                         {"CAD_Grupos_Exc", "Exclusão de Grupos"},
                         {"CAD_Materiais_Inc", "Inclusão de Materiais"},
                         {"CAD_Materiais_Alt", "Alteração de Materiais"},
                         {"CAD_Materiais_Con", "Consulta de Materiais"},
                         {"CAD_Materiais_Exc", "Exclusão de Materiais"},
                         {"CAD_CentroCusto_Inc", "Inclusão de Centros de Custo"},
                         {"CAD_CentroCusto_Alt", "Alteração de Centros de Custo"},
                         {"CAD_CentroCusto_Con", "Consulta de Centros de Custo"},
                         {"CAD_CentroCusto_Exc", "Exclusão de Centros de Custo"},
                         {"CAD_Fornecedores_Inc", "Inclusão de Fornecedores"},
                         {"CAD_Fornecedores_Alt", "Alteração de Fornecedores"},
                         {"CAD_Fornecedores_Con", "Consulta de Fornecedores"},
                         {"CAD_Fornecedores_Exc", "Exclusão de Fornecedores"},
                         {"CAD_Funcionario_Inc", "Inclusão de Funcionários"},
                         {"CAD_Funcionario_Alt", "Alteração de Funcionários"},
                         {"CAD_Funcionario_Con", "Consulta de Funcionários"},
                         {"CAD_Funcionario_Exc", "Exclusão de Funcionários"}});
    // The Pedidos and Requisicoes entries run Inc, Con, Conv, Exc, Alt, unlike the others here;
    // the list keeps the order written.
    add("02 Lançamentos", {{"MOV_Pedidos_Inc", "Inclusão de Pedidos"},
                           {"MOV_Pedidos_Con", "Consulta Pedidos"},
                           {"MOV_Pedidos_Conv", "Conversão de Pedidos em Entradas"},
                           {"MOV_Pedidos_Exc", "Exclusão de Pedidos"},
                           {"MOV_Pedidos_Alt", "Alteração de Pedidos"},
                           {"MOV_Requisicoes_Inc", "Inclusão de Requisições"},
                           {"MOV_Requisicoes_Con", "Consulta Requisições"},
                           {"MOV_Requisicoes_Conv", "Conversão de Requisições em Saídas"},
                           {"MOV_Requisicoes_Exc", "Exclusão de Requisições"},
                           {"MOV_Requisicoes_Alt", "Alteração de Requisições"},
                           {"MOV_Entradas_Inc", "Inclusão de Entradas"},
                           {"MOV_Entradas_Con", "Consulta Entradas"},
                           {"MOV_Entradas_Alt", "Alteração de Entradas"},
                           {"MOV_Entradas_Exc", "Exclusão de Entradas"},
                           {"MOV_Saidas_Inc", "Inclusão de Saídas"},
                           {"MOV_Saidas_Con", "Consulta Saídas"},
                           {"MOV_Saidas_Alt", "Alteração de Saídas"},
                           {"MOV_Saidas_Exc", "Exclusão de Saídas"},
                           {"MOV_Perdas_Inc", "Inclusão de Perdas"},
                           {"MOV_Perdas_Con", "Consulta de Perdas"},
                           {"MOV_Perdas_Alt", "Alteração de Perdas"},
                           {"MOV_Perdas_Exc", "Exclusão de Perdas"},
                           {"MOV_Empres_Inc", "Inclusão de Empréstimos"},
                           {"MOV_Empres_Alt", "Alteração de Empréstimos"},
                           {"MOV_Empres_Con", "Consulta Empréstimos"},
                           {"MOV_Empres_Exc", "Exclusão de Empréstimos"}});
    // The category text, not the prefix of the names, decides which group an action is in.
    add("03 Relatórios Gerais", {{"REL4_RelacaoGrupos", "Relação dos Grupos"},
                                 {"REL4_CentroCusto", "Relação dos Centros de Custo"},
                                 {"REL4_Fornecedores", "Relação dos Fornecedores"},
                                 {"REL4_RelacaoUsuarios", "Relação dos Usuários"},
                                 {"REL4_RelacaoMateriais", "Relação dos Materiais"},
                                 {"REL4_MateriaisPorLocal", "Relação dos Materiais por Local"},
                                 {"REL4_FichaMaterial", "Ficha do Material"},
                                 {"REL4_EtiquetaMateriais", "Etiquetas com Código de Barras"},
                                 {"REL4_RelacaoFuncionario", "Relação dos Funcionários"},
                                 {"REL4_RelatorioLog", "Relatório do Registro de Logs"}});
    add("04 Gráficos", {{"GRAF_EntradaSaida", "Entradas x Saídas x Perdas"},
                        {"GRAF_CustoCompra", "Custo das Compras"},
                        {"GRAF_PerdaSemestre", "Perdas do Semestre"}});
    add("05 Notas", {{"Rel5_NotaPedido", "Nota de Pedido"},
                     {"Rel5_NotaEntrada", "Nota de Entrada"},
                     {"Rel5_NotaRequis", "Nota de Requisição"},
                     {"Rel5_NotaSaida", "Nota de Saída"},
                     {"Rel5_NotaPerda", "Nota de Perda"},
                     {"Rel5_NotaEmprest", "Nota de Empréstimo"}});
    // The entries reports carry two blanks after "Por" in four captions, unlike their
    // siblings: the stored rights are keyed by these exact texts.
    add("06 Relatórios de Entradas", {{"REL6_EntradasData", "Por  Data"},
                                      {"REL6_RelacaoEntradas", "Relação das Notas de Entrada"},
                                      {"REL6_EntradasNumero", "Por  No. Entrada"},
                                      {"REL6_EntradasFornec", "Por  Fornecedor"},
                                      {"REL6_EntradasMaterial", "Por  Material"},
                                      {"REL6_EntradasNota", "Por Doc. de Entrada"},
                                      {"REL6_EntradasGrupos", "Por Grupo"}});
    // These captions use a single blank after "Por", unlike four in category 06. Captions repeat
    // across categories ("Por Data" is also in 10), so only the name, or the caption together with
    // its category, tells such actions apart.
    add("07 Relatórios de Saídas", {{"REL7_SaidasData", "Por Data"},
                                    {"REL7_RelacaoSaidas", "Relação das Notas de Saída"},
                                    {"REL7_SaidasNumero", "Por No. Saída"},
                                    {"REL7_SaidasCentroCusto", "Por Centro de Custo"},
                                    {"REL7_SaidasMaterial", "Por Material"},
                                    {"REL7_SaidasNota", "Por Doc. de Saída"},
                                    {"REL7_SaidasGrupos", "Por Grupo"},
                                    {"REL7_SaidasUsuario", "Por Usuário"},
                                    {"REL7_SaidasFuncionario", "Por Funcionário"}});
    add("08 Pedidos e Requisições", {{"Rel8_RelacaoPedidos", "Relação das Notas de Pedido"},
                                     {"Rel8_RelacaoRequis", "Relação das Notas de Requisição"}});
    add("09 Relatórios de Perdas", {{"Rel9_RelacaoPerdas", "Relação das Notas de Perda"},
                                    {"Rel9_PerdaMaterial", "Relação das Perdas por Material"}});
    add("10 Relatórios de Empréstimos", {{"REL10_EmprestData", "Por Data"},
                                         {"REL10_EmprestMaterial", "Por Material"},
                                         {"REL10_EmprestFuncionario", "Por Funcionário"}});
    add("11 Relatórios Estoque", {{"REL11_EstoqueMinimo", "Materiais com Estoque Mínimo"},
                                  {"REL11_SugestaoCompra", "Sugestão de Compra"},
                                  {"REL11_MovMaterial", "Movimentação do Material"},
                                  {"REL11_CustoEstoque", "Custo Total do Estoque"},
                                  {"REL11_InventMaterial", "Inventário por Material"},
                                  {"REL11_MaterialSemEstoq", "Materiais Sem Estoque"},
                                  {"REL11_MovGrupo", "Movimentação por Grupo"}});
    // Two actions; the hint for FER_AlteraSenha is set after the whole list is built.
    add("90 Ferramentas", {{"FER_AlteraSenha", "Altera Senha"}, {"FER_Atualiza", "Atualização"}});
    // The user actions sit here rather than in 01 Cadastros, and run Inc, Alt, Exc, Con.
    add("99 Sistema", {{"CAD_Usuarios_Inc", "Inclusão de Usuários"},
                       {"CAD_Usuarios_Alt", "Alteração de Usuários"},
                       {"CAD_Usuarios_Exc", "Exclusão de Usuários"},
                       {"CAD_Usuarios_Con", "Consulta de Usuários"},
                       {"FER_Configura", "Configuração do Sistema"},
                       {"SIS_Historico", "Histórico das Correções e Modificações"},
                       {"SIS_Sobre", "Sobre ..."}});
    // Compares names by content with qstrcmp, so the match does not depend on whether equal
    // literals share one address. Only this one action gets a hint; all the others keep an empty
    // one.
    for (ActionDef &d : a) {
        if (qstrcmp(d.name, "FER_AlteraSenha") == 0)
            d.hint = QStringLiteral("Altera a senha do usuário atual.");
    }
    return a;
}

} // namespace

const QList<ActionDef> &actions000()
{
    // Built on the first call; C++ makes that first initialisation run once even when several
    // threads call at the same time. The reference stays valid until the program ends.
    static const QList<ActionDef> list = build();
    return list;
}
