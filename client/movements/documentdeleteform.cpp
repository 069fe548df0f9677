/*
 * Runs the browse of one movement kind from its DocumentDef. The constructor adds a period box
 * with two date edits ahead of the filter, FormShow presets the last 30 days, and
 * BotaoFiltrarClick reads the list with the period, the filter and the kind's list code. Edit and
 * conversion filter MemTable1 to the current document and leave it in edit, so the list row serves
 * as the header of the screen they open. Closing the panel reads that document again and returns
 * the cursor to it. Delete, print and return act on the number under the key of the current row.
 */
#include "client/movements/documentdeleteform.h"

#include "client/data/formats.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/movements/documentconvertform.h"
#include "client/movements/documentprintouts.h"
#include "client/templates/janelaprincipal.h"
#include "client/templates/tablenavigation.h"
#include "protocol/tablecodes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// One date edit of the period, shown day/month/year with a calendar popup; its object name is what
// the period check in BotaoFiltrarClick is given.
QDateEdit *dataPeriodo(const char *nome, QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QLatin1String(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

DocumentDeleteForm::DocumentDeleteForm(const DocumentDef &def, QWidget *parent)
    : DeleteTemplate(def, parent)
{
    setObjectName(def.screenName("_Exclui"));
    Label1->setText(def.filterLabel);
    DBGrid1->setColumns(def.listColumns);
    BotaoImprime->setToolTip(def.printHint);
    if (!def.deleteHint.isEmpty())
        BotaoExclui->setToolTip(def.deleteHint);
    BotaoConverte->setToolTip(def.convertHint);
    BotaoConverte->setText(def.convertText);
    PanelBox->setFixedSize(def.size);

    auto *periodo = new QGroupBox(QStringLiteral(" Informe o período "), Panel2);
    periodo->setObjectName(QStringLiteral("GroupBoxPeriodo"));
    auto *linha = new QHBoxLayout(periodo);
    linha->setContentsMargins(4, 0, 4, 2);
    frData1 = dataPeriodo("frData1", periodo);
    frData2 = dataPeriodo("frData2", periodo);
    linha->addWidget(frData1);
    linha->addWidget(new QLabel(QStringLiteral("a"), periodo));
    linha->addWidget(frData2);
    // Panel2's layout must be a QHBoxLayout for this cast; the box goes in at index 1, after the
    // layout's first item.
    static_cast<QHBoxLayout *>(Panel2->layout())->insertWidget(1, periodo);
    // Tab order runs start date, end date, then the filter text.
    setTabOrder(frData1, frData2);
    setTabOrder(frData2, frFiltro);
}

void DocumentDeleteForm::FormShow()
{
    DeleteTemplate::FormShow();
    // The fourth button shows only for kinds with a fourth action; it is enabled when no right is
    // named or the named action is enabled.
    if (m_def.fourth != DocumentDef::FourthAction::NoAction) {
        BotaoConverte->setEnabled(m_def.convertAction.isEmpty() ||
                                  kwindow::actionEnabled(m_def.convertAction));
        BotaoConverte->show();
    }
    // Default period of 30 days back to today: shown on 31 March, it runs from 1 March to 31
    // March.
    frData1->setDate(QDate::currentDate().addDays(-30));
    frData2->setDate(QDate::currentDate());
    frData1->setFocus();
}

void DocumentDeleteForm::BotaoFiltrarClick()
{
    try {
        // A period the check refuses stops here, before the list is closed.
        if (!DM2->ValidaPeriodo2(this, QStringLiteral("frData1"), QStringLiteral("frData2")))
            return;
        TModeloCadastro::BotaoFiltrarClick();
        // The filter is dropped before the read, so a filter left by filterInDocument does not
        // narrow the new list.
        MemTable1->setFiltered(false);
        MemTable1->Close();
        TParametros p;
        p.vTabela = MemTable1;
        p.vFlagTab = m_def.listFlag;
        p.vFiltro = frFiltro->text().trimmed();
        p.vData1 = frData1->date();
        p.vData2 = frData2->date();
        p.vRotina = objectName();
        FuncTAB_GERAL::ConsultaParametros(p);
        // Only the listed columns the read actually returned get the quantity mask with
        // DM->vCasasDecQtd decimals.
        for (const QString &c : m_def.listQuantities)
            if (MemTable1->FindField(c).isValid())
                MemTable1->FieldByName(c).setDisplayFormat(formats::displayMask(DM->vCasasDecQtd));
        ConfiguraGrid();
    } catch (const KelvadroError &e) {
        showError(e.message());
    }
}

void DocumentDeleteForm::ownerRule(const QString &message)
{
    // Without the rule, an open list or any row, there is nothing to check.
    if (!m_def.ownerRule || !MemTable1->Active() || MemTable1->IsEmpty())
        return;
    knavigation::stopOnLastRow(MemTable1);
    // User number 1 passes every document; any other user must match the row's user field,
    // otherwise the message is thrown and the caller shows it without editing or deleting.
    if (DM->vNumUsuario != 1 &&
        MemTable1->FieldByName(m_def.userField).AsInteger() != DM->vNumUsuario)
        throw KelvadroError(message);
}

void DocumentDeleteForm::filterInDocument(int numero)
{
    // The filter becomes "<key> = <number>", e.g. "T12_NumEntrada = 57"; the table is left on the
    // document's first row in edit state, which the edit and conversion screens work on through
    // DSaltera.
    MemTable1->setFiltered(false);
    MemTable1->setFilter(m_def.key + QStringLiteral(" = ") + QString::number(numero));
    MemTable1->setFiltered(true);
    MemTable1->First();
    MemTable1->Edit();
}

void DocumentDeleteForm::BotaoAlteraClick()
{
    // A double click without the edit right does nothing.
    if (!BotaoAltera->isEnabled())
        return;
    try {
        ownerRule(m_def.ownerEditMsg);
        TModeloCadastro::BotaoAlteraClick();
        // The number is read before filterInDocument, while the cursor is still on the chosen row.
        const int numero = currentNumber();
        DocumentEditForm *tela = createEdit();
        tela->vNumero = QString::number(numero);
        tela->DSaltera->setDataSet(MemTable1);
        filterInDocument(numero);
        host(tela);
        tela->FormShow();
        tela->fields->focusInitialEdit();
    } catch (const KelvadroError &e) {
        showError(e.message());
    }
}

void DocumentDeleteForm::reloadDocument(int numero)
{
    // With one row per document, only that row is refreshed through AtualizaRegistro.
    if (!m_def.linePerItem) {
        DM2->AtualizaRegistro(MemTable1, numero, m_def.listFlag);
        return;
    }
    // The document is read into a temporary table with its number as the filter; rows whose key
    // differs are skipped in the loop below.
    MemTable novas;
    TParametros p;
    p.vTabela = &novas;
    p.vFlagTab = m_def.listFlag;
    p.vFiltro = QString::number(numero);
    p.vRotina = objectName();
    FuncTAB_GERAL::ConsultaParametros(p);
    // A pending edit is cancelled before filtering; filterInDocument puts the first row in edit
    // again, which the next Cancel undoes so the rows can be deleted.
    if (MemTable1->State() != MemTable::dsBrowse)
        MemTable1->Cancel();
    filterInDocument(numero);
    MemTable1->Cancel();
    // Every row of the document goes, then the fresh rows are appended unfiltered; a document that
    // came back with no rows simply leaves the list.
    while (!MemTable1->IsEmpty())
        MemTable1->Delete();
    MemTable1->setFiltered(false);
    const MemField chave = novas.FieldByName(m_def.key);
    for (novas.First(); !novas.Eof(); novas.Next()) {
        if (chave.AsInteger() != numero)
            continue;
        MemTable1->Append();
        MemTable1->CopyRecord(novas);
        MemTable1->Post();
    }
}

void DocumentDeleteForm::BotaoFecharSplitClick()
{
    if (!MemTable1->Active()) {
        TModeloCadastro::BotaoFecharSplitClick();
        return;
    }
    // The number is taken first, because the reload clears the filter and moves the cursor; Locate
    // returns to that document after the panel closes.
    const int numero = currentNumber();
    // A filtered list means an edit or conversion narrowed it to one document.
    if (MemTable1->Filtered()) {
        try {
            reloadDocument(numero);
        } catch (const KelvadroError &e) {
            // The panel still closes; the rows keep what the list held.
            DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        }
    }
    TModeloCadastro::BotaoFecharSplitClick();
    MemTable1->Locate(m_def.key, numero);
}

void DocumentDeleteForm::BotaoExcluiClick()
{
    try {
        ownerRule(m_def.ownerDeleteMsg);
        TModeloCadastro::BotaoExcluiClick();
        const int numero = currentNumber();
        // Only a reply of 6 to the question before + number + after carries on.
        if (DM->MyMessage(m_def.deleteBeforeMsg + QString::number(numero) + m_def.deleteAfterMsg,
                          QStringLiteral("YesNo"), TMsgDlgType::mtConfirmation, this) != 6)
            return;
        FuncTAB_GERAL::ExcluiRegistro(numero, m_def.flag, objectName(), 0);
        // Usually the row is just removed locally; the period is read again only when the list
        // became empty or the kind always reloads.
        if (!m_def.deleteAlwaysReloads) {
            MemTable1->Delete();
            if (!MemTable1->IsEmpty())
                return;
        }
        BotaoFiltrarClick();
    } catch (const KelvadroError &e) {
        showError(e.message());
    }
}

void DocumentDeleteForm::BotaoImprimeClick()
{
    try {
        TModeloCadastro::BotaoImprimeClick();
        if (!MemTable1->Active() || MemTable1->Eof())
            throw KelvadroError(QStringLiteral("Não há nota selecionada para ser impressa."));
        openDocumentPrintout(m_def.flag, currentNumber(), this);
    } catch (const KelvadroError &e) {
        showError(e.message());
    }
}

// Acts only while the button is visible and enabled, as FormShow set it from the kind and its
// right.
void DocumentDeleteForm::BotaoConverteClick()
{
    if (!BotaoConverte->isEnabled() || BotaoConverte->isHidden())
        return;
    try {
        if (m_def.fourth == DocumentDef::FourthAction::Return)
            giveBack();
        else
            convert();
    } catch (const KelvadroError &e) {
        showError(e.message());
    }
}

void DocumentDeleteForm::convert()
{
    if (!hasSelectedItem())
        throw KelvadroError(QStringLiteral("Não há item selecionado para essa operação."));
    const int numero = currentNumber();
    std::unique_ptr<DocumentConvertForm> tela(createConversion());
    // Kinds without a conversion screen return here, before the list is filtered.
    if (!tela)
        return;
    tela->vNumero = QString::number(numero);
    tela->DSaltera->setDataSet(MemTable1);
    filterInDocument(numero);
    try {
        // Errors of the modal screen are shown here, so the list is still restored below.
        tela->ShowModal();
    } catch (const KelvadroError &e) {
        showError(e.message());
    }
    tela.reset();
    // Whatever came of it, the list is read again (the filter and the edit end there).
    if (MemTable1->State() != MemTable::dsBrowse)
        MemTable1->Cancel();
    BotaoFiltrarClick();
}

void DocumentDeleteForm::giveBack()
{
    if (!hasSelectedItem())
        throw KelvadroError(QStringLiteral("Não há item selecionado para ser devolvido."));
    // A return reads the fixed loan columns T04_Material and T21_NumMaterial rather than fields of
    // the def.
    const QString material = MemTable1->FieldByName(QStringLiteral("T04_Material")).AsString();
    if (DM->MyMessage(QStringLiteral("Confirma a devolução do item ") + material +
                          QStringLiteral(" ?"),
                      QStringLiteral("YesNo"), TMsgDlgType::mtConfirmation, this) != 6)
        return;
    // The return goes through ExcluiRegistro with FlagDevolucao and the item's material as the
    // last argument, where a deletion passes 0.
    FuncTAB_GERAL::ExcluiRegistro(
        currentNumber(), proto::FlagDevolucao, objectName(),
        MemTable1->FieldByName(QStringLiteral("T21_NumMaterial")).AsInteger());
    BotaoFiltrarClick();
}

int DocumentDeleteForm::currentNumber()
{
    return MemTable1->FieldByName(m_def.key).AsInteger();
}
