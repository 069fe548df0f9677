/*
 * Builds the shared body of a movement document's insert and edit screens from a DocumentDef, then
 * runs its item workflow. The constructor lays out the party rows, the date line, the material
 * strip with its number edits and buttons, the item grid over the in-memory MemTableDet, and the
 * notes with an optional total. It then chains the tab order and routes the buttons through
 * guarded. display must run before use: it sets masks, attaches party lists and, on the edit
 * screen, loads the document's items. addItem checks the strip's material and appends a row,
 * updateTotal re-sums it, and save posts the header and sends a one-row copy of it with the items.
 */
#include "client/movements/documentfields.h"

#include "client/data/formats.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/widgets/guardedstep.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>

namespace {

// The longest name of a register a party combo lists (a supplier's).
constexpr int kCaracteresNome = 40;
// Columns of the outer grid: the date line, the item entry and the grid span all of them, and the
// total takes the last one (index kColunas - 1 = 3) beside the notes.
constexpr int kColunas = 4;

// The label gets `buddy` as its buddy, so its mnemonic moves the focus to that control.
QLabel *rotulo(const QString &texto, QWidget *parent, QWidget *buddy)
{
    auto *l = new QLabel(texto, parent);
    l->setBuddy(buddy);
    return l;
}

// A display-only edit: disabled, read-only and out of the focus chain, so Tab skips it and only
// setText fills it.
QLineEdit *exibicao(const QString &nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setEnabled(false);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Reads the minimum-stock switch from the configuration table's current row; an inactive or empty
// table, or one without the field, means no warning.
bool avisoEstoqueMinimo()
{
    MemTable *cfg = DM->MemConfig;
    if (!cfg->Active() || cfg->IsEmpty())
        return false;
    const MemField f = cfg->FindField(QStringLiteral("T03_AvisoEstqMin"));
    return f.isValid() && f.AsBoolean();
}

} // namespace

// Rows are numbered in build order: parties, date line, item entry, grid, notes. With two parties
// that gives rows 0 and 1, then 2, 3, 4 and 5. Every widget exists before the tab order and the
// connections are set, since both need them. m_def is a reference, so `def` must outlive this
// object, which `tela` owns.
DocumentFields::DocumentFields(const DocumentDef &def, FormScreen *tela, TDataSource *headerTable,
                               bool editing)
    : QObject(tela), m_def(def), m_screen(tela), m_header(headerTable), m_editing(editing)
{
    QWidget *painel = tela->Panel1;
    auto *grade = new QGridLayout;
    grade->setContentsMargins(0, 0, 0, 0);
    // Columns: label, party combo, its reload button, and the rest of the row (the total),
    // which takes the width the others leave.
    grade->setColumnStretch(kColunas - 1, 1);
    tela->Campos->addLayout(grade);
    int linha = 0;
    for (const PartyDef &p : def.parties)
        buildParty(p, grade, linha++);

    // Date, document and, on the edit screen, the number.
    auto *cabeca = new QHBoxLayout;
    frData = new QDateEdit(painel);
    frData->setObjectName(QStringLiteral("frData"));
    frData->setCalendarPopup(true);
    frData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    frData->setDate(QDate::currentDate());
    cabeca->addWidget(rotulo(def.dateLabel, painel, frData));
    cabeca->addWidget(frData);
    // frNF exists only for kinds with a document field and stays null otherwise; the tab order and
    // giveFocus both allow for that.
    if (!def.documentField.isEmpty()) {
        frNF = new DBEdit(QStringLiteral("frNF"), painel);
        frNF->setCharCase(CharCase::Upper);
        frNF->bind(headerTable, def.documentField, 10);
        const QString r =
            editing && !def.editDocumentLabel.isEmpty() ? def.editDocumentLabel : def.documentLabel;
        cabeca->addWidget(rotulo(r, painel, frNF));
        cabeca->addWidget(frNF);
    }
    if (editing) {
        frNumMaterial = exibicao(QStringLiteral("frNumMaterial"), painel);
        cabeca->addWidget(rotulo(def.numberLabel, painel, frNumMaterial));
        cabeca->addWidget(frNumMaterial);
    }
    cabeca->addStretch();
    grade->addLayout(cabeca, linha++, 0, 1, kColunas);

    // The item entry: the strip, the numbers, the buttons.
    auto *entrada = new QHBoxLayout;
    Frame_Material1 = new TFrame_Material(painel);
    entrada->addWidget(Frame_Material1, 1);
    auto *numeros = new QGroupBox(painel);
    auto *caixa = new QGridLayout(numeros);
    int coluna = 0;
    // Adds a number edit to the box's next column, with its caption in row 0 and the edit in row
    // 1. With checkBalance and a typed value, Saldo takes column 0, Quantidade 1 and Valor Unit.
    // 2. A read-only edit is disabled and takes no focus.
    auto numero = [&](TCalcEdit *&e, const char *nome, const QString &texto, bool somenteLeitura) {
        e = new TCalcEdit(QLatin1String(nome), numeros);
        if (somenteLeitura) {
            e->setEnabled(false);
            e->setFocusPolicy(Qt::NoFocus);
        }
        caixa->addWidget(new QLabel(texto, numeros), 0, coluna);
        caixa->addWidget(e, 1, coluna++);
    };
    // frSaldo exists only when the kind checks the balance, and frValor only when it has a value.
    // Under Cost the value is read-only because addItem takes it from the strip. Other methods
    // test these pointers before use.
    if (def.checkBalance)
        numero(frSaldo, "frSaldo", QStringLiteral("Saldo"), true);
    numero(frQtd, "frQtd", QStringLiteral("Quantidade"), false);
    if (def.value != DocumentDef::ValueMode::NoValue)
        numero(frValor, "frValor", QStringLiteral("Valor Unit."),
               def.value == DocumentDef::ValueMode::Cost);
    entrada->addWidget(numeros);
    auto *botoes = new QVBoxLayout;
    BotaoAdicionaItem = new QPushButton(QStringLiteral("Adiciona"), painel);
    BotaoAdicionaItem->setObjectName(QStringLiteral("BotaoAdicionaItem"));
    BotaoAdicionaItem->setToolTip(def.addHint);
    BotaoExcluiItem = new QPushButton(QStringLiteral("Exclui"), painel);
    BotaoExcluiItem->setObjectName(QStringLiteral("BotaoExcluiItem"));
    BotaoExcluiItem->setToolTip(QStringLiteral("exclui o item selecionado na grade ao lado."));
    botoes->addWidget(BotaoAdicionaItem);
    botoes->addWidget(BotaoExcluiItem);
    entrada->addLayout(botoes);
    grade->addLayout(entrada, linha++, 0, 1, kColunas);

    // The items stay in this in-memory table until save sends them; its fields come from the
    // kind's item list, and the grid shows it through DSdet.
    MemTableDet = new MemTable(QStringLiteral("MemTableDet"), this);
    for (const MemFieldDef &f : def.items)
        MemTableDet->AddField(f.name, f.type, f.size);
    DSdet = new TDataSource(QStringLiteral("DSdet"), this);
    DSdet->setDataSet(MemTableDet);
    DBGrid2 = new TDBGrid(QStringLiteral("DBGrid2"), painel);
    DBGrid2->setFocusPolicy(Qt::NoFocus);
    DBGrid2->setColumns(editing && !def.editItemColumns.isEmpty() ? def.editItemColumns
                                                                  : def.itemColumns);
    DBGrid2->setDataSource(DSdet);
    DBGrid2->setMinimumHeight(200);
    // Every added item refits the columns: measuring the rows in view and a sample of the
    // rest keeps an item quick on a document of hundreds of items.
    DBGrid2->horizontalHeader()->setResizeContentsPrecision(100);
    grade->addWidget(DBGrid2, linha++, 0, 1, kColunas);

    // The notes (the template's name edit is the first line) and the total.
    tela->Panel1->layout()->removeWidget(tela->LabelNome);
    tela->Panel1->layout()->removeWidget(tela->frNome);
    tela->LabelNome->setText(def.notesLabel);
    tela->frNome->setCharCase(CharCase::Normal);
    tela->frNome->bind(headerTable, def.notes1Field, 60);
    frObs2 = new DBEdit(QStringLiteral("frObs2"), painel);
    frObs2->bind(headerTable, def.notes2Field, 60);
    auto *notas = new QVBoxLayout;
    notas->addWidget(tela->LabelNome);
    notas->addWidget(tela->frNome);
    notas->addWidget(frObs2);
    // With a total, the notes take 3 of the 4 columns and leave the last one to it; without one
    // they span the whole row.
    grade->addLayout(notas, linha, 0, 1, def.hasTotal() ? kColunas - 1 : kColunas);
    if (def.hasTotal()) {
        frTotalNota = exibicao(QStringLiteral("frTotalNota"), painel);
        frTotalNota->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *total = new QVBoxLayout;
        total->addWidget(rotulo(QStringLiteral("Total da Nota"), painel, frTotalNota));
        total->addWidget(frTotalNota);
        total->addStretch();
        grade->addLayout(total, linha, kColunas - 1);
    }

    // Enter and Tab follow the order of the screen.
    QList<QWidget *> ordem;
    // Order: parties, date, document, code, quantity, the value only when it can be typed, then
    // add, notes and OK. The balance and a cost value are left out because they never take focus.
    // n controls make n - 1 links.
    for (DBLookupComboBox *c : std::as_const(combos))
        ordem << c;
    ordem << frData;
    if (frNF)
        ordem << frNF;
    ordem << Frame_Material1->frCodBarras << frQtd;
    if (frValor && frValor->isEnabled())
        ordem << frValor;
    ordem << BotaoAdicionaItem << tela->frNome << frObs2 << tela->BotaoOK;
    for (int i = 1; i < ordem.size(); ++i)
        QWidget::setTabOrder(ordem[i - 1], ordem[i]);

    // Leaving the code edit fetches the material and copies its value and balance into the edits.
    Frame_Material1->frCodBarrasOnExit = [this] { leaveCode(); };
    connect(BotaoAdicionaItem, &QPushButton::clicked, this,
            [this] { guarded([this] { addItem(); }); });
    connect(BotaoExcluiItem, &QPushButton::clicked, this,
            [this] { guarded([this] { deleteItem(); }); });
}

// One party row: label in column 0, combo in 1, reload button in 2. The constructor walks
// def.parties in order, so combos[i] and reloadButtons[i] belong to m_def.parties[i]. display,
// reloadParty and focusInitialEdit rely on that.
void DocumentFields::buildParty(const PartyDef &p, QGridLayout *grade, int linha)
{
    QWidget *painel = m_screen->Panel1;
    auto *combo = new DBLookupComboBox(p.combo, painel);
    combo->bind(m_header, p.field);
    // Room for a whole name whatever the list holds when the screen is first shown (it may
    // still be loading); a longer name widens the combo when it comes.
    combo->setMinimumContentsLength(kCaracteresNome);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    auto *reler = new QToolButton(painel);
    reler->setObjectName(p.reloadButton);
    reler->setToolTip(p.reloadHint);
    reler->setIcon(painel->style()->standardIcon(QStyle::SP_BrowserReload));
    reler->setFocusPolicy(Qt::NoFocus);
    grade->addWidget(rotulo(p.label, painel, combo), linha, 0);
    grade->addWidget(combo, linha, 1);
    grade->addWidget(reler, linha, 2);
    // Taken before the append, so the first party gets 0; the reload slot captures it by value.
    const int indice = int(combos.size());
    combos << combo;
    reloadButtons << reler;
    connect(reler, &QToolButton::clicked, this,
            [this, indice] { guarded([this, indice] { reloadParty(indice); }); });
}

// The reporter handed to kguard::runStep shows the text in an error box over this screen.
void DocumentFields::guarded(const std::function<void()> &passo)
{
    kguard::runStep(passo, [this](const QString &texto) {
        DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, m_screen);
    });
}

