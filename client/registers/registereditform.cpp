/*
 * Edits in place the row the browse has narrowed and bound to DSaltera, under the screen name
 * <prefix>_Altera. OK posts, validates and saves by table code, then returns the row to edit mode
 * and passes the saved values to DM2 for the cached lists.
 */
#include "client/registers/registereditform.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"

RegisterEditForm::RegisterEditForm(const RegisterDef &def, QWidget *parent)
    : TModelo_Altera(def.screenPrefix + QStringLiteral("_Altera"), parent), m_def(def)
{
    LabelNome->setText(def.nameLegend);
    frNome->bind(DSaltera, def.name, def.nameSize);
    frNumero->bind(DSaltera, def.key);
    frDesativado =
        new DBCheckBox(QStringLiteral("frDesativado"), QStringLiteral("Desativado"), Panel1);
    // Click focus only keeps the check box out of the Tab order.
    frDesativado->setFocusPolicy(Qt::ClickFocus);
    frDesativado->bind(DSaltera, def.disabledColumn);
    Campos->addWidget(frDesativado);
    setFixedSize(def.panelBoxSize);
}

void RegisterEditForm::BotaoOKClick()
{
    MemTable *dados = DSaltera->DataSet();
    if (!dados)
        return;
    try {
        // Posting first lets the validator and the save read the typed values; validate throws
        // KelvadroError to refuse.
        dados->Post();
        m_def.validate(dados);
        QString numero;
        FuncTAB_GERAL::GravaTabela(dados, m_def.flag, objectName(), numero);
        dados->Edit();
        DM->MsgSucesso(QStringLiteral("Alteração realizada com sucesso."));
        if (DM2)
            DM2->AlteraRegistro(dados, DM->*m_def.insertList, DM->*m_def.editList, m_def.key,
                                numero, frDesativado->isChecked());
        frNome->setFocus();
    } catch (const KelvadroError &e) {
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        // Cancel then Edit leave the row editable whichever step threw. Errors from them are
        // dropped so the focus still moves.
        try {
            dados->Cancel();
            dados->Edit();
        } catch (const KelvadroError &) {
        }
        focusError();
    }
}

void RegisterEditForm::focusError()
{
    frNome->setFocus();
}
