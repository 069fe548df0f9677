/*
 * Materials browse. After filtering, the balance column takes the quantity mask. Insert opens a
 * hosted insert screen on a new record. Edit narrows MemTable1 to the chosen row by its key, puts
 * it in edit mode, binds it to the edit screen and only then hosts it.
 */
#include "client/registers/tformt04_mate_exclui.h"

#include "client/data/formats.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"

void TFormT04_MATE_Exclui::BotaoFiltrarClick()
{
    RegisterDeleteForm::BotaoFiltrarClick();
    // The mask is applied only when the filter returned rows; the viewport update repaints the
    // grid in the new format.
    if (MemTable1->Active() && !MemTable1->IsEmpty()) {
        MemField saldo = MemTable1->FindField(QStringLiteral("T04_Saldo"));
        if (saldo.isValid()) {
            saldo.setDisplayFormat(formats::displayMask(DM->vCasasDecQtd));
            DBGrid1->viewport()->update();
        }
    }
}

void TFormT04_MATE_Exclui::BotaoIncluiClick()
{
    try {
        TModeloCadastro::BotaoIncluiClick();
        auto *tela = new TFormT04_MATE_Inclui;
        host(tela);
        tela->FormShow();
        tela->NovoRegistro();
    } catch (const KelvadroError &e) {
        showError(e.message());
    }
}

void TFormT04_MATE_Exclui::BotaoAlteraClick()
{
    // A double click without the edit right does nothing.
    if (!BotaoAltera->isEnabled())
        return;
    try {
        TModeloCadastro::BotaoAlteraClick();
        // The key is read before the filter is dropped, because dropping the filter may move the
        // current row.
        const qint64 numero = MemTable1->FieldByName(def().key).AsLargeInt();
        auto *tela = new TFormT04_MATE_Altera;
        tela->DSaltera->setDataSet(MemTable1);
        // Turning filtering off and on applies the new expression, for example "<key> = 15",
        // leaving only that row.
        MemTable1->setFiltered(false);
        MemTable1->setFilter(def().key + QStringLiteral(" = ") + QString::number(numero));
        MemTable1->setFiltered(true);
        // The row is in edit mode before the screen is hosted and reads it.
        MemTable1->Edit();
        // Only now: showing reads the photograph of the bound row.
        host(tela);
        tela->FormShow();
        // The material's group is missing from the cached list: read the lists again.
        if (tela->fields.frLookupGrupo->currentText().isEmpty())
            tela->BotaoRefreshGrupoClick();
        tela->frNome->setFocus();
    } catch (const KelvadroError &e) {
        showError(e.message());
    }
}