// Calls the party's reload member function on DM2 and does nothing while DM2 is null; `indice`
// must be a valid party index.
void DocumentFields::reloadParty(int indice)
{
    if (DM2)
        (DM2->*m_def.parties[indice].reload)();
}

// Masks come from DM's decimal counts. Each combo is attached to its cached list, and a list that
// is not active is reloaded first. The insert screen then only resets the date. The edit screen
// takes the date from the header row, shows the number and queries the items of `numero`, then
// refits the masks and the total.
void DocumentFields::display(const QString &numero)
{
    const int casasQtd = DM->vCasasDecQtd;
    const int casasVal = DM->vCasasDecVal;
    frQtd->setMask(formats::displayMask(casasQtd), casasQtd);
    if (frSaldo)
        frSaldo->setMask(formats::displayMask(casasQtd), casasQtd);
    if (frValor) {
        // A kind's own edit mask and decimals override the value mask.
        if (m_def.valueEditMask.isEmpty())
            frValor->setMask(formats::displayMask(casasVal), casasVal);
        else
            frValor->setMask(m_def.valueEditMask, m_def.valueEditDecimals);
    }
    for (int i = 0; i < combos.size(); ++i) {
        const PartyDef &p = m_def.parties[i];
        // Edit and insert screens may use different lists of DM, chosen through member pointers.
        MemTable *list = DM->*(m_editing ? p.editList : p.insertList);
        if (!list->Active())
            reloadParty(i);
        combos[i]->setList(list, p.key, p.shown);
    }
    if (!m_editing) {
        frData->setDate(QDate::currentDate());
        frData->setEnabled(m_def.data != DocumentDef::DateMode::Today);
        return;
    }
    MemTable *cab = headerTable();
    // An absent, inactive or empty header, or a null stored date, keeps whatever date the edit
    // already shows.
    if (cab && cab->Active() && !cab->IsEmpty()) {
        const MemField d = cab->FieldByName(m_def.dateField);
        if (!d.IsNull())
            frData->setDate(d.AsDate());
    }
    frData->setEnabled(m_def.data == DocumentDef::DateMode::Editable);
    // Padded to six digits: "42" shows as "000042"; a longer number stays whole.
    frNumMaterial->setText(numero.rightJustified(6, QLatin1Char('0')));
    TParametros p;
    p.vTabela = MemTableDet;
    p.vFlagTab = m_def.itemsFlag;
    p.vFiltro = numero;
    p.vRotina = m_screen->objectName();
    MemTableDet->Close();
    FuncTAB_GERAL::ConsultaParametros(p);
    // Masks go on only when the query left rows; updateTotal runs either way and shows 0 when
    // there are none.
    if (MemTableDet->Active() && !MemTableDet->IsEmpty())
        applyItemMasks();
    updateTotal();
}

