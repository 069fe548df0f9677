/*
 * The materials look-up dialog: a LookupDialogDef for the template plus a BotaoFiltrarClick that
 * runs the template's search.
 */
#include "client/templates/tformt04_mate_consul.h"

#include "protocol/tablecodes.h"

const LookupDialogDef &TFormT04_MATE_Consul::description()
{
    // The definition is built once, on first use, and shared by every instance. The template
    // copies it into its own m_def.
    static const LookupDialogDef def{
        .name = QStringLiteral("FormT04_MATE_Consul"),
        .title = QStringLiteral("Consulta Materiais"),
        .label = QStringLiteral("Informe o número/código de barras ou as iniciais do material"),
        .flag = proto::FlagMateriais,
        .call = LookupDialogDef::Call::Tabela,
        .includeDisabled = false, // deactivated materials are not offered
        .trimFilter = false,
        .columns = {{QStringLiteral("T04_NumMaterial"), QStringLiteral("Número")},
                    {QStringLiteral("T04_CodBarra"), QStringLiteral("Cód. Barras")},
                    {QStringLiteral("T04_Saldo"), QStringLiteral("Saldo")},
                    {QStringLiteral("T04_Material"), QStringLiteral("Material")}},
        .quantityFields = {QStringLiteral("T04_Saldo")}};
    return def;
}

TFormT04_MATE_Consul::TFormT04_MATE_Consul(QWidget *parent)
    : TFormModal_Consultas1(description(), parent)
{}

void TFormT04_MATE_Consul::BotaoFiltrarClick()
{
    // search() calls the template's own BotaoFiltrarClick with a qualified call, so this override
    // is not re-entered.
    search();
}
