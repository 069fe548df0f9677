/*
 * Runs one browse screen for whichever RegisterDef it is given. The filter queries by the
 * register's table code. An edit narrows the shared table to the current key and hosts an edit
 * screen on it, and closing the panel passes that row to DM2. A deletion removes the row on the
 * server, in the browse and in any cached lists.
 */
#include "client/registers/registerdeleteform.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/registers/listreports.h"

RegisterDeleteForm::RegisterDeleteForm(const RegisterDef &def, QWidget *parent)
    : DeleteTemplate(def, parent)
{
    // Gives the screen name sent with queries and deletions, e.g. FormT06_GRUP_Exclui for groups.
    setObjectName(def.screenPrefix + QStringLiteral("_Exclui"));
    Label1->setText(def.filterLabel);
    DBGrid1->setColumns(def.columns);
    BotaoImprime->setToolTip(def.printHint);
    PanelBox->setFixedSize(def.panelBoxSize);
}

void RegisterDeleteForm::BotaoFiltrarClick()
{
    try {
        TModeloCadastro::BotaoFiltrarClick();
        // Checked after the base handler and before the table is closed, so a refused blank filter
        // leaves the current list in place.
        if (m_def.filterRequired && frFiltro->text().trimmed().isEmpty())
            throw KelvadroError(QStringLiteral("É necessário informar o filtro a ser pesquisado"));
        MemTable1->Close();
        FuncTAB_GERAL::ConsultaTabela(MemTable1, m_def.flag, frFiltro->text(), objectName(), true);
        ConfiguraGrid();
    } catch (const KelvadroError &e) {
        showError(e.message());
    }
}

void RegisterDeleteForm::BotaoAlteraClick()
{
    // A double click without the edit right does nothing.
    if (!BotaoAltera->isEnabled())
        return;
    try {
        checkEdit();
        TModeloCadastro::BotaoAlteraClick();
        const int chave = currentKey();
        RegisterEditForm *tela = createEdit();
        host(tela);
        tela->frNome->setFocus();
        tela->DSaltera->setDataSet(MemTable1);
        MemTable1->setFiltered(false);
        // The key is read before the filter changes. Turning filtering off, setting the expression
        // (e.g. "T06_NumGrupo = 12") and turning it back on leaves only that row for DSaltera.
        MemTable1->setFilter(m_def.key + QStringLiteral(" = ") + QString::number(chave));
        MemTable1->setFiltered(true);
        MemTable1->Edit();
        prepareEdit(tela);
    } catch (const KelvadroError &e) {
        // An edit that could not be prepared does not stay open half-way.
        if (splitOpen())
            BotaoFecharSplitClick();
        showError(e.message());
    }
}

void RegisterDeleteForm::BotaoFecharSplitClick()
{
    if (!MemTable1->Active()) {
        TModeloCadastro::BotaoFecharSplitClick();
        return;
    }
    // Read while the filter still holds the edited row, so the Locate below can return the cursor
    // there after the base close.
    const int chave = currentKey();
    if (MemTable1->Filtered()) {
        try {
            DM2->AtualizaRegistro(MemTable1, chave, m_def.flag);
        } catch (const KelvadroError &e) {
            // The panel still closes; the row keeps what the list held.
            DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        }
    }
    TModeloCadastro::BotaoFecharSplitClick();
    MemTable1->Locate(m_def.key, chave);
}

void RegisterDeleteForm::BotaoExcluiClick()
{
    try {
        TModeloCadastro::BotaoExcluiClick();
        checkDeletion();
        // Any answer other than 6 leaves the record untouched.
        if (DM->MyMessage(QStringLiteral("Confirma a exclusão ?"), QStringLiteral("YesNo"),
                          TMsgDlgType::mtConfirmation, this) != 6)
            return;
        const int chave = currentKey();
        // The server deletion runs first; if it throws, the browse row and the cached lists keep
        // the record.
        FuncTAB_GERAL::ExcluiRegistro(chave, m_def.flag, objectName(), 0);
        MemTable1->Delete();
        // Insert screens and report filters stop offering it.
        for (MemTable *TDM::*list : {m_def.insertList, m_def.editList}) {
            // A null member pointer, as materials have, is skipped, and so is an inactive list or
            // one without the key.
            MemTable *t = list ? DM->*list : nullptr;
            if (t && t->Active() && t->Locate(m_def.key, chave))
                t->Delete();
        }
        if (MemTable1->IsEmpty())
            BotaoFiltrarClick();
    } catch (const KelvadroError &e) {
        showError(e.message());
    }
}

void RegisterDeleteForm::BotaoImprimeClick()
{
    listreports::openListReport(m_def.reportScreen, this);
}

int RegisterDeleteForm::currentKey()
{
    return MemTable1->FieldByName(m_def.key).AsInteger();
}