// Quantity uses DM's quantity decimals; value and total use its value decimals, each only when the
// kind has that column.
void DocumentFields::applyItemMasks()
{
    const QString qtd = formats::displayMask(DM->vCasasDecQtd);
    const QString val = formats::displayMask(DM->vCasasDecVal);
    MemTableDet->FieldByName(m_def.quantityField).setDisplayFormat(qtd);
    if (!m_def.valueField.isEmpty())
        MemTableDet->FieldByName(m_def.valueField).setDisplayFormat(val);
    if (m_def.hasTotal())
        MemTableDet->FieldByName(m_def.totalField).setDisplayFormat(val);
}

// Starts a blank document: the header table is reopened with a new row, and the items are emptied
// by closing and reopening their table. Only Editable mode resets the date. LockedAfterFirstItem
// gets its date back after addItem disabled it, and Today keeps display's setting.
void DocumentFields::newRecord()
{
    MemTable *cab = headerTable();
    cab->Close();
    cab->Open();
    cab->Append();
    if (m_def.data == DocumentDef::DateMode::Editable)
        frData->setDate(QDate::currentDate());
    if (m_def.data == DocumentDef::DateMode::LockedAfterFirstItem)
        frData->setEnabled(true);
    MemTableDet->Close();
    MemTableDet->Open();
    applyItemMasks();
    updateTotal();
    clearItem();
    if (!combos.isEmpty())
        combos.first()->setFocus();
}

