/*
 * Runs a modal screen that turns one source document into a new target document, both described by
 * a ConversionDef. The constructor builds the header and new-items tables from the target's
 * fields, lays out the widgets and dims the main window. FormShow, called by ShowModal, loads the
 * source items by number and fills the new header and items. BotaoOKClick copies the typed fields,
 * validates, asks, saves header and items together and opens the printout. vNumero and DSaltera's
 * dataset must be set before ShowModal, because FormShow reads both.
 */
#include "client/movements/documentconvertform.h"

#include "client/data/formats.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/movements/documentprintouts.h"
#include "client/movements/validatedocument.h"
#include "client/templates/barraokfechar.h"
#include "client/templates/teclas.h"
#include "client/widgets/guardedstep.h"
#include "client/widgets/uppercaseedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One runner is shared by every instance; while it is empty, ShowModal falls back to exec().
std::function<void(DocumentConvertForm &)> &modalRunner()
{
    static std::function<void(DocumentConvertForm &)> runner;
    return runner;
}

// Builds a display-only field that is disabled, read-only and unfocusable, so Tab skips it.
QLineEdit *exibicao(const char *nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    e->setEnabled(false);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

DocumentConvertForm::DocumentConvertForm(const ConversionDef &def, QWidget *parent)
    : QDialog(parent), m_def(def), m_target(def.target())
{
    setObjectName(def.screenName);
    setWindowTitle(def.title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    DSaltera = new TDataSource(QStringLiteral("DSaltera"), this);
    MemTable1 = new MemTable(QStringLiteral("MemTable1"), this);
    for (const MemFieldDef &f : m_target.headerFields)
        MemTable1->AddField(f.name, f.type, f.size);
    MemTableDetOrg = new MemTable(QStringLiteral("MemTableDetOrg"), this);
    MemTableDetDst = new MemTable(QStringLiteral("MemTableDetDst"), this);
    // The new items carry no total: the server computes it.
    for (const MemFieldDef &f : m_target.items)
        if (f.name != m_target.totalField)
            MemTableDetDst->AddField(f.name, f.type, f.size);
    m_dsHeader = new TDataSource(QStringLiteral("DScabecalho"), this);
    m_dsHeader->setDataSet(MemTable1);
    m_dsItems = new TDataSource(QStringLiteral("DSitens"), this);
    m_dsItems->setDataSet(MemTableDetDst);

    auto *raiz = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    raiz->addLayout(form);
    frNumMaterial = exibicao("frNumMaterial", this);
    form->addRow(def.numberLabel, frNumMaterial);
    frNome = exibicao("frNome", this);
    form->addRow(def.nameLabel, frNome);
    // The row uses the target's first party, which for exits is the cost centre, so the order of
    // the target's parties matters. The combo writes its choice into the new header through
    // m_dsHeader.
    if (def.costCentre) {
        const PartyDef &p = m_target.parties.first();
        frLookupCenCusto = new DBLookupComboBox(p.combo, this);
        frLookupCenCusto->setMaxVisibleItems(7);
        frLookupCenCusto->bind(m_dsHeader, p.field);
        BotaoRefreshCenCusto = new QToolButton(this);
        BotaoRefreshCenCusto->setObjectName(p.reloadButton);
        BotaoRefreshCenCusto->setToolTip(p.reloadHint);
        BotaoRefreshCenCusto->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        BotaoRefreshCenCusto->setFocusPolicy(Qt::NoFocus);
        auto *linha = new QHBoxLayout;
        linha->addWidget(frLookupCenCusto, 1);
        linha->addWidget(BotaoRefreshCenCusto);
        form->addRow(p.label, linha);
        connect(BotaoRefreshCenCusto, &QToolButton::clicked, this, [this] {
            guarded([] {
                if (DM2)
                    DM2->RefreshCenCusto();
            });
        });
    }
    const DocumentDef &source = def.source();
    // The notes are bound to the source row's note columns through DSaltera. BotaoOKClick later
    // copies their text into the new header's note fields.
    frObs1 = new DBEdit(QStringLiteral("frObs1"), this);
    frObs1->bind(DSaltera, source.notes1Field, 60);
    frObs2 = new DBEdit(QStringLiteral("frObs2"), this);
    frObs2->bind(DSaltera, source.notes2Field, 60);
    auto *notas = new QVBoxLayout;
    notas->addWidget(frObs1);
    notas->addWidget(frObs2);
    form->addRow(QStringLiteral("Observações"), notas);
    frData = new QDateEdit(this);
    frData->setObjectName(QStringLiteral("frData"));
    frData->setCalendarPopup(true);
    frData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    frData->setDate(QDate::currentDate());
    form->addRow(QStringLiteral("Data Conversão"), frData);
    frNF = new QLineEdit(this);
    frNF->setObjectName(QStringLiteral("frNF"));
    // The stored column takes ten characters.
    kedits::makeUpperCase(frNF, 10);
    form->addRow(QStringLiteral("Documento"), frNF);

    DBGrid2 = new TDBGrid(QStringLiteral("DBGrid2"), this);
    DBGrid2->setFocusPolicy(Qt::ClickFocus);
    DBGrid2->setColumns(def.columns);
    DBGrid2->setDataSource(m_dsItems);
    DBGrid2->setMinimumSize(560, 220);
    raiz->addWidget(DBGrid2, 1);

    raiz->addLayout(kbuttons::okCloseBar(this, BotaoOK, BotaoFechar));

    connect(BotaoOK, &QPushButton::clicked, this, [this] { guarded([this] { BotaoOKClick(); }); });
    connect(BotaoFechar, &QPushButton::clicked, this,
            [this] { guarded([this] { BotaoFecharClick(); }); });

    // The main window is dimmed behind the screen.
    m_dimmed = true;
    // ModalBegin is paired with exactly one ModalEnd, run by done() or, if done never ran, by the
    // destructor; m_dimmed records that one is still owed.
    if (DM)
        DM->ModalBegin();
    // The cost-centre list is reloaded only when it is not active. The combo then stores the
    // party's key column and shows its name column.
    if (frLookupCenCusto) {
        if (!DM->MemCenCusto_Inc->Active() && DM2)
            DM2->RefreshCenCusto();
        const PartyDef &p = m_target.parties.first();
        frLookupCenCusto->setList(DM->MemCenCusto_Inc, p.key, p.shown);
    }
}

DocumentConvertForm::~DocumentConvertForm()
{
    if (m_dimmed && DM)
        DM->ModalEnd();
}

void DocumentConvertForm::setModalRunner(std::function<void(DocumentConvertForm &)> runner)
{
    modalRunner() = std::move(runner);
}

// FormShow runs before either path, so a test script drives an already prepared document. The
// runner path returns whatever result the script left through accept, reject or done.
int DocumentConvertForm::ShowModal()
{
    FormShow();
    if (modalRunner()) {
        modalRunner()(*this);
        return result();
    }
    return exec();
}

// Clearing the flag stops the destructor from calling ModalEnd a second time.
void DocumentConvertForm::done(int r)
{
    if (m_dimmed && DM)
        DM->ModalEnd();
    m_dimmed = false;
    QDialog::done(r);
}

void DocumentConvertForm::FormShow()
{
    MemTable *source = DSaltera->DataSet();
    const DocumentDef &defOrigem = m_def.source();
    frData->setDate(QDate::currentDate());
    // The source number is zero-padded to six characters, so "42" shows as "000042".
    frNumMaterial->setText(vNumero.rightJustified(6, QLatin1Char('0')));
    if (source && source->Active() && !source->IsEmpty())
        frNome->setText(source->FieldByName(m_def.nameField).AsString());
    // Closing and reopening empties the new items, so showing the screen again does not duplicate
    // them.
    MemTableDetDst->Close();
    MemTableDetDst->Open();
    TParametros p;
    p.vTabela = MemTableDetOrg;
    p.vFlagTab = defOrigem.itemsFlag;
    p.vFiltro = vNumero;
    p.vRotina = objectName();
    MemTableDetOrg->Close();
    // The query fills MemTableDetOrg with the items of source number vNumero, using the source's
    // item flag.
    FuncTAB_GERAL::ConsultaParametros(p);
    // Without source items or a source dataset, MemTable1 is left unfilled, and BotaoOKClick then
    // refuses with its "no items" error.
    if (MemTableDetOrg->Active() && !MemTableDetOrg->IsEmpty() && source) {
        MemTable1->Close();
        MemTable1->Open();
        MemTable1->Append();
        // Key 0 marks the header as new. sourceField receives the source number as an integer, so
        // "42" becomes 42.
        MemTable1->FieldByName(m_target.key).setAsInteger(0);
        MemTable1->FieldByName(m_def.sourceField).setAsInteger(vNumero.toInt());
        for (const auto &par : m_def.fromSource)
            MemTable1->FieldByName(par.first).setValue(source->FieldByName(par.second).Value());
        // The unit values are fixed once, with the date shown when the screen opens.
        for (MemTableDetOrg->First(); !MemTableDetOrg->Eof(); MemTableDetOrg->Next()) {
            const MemField material = MemTableDetOrg->FieldByName(m_def.sourceMaterial);
            double valor = 0;
            // The unit value comes from the named source column (T11_Valor for orders). Otherwise
            // it is the average cost at frData's date, which was reset to today above, or else the
            // item row's T04_UltCusto.
            if (!m_def.sourceValue.isEmpty())
                valor = MemTableDetOrg->FieldByName(m_def.sourceValue).AsFloat();
            else if (DM->vUsarCustoMedio)
                valor = FuncTAB_GERAL::ConsultaCustoMedio(material.AsString(), objectName(),
                                                          frData->date());
            else
                valor = MemTableDetOrg->FieldByName(QStringLiteral("T04_UltCusto")).AsFloat();
            MemTableDetDst->Append();
            MemTableDetDst->FieldByName(m_target.quantityField)
                .setAsFloat(MemTableDetOrg->FieldByName(m_def.sourceQuantity).AsFloat());
            MemTableDetDst->FieldByName(m_target.materialField).setAsInteger(material.AsInteger());
            MemTableDetDst->FieldByName(QStringLiteral("T04_Material"))
                .setAsString(
                    MemTableDetOrg->FieldByName(QStringLiteral("T04_Material")).AsString());
            MemTableDetDst->FieldByName(m_target.valueField).setAsFloat(valor);
            MemTableDetDst->Post();
        }
        // The grid starts on the first new item. The display masks follow the configured decimal
        // places for quantities and values.
        MemTableDetDst->First();
        MemTableDetDst->FieldByName(m_target.quantityField)
            .setDisplayFormat(formats::displayMask(DM->vCasasDecQtd));
        MemTableDetDst->FieldByName(m_target.valueField)
            .setDisplayFormat(formats::displayMask(DM->vCasasDecVal));
    }
    if (frLookupCenCusto)
        frLookupCenCusto->setFocus();
    else
        frData->setFocus();
}

void DocumentConvertForm::BotaoOKClick()
{
    MemTable *source = DSaltera->DataSet();
    try {
        if (!MemTable1->Active() || MemTable1->IsEmpty())
            throw KelvadroError(
                QStringLiteral("O documento de origem não tem itens: nada a converter."));
        // Edit is entered only from browse; a header still in edit from a failed earlier attempt
        // is written as it is.
        if (MemTable1->State() == MemTable::dsBrowse)
            MemTable1->Edit();
        MemTable1->FieldByName(m_target.notes1Field).setAsString(frObs1->text());
        MemTable1->FieldByName(m_target.notes2Field).setAsString(frObs2->text());
        MemTable1->FieldByName(m_target.dateField).setAsDate(frData->date());
        MemTable1->FieldByName(m_target.documentField).setAsString(frNF->text());
        // Without userFromSource, the new document belongs to the logged-in user.
        if (!m_def.userFromSource)
            MemTable1->FieldByName(m_target.userField).setAsInteger(DM->vNumUsuario);
        MemTable1->Post();
        // Notes typed here change only the browse's copy of the source.
        if (source && source->State() != MemTable::dsBrowse)
            source->Post();
        // Validation runs after both Posts, so it sees the final header. Its KelvadroError lands
        // in the catch below, which chooses the field to focus.
        m_target.validate(MemTable1, MemTableDetDst);
        // Any reply other than 6 is turned into an error, so declining shows a message and leaves
        // the screen open.
        if (DM->MyMessage(m_def.question, QStringLiteral("YesNo"), TMsgDlgType::mtConfirmation,
                          this) != 6)
            throw KelvadroError(QStringLiteral("A conversão não foi realizada."));
        QString numero;
        // Saves header and items together under the target's flag. The new number comes back in
        // numero and replaces vNumero, which the printout then uses.
        FuncTAB_GERAL::GravaMestreDetalhe(MemTable1, MemTableDetDst, m_target.flag, objectName(),
                                          numero);
        vNumero = numero;
        if (source && source->Active() && !source->IsEmpty())
            source->Edit();
    } catch (const KelvadroError &e) {
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        // Recovery discards the source's pending changes and reopens it for editing, and puts the
        // header back in edit so another OK can write it. Errors raised here are swallowed so that
        // focusStep still runs.
        try {
            if (source && source->Active() && !source->IsEmpty()) {
                source->Cancel();
                source->Edit();
            }
            if (MemTable1->Active() && !MemTable1->IsEmpty())
                MemTable1->Edit();
        } catch (const KelvadroError &) {
        }
        focusStep(errorTarget(e));
        return;
    }
    DM->MsgSucesso(QStringLiteral("Conversão realizada com sucesso."));
    // Errors from the printout are only reported, because the document is already saved and the
    // screen still closes with accept.
    try {
        openDocumentPrintout(m_target.flag, vNumero.toInt(), this);
    } catch (const KelvadroError &e) {
        // The conversion stands.
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
    }
    accept();
}

// Focuses the widget of a failed step. Party1 without a cost-centre combo and any other target
// fall back to the items grid.
void DocumentConvertForm::focusStep(StepTarget alvo)
{
    switch (alvo) {
    case StepTarget::Date:
        frData->setFocus();
        return;
    case StepTarget::Document:
        frNF->setFocus();
        return;
    case StepTarget::Party1:
        if (frLookupCenCusto) {
            frLookupCenCusto->setFocus();
            return;
        }
        break;
    default:
        break;
    }
    DBGrid2->setFocus();
}

// A step's error message is shown with this screen as the message's parent.
void DocumentConvertForm::guarded(const std::function<void()> &passo)
{
    kguard::runStep(passo, [this](const QString &texto) {
        DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, this);
    });
}

void DocumentConvertForm::BotaoFecharClick()
{
    reject();
}

void DocumentConvertForm::keyPressEvent(QKeyEvent *event)
{
    // Keys handleKey does not take go to QDialog's default handling; the close action it receives
    // is BotaoFecharClick.
    if (!kkeys::handleKey(this, event, [this] { BotaoFecharClick(); }))
        QDialog::keyPressEvent(event);
}