void DocumentFields::newDetailRecord()
{
    clearItem();
    Frame_Material1->frCodBarras->setFocus();
}

void DocumentFields::clearItem()
{
    Frame_Material1->clear();
    frQtd->setValue(0);
    if (frValor)
        frValor->setValue(0);
    if (frSaldo)
        frSaldo->setValue(0);
}

// The strip fetches the material for the code, then its value and balance overwrite the edits,
// replacing any value typed before; addItem saves such a value first.
void DocumentFields::leaveCode()
{
    Frame_Material1->frCodBarrasExit();
    if (frValor)
        frValor->setValue(Frame_Material1->vValor);
    if (frSaldo)
        frSaldo->setValue(Frame_Material1->vSaldo);
}

// Scans every item row and compares material numbers as integers; an inactive table, or a kind
// without the material column, finds nothing.
bool DocumentFields::alreadyIncluded(int material) const
{
    const int c = MemTableDet->FindFieldIndex(m_def.materialField);
    if (!MemTableDet->Active() || c < 0)
        return false;
    for (int r = 0; r < MemTableDet->RecordCount(); ++r)
        if (MemTableDet->valueAt(r, c).toInt() == material)
            return true;
    return false;
}

void DocumentFields::giveFocus(QWidget *w)
{
    // A control that cannot take the focus leaves it where it was.
    if (w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus();
}

// Where a duplicate item sends the focus on this screen: the code, the quantity, or nullptr for
// Stay, which giveFocus ignores so the focus stays put.
QWidget *DocumentFields::duplicateTarget() const
{
    switch (m_editing ? m_def.duplicateFocusEdit : m_def.duplicateFocusInsert) {
    case DocumentDef::DuplicateFocus::Code:
        return Frame_Material1->frCodBarras;
    case DocumentDef::DuplicateFocus::Quantity:
        return frQtd;
    case DocumentDef::DuplicateFocus::Stay:
        break;
    }
    return nullptr;
}

// Checks run in a fixed order, and the first failure refuses the item: code present, material
// fetched, quantity above 0, quantity within the balance, value present when required, material
// not yet listed. Only then is a row appended and posted. After that come the total, the
// minimum-stock warning and a cleared entry.
void DocumentFields::addItem()
{
    // Returns void, so `return refuse(...)` both reports and leaves addItem.
    auto refuse = [this](const QString &texto, QWidget *alvo) {
        DM->MyMessage(texto, QStringLiteral("OK"), TMsgDlgType::mtError, m_screen);
        giveFocus(alvo);
    };
    TFrame_Material *strip = Frame_Material1;
    const QString semCodigo =
        QStringLiteral("É necessário informar o número ou o código de barras do material.");
    if (strip->frCodBarras->text().trimmed().isEmpty())
        return refuse(semCodigo, strip->frCodBarras);
    // The item is the material of the code on screen: a code typed but never left is fetched
    // now (a unit value typed meanwhile stays); one the server refuses adds nothing.
    if (!strip->hasFetchedCode()) {
        // Kept because leaveCode overwrites frValor with the strip's value; only a positive typed
        // value is put back.
        const double digitado = frValor && frValor->isEnabled() ? frValor->value() : 0;
        leaveCode();
        if (digitado > 0)
            frValor->setValue(digitado);
        if (strip->frCodBarras->text().trimmed().isEmpty())
            return; // the strip told the user why
        if (!strip->hasFetchedCode())
            return refuse(semCodigo, strip->frCodBarras);
    }
    const double qtd = frQtd->value();
    if (qtd <= 0)
        return refuse(QStringLiteral("É necessário informar a quantidade."), frQtd);
    // The balance the strip read from the server, not the rounded display of it.
    if (m_def.checkBalance && qtd > strip->vSaldo)
        return refuse(QStringLiteral("A quantidade não pode ser superior ao saldo existente."),
                      frQtd);
    // A cost comes from the strip itself: the edit shows it rounded to its decimals.
    const bool custo = m_def.value == DocumentDef::ValueMode::Cost;
    // Cost takes the strip's unrounded vValor. Otherwise it is the edit's value, or 0 for a kind
    // without a value edit.
    const double valor = custo ? strip->vValor : frValor ? frValor->value() : 0;
    // Typed values are always required. A cost is required only when the kind asks for it, and
    // only on insert. NoValue never requires one, so with Typed a value of 0 refuses the item.
    const bool valorObrigatorio =
        m_def.value == DocumentDef::ValueMode::Typed || (custo && m_def.costRequired && !m_editing);
    if (valorObrigatorio && valor <= 0)
        return refuse(QStringLiteral("É necessário informar o valor unitário."), frValor);
    const int material = strip->frNumMaterial->value();
    if (alreadyIncluded(material))
        return refuse(m_def.duplicateMsg, duplicateTarget());

    // The name comes from the strip and goes under the fixed column T04_Material; the value and
    // total are written only when the kind has those columns.
    MemTableDet->Append();
    MemTableDet->FieldByName(m_def.materialField).setAsInteger(material);
    MemTableDet->FieldByName(QStringLiteral("T04_Material")).setAsString(strip->frMaterial->text());
    MemTableDet->FieldByName(m_def.quantityField).setAsFloat(qtd);
    if (!m_def.valueField.isEmpty())
        MemTableDet->FieldByName(m_def.valueField).setAsFloat(valor);
    // Total is quantity times unit value: 3 × 2.50 gives 7.50.
    if (m_def.hasTotal())
        MemTableDet->FieldByName(m_def.totalField).setAsFloat(qtd * valor);
    MemTableDet->Post();
    updateTotal();

    // Warns only after the item is added, when the balance left falls under the minimum. Balance
    // 10, quantity 8 and minimum 3 leave 2 and warn; leaving exactly 3 does not.
    if (m_def.checkBalance && avisoEstoqueMinimo() && strip->vSaldo - qtd < strip->vEstqMinino)
        DM->MyMessage(m_def.minimumStockMsg, QStringLiteral("OK"), TMsgDlgType::mtInformation,
                      m_screen);
    newDetailRecord();
    // In LockedAfterFirstItem mode the first item fixes the date until newRecord.
    if (m_def.data == DocumentDef::DateMode::LockedAfterFirstItem)
        frData->setEnabled(false);
}

// Nothing happens on an inactive table or at Eof. Only a reply equal to 6 deletes the current row,
// the one selected in the grid, and re-sums the total.
void DocumentFields::deleteItem()
{
    if (!MemTableDet->Active() || MemTableDet->Eof())
        return;
    if (DM->MyMessage(m_def.deleteItemMsg, QStringLiteral("YesNo"), TMsgDlgType::mtConfirmation,
                      m_screen) != 6)
        return;
    MemTableDet->Delete();
    updateTotal();
}

// Sums the total column over every row and shows it with DM's value decimals. Without a total edit
// it does nothing; an inactive table or a missing column shows 0.
void DocumentFields::updateTotal()
{
    if (!frTotalNota)
        return;
    double total = 0;
    const int c = MemTableDet->FindFieldIndex(m_def.totalField);
    if (MemTableDet->Active() && c >= 0)
        for (int r = 0; r < MemTableDet->RecordCount(); ++r)
            total += MemTableDet->valueAt(r, c).toDouble();
    frTotalNota->setText(formats::formatFloat(formats::displayMask(DM->vCasasDecVal), total));
}

// Sets the user, and as the screen allows the date and a zero source, posts the header and runs
// the kind's validation. Both steps sit in the try, so a KelvadroError from either reaches the
// catch. On success the edit screen stays in edit with a clear entry, and the insert screen starts
// a new document.
bool DocumentFields::save()
{
    MemTable *cab = headerTable();
    if (!cab)
        return false;
    try {
        // Fields can be set only in an edit state, so a browsing header is put into edit first.
        if (cab->State() == MemTable::dsBrowse)
            cab->Edit();
        cab->FieldByName(m_def.userField).setAsInteger(DM->vNumUsuario);
        // A locked date on the edit screen keeps the stored one.
        if (!m_editing || m_def.data == DocumentDef::DateMode::Editable)
            cab->FieldByName(m_def.dateField).setAsDate(frData->date());
        if (!m_editing && !m_def.sourceField.isEmpty())
            cab->FieldByName(m_def.sourceField).setAsInteger(0);
        cab->Post();
        m_def.validate(cab, MemTableDet);
        // One header row, the one on screen: a list of one row per item holds the document
        // once per item.
        MemTable linha;
        linha.CopyStructure(*cab);
        linha.Open();
        linha.Append();
        linha.CopyRecord(*cab);
        linha.Post();
        QString numero;
        FuncTAB_GERAL::GravaMestreDetalhe(&linha, MemTableDet, m_def.flag, m_screen->objectName(),
                                          numero);
        if (m_editing) {
            cab->Edit();
            // An item refused before the save is not part of the document.
            clearItem();
            DM->MsgSucesso(QStringLiteral("Alteração realizada com sucesso."));
            m_screen->frNome->setFocus();
        } else {
            DM->MsgSucesso(QStringLiteral("Inclusão realizada com sucesso."));
            newRecord();
        }
        return true;
    } catch (const KelvadroError &e) {
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, m_screen);
        try {
            if (m_editing)
                cab->Cancel();
            cab->Edit();
        } catch (const KelvadroError &) {
        }
        focusStep(errorTarget(e));
        return false;
    }
}

// Party targets use value(), which gives nullptr when there are fewer combos; frNF may be null
// too; giveFocus ignores both.
void DocumentFields::focusStep(StepTarget alvo)
{
    switch (alvo) {
    case StepTarget::Party1:
        return giveFocus(combos.value(0));
    case StepTarget::Party2:
        return giveFocus(combos.value(1));
    case StepTarget::Reason:
        return giveFocus(m_screen->frNome);
    case StepTarget::Date:
        return giveFocus(frData);
    case StepTarget::Document:
        return giveFocus(frNF);
    case StepTarget::Items:
        return giveFocus(Frame_Material1->frCodBarras);
    }
}

// Focuses the field the kind names. Then, when reloadEmptyParty is set, reloads each party whose
// combo shows no text, from the last to the first.
void DocumentFields::focusInitialEdit()
{
    switch (m_def.editFocus) {
    case DocumentDef::EditFocus::Date:
        giveFocus(frData);
        break;
    case DocumentDef::EditFocus::Party:
        giveFocus(combos.value(0));
        break;
    case DocumentDef::EditFocus::Document:
        giveFocus(frNF);
        break;
    case DocumentDef::EditFocus::Material:
        giveFocus(Frame_Material1->frCodBarras);
        break;
    }
    if (!m_def.reloadEmptyParty)
        return;
    for (int i = int(combos.size()) - 1; i >= 0; --i)
        if (combos[i]->currentText().isEmpty())
            reloadParty(i);
}
