/*
 * Turns a ReportDefinition into a working report screen. The constructor copies the definition's
 * layout into the report and builds the selection controls it asks for: text, period dates, lookup
 * combos, a material strip, text fields and check boxes. FormShow then fills in the defaults. Each
 * preview, print or export first runs Validacao, which reads the controls through selection(),
 * checks the period and the required choices, and runs the query into the data module's
 * RelMemTable. Only then does it bind the pipeline and let the base class lay out the report. A
 * lazily filled name-to-factory table creates screens by class name, with the register lists
 * entered on first use.
 */
#include "client/templates/reportscreen.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/data/tdm2.h"
#include "client/templates/janelaprincipal.h"
#include "client/templates/reportregisterlists.h"
#include "client/templates/tframe_material.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using report::LookupList;

namespace {

// Everything one lookup list needs: a member pointer to its cached table in TDM, its key and name
// columns, the TDM2 method that reloads it, the refresh button's tooltip and the object names of
// its combo and button.
struct ListaInfo {
    MemTable *TDM::*tabela;
    const char *key;
    const char *name;
    void (TDM2::*refresh)();
    const char *hint;
    const char *combo;
    const char *buttonName;
};

const ListaInfo &infoDe(LookupList list)
{
    static const ListaInfo grupo{&TDM::MemGrupo_Inc,  "T06_NumGrupo",          "T06_Grupo",
                                 &TDM2::RefreshGrupo, "Reler lista de grupos", "frLookupGrupo",
                                 "BotaoRefreshGrupo"};
    static const ListaInfo fornec{&TDM::MemFornec_Inc,
                                  "T08_NumFornec",
                                  "T08_Fornecedor",
                                  &TDM2::RefreshFornecedor,
                                  "Reler lista de fornecedores",
                                  "frLookupFornec",
                                  "BotaoRefreshFornec"};
    static const ListaInfo cencus{&TDM::MemCenCusto_Inc,
                                  "T07_NumCC",
                                  "T07_CentroCusto",
                                  &TDM2::RefreshCenCusto,
                                  "Reler lista de centros de custo",
                                  "frLookupCenCusto",
                                  "BotaoRefreshCenCusto"};
    static const ListaInfo usuario{
        &TDM::MemUsuario_Inc,      "T01_NumUsuario",  "T01_Usuario",        &TDM2::RefreshUsuario,
        "Reler lista de usuários", "frLookupUsuario", "BotaoRefreshUsuario"};
    static const ListaInfo funcio{&TDM::MemFuncio_Inc,
                                  "T22_NumFunc",
                                  "T22_Funcionario",
                                  &TDM2::RefreshFuncionario,
                                  "Reler lista de funcionários",
                                  "frLookupFuncionario",
                                  "BotaoRefreshFuncionario"};
    // Employee, and any value the switch does not list, falls through to the employee entry.
    switch (list) {
    case LookupList::Group:
        return grupo;
    case LookupList::Supplier:
        return fornec;
    case LookupList::CostCentre:
        return cencus;
    case LookupList::User:
        return usuario;
    case LookupList::Employee:
        break;
    }
    return funcio;
}

QMap<QString, ReportFactory> &fabricas()
{
    static QMap<QString, ReportFactory> map;
    static bool iniciado = false;
    // The table is filled on first use from any caller, so a registerReport made before anything
    // else still finds the register lists already there. Registering one of their names again
    // replaces its factory.
    if (!iniciado) {
        iniciado = true;
        registerRegisterLists(map);
    }
    return map;
}

} // namespace

ReportScreen::ReportScreen(report::ReportDefinition def, QWidget *parent)
    : TModeloRelatorio(parent), m_def(std::move(def))
{
    // A leading T is dropped, so "TFormT06_GRUP_Relat1" gives "FormT06_GRUP_Relat1"; a name
    // without one is kept as it is.
    setObjectName(rotina());
    setWindowTitle(m_def.caption);
    if (m_def.size.isValid())
        resize(m_def.size);
    // The report gets its own copy of the layout; later changes to ppReport1 leave m_def
    // untouched.
    ppReport1 = m_def.layout;
    createControls();
}

QString ReportScreen::rotina() const
{
    return m_def.className.startsWith(QLatin1Char('T')) ? m_def.className.mid(1) : m_def.className;
}

void ReportScreen::createControls()
{
    QVBoxLayout *area = selectionLayout();
    // The label naming a control inside its box, before it on the row.
    const auto rotulo = [](QHBoxLayout *row, QWidget *controle, const QString &texto) {
        // An empty caption adds no label. Otherwise the label goes in at index 0, ahead of the
        // control, and its buddy link makes its mnemonic move focus to the control.
        if (texto.isEmpty())
            return;
        auto *label = new QLabel(texto, controle->parentWidget());
        label->setObjectName(QStringLiteral("Label_") + controle->objectName());
        label->setBuddy(controle);
        row->insertWidget(0, label);
    };
    if (!m_def.text.isEmpty()) {
        auto *texto = new QLabel(m_def.text, selectionArea());
        texto->setObjectName(QStringLiteral("LabelTexto"));
        QFont f = texto->font();
        f.setBold(true);
        texto->setFont(f);
        area->addWidget(texto);
    }
    // Validacao and FormShow find the two date edits by these object names, so the names must stay
    // frData1 and frData2.
    if (m_def.period != report::Period::NoPeriod) {
        auto *box = new QGroupBox(QStringLiteral(" Informe o período "), selectionArea());
        box->setObjectName(QStringLiteral("GroupBoxPeriodo"));
        auto *row = new QHBoxLayout(box);
        auto dateEdit = [box](const char *name) {
            auto *e = new QDateEdit(box);
            e->setObjectName(QLatin1String(name));
            e->setCalendarPopup(true);
            e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            return e;
        };
        frData1 = dateEdit("frData1");
        frData2 = dateEdit("frData2");
        row->addWidget(frData1);
        row->addWidget(new QLabel(QStringLiteral("a"), box));
        row->addWidget(frData2);
        row->addStretch(1);
        area->addWidget(box);
    }
    // The maps are keyed by list, so there is one combo and one refresh button per list; a second
    // lookup of the same list would replace the first in the maps.
    for (const report::LookupDef &item : m_def.lookups) {
        const ListaInfo &info = infoDe(item.list);
        auto *box = new QGroupBox(item.box, selectionArea());
        auto *row = new QHBoxLayout(box);
        auto *combo = new QComboBox(box);
        combo->setObjectName(QLatin1String(info.combo));
        combo->setMaxVisibleItems(10);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *refresh = new QToolButton(box);
        refresh->setObjectName(QLatin1String(info.buttonName));
        refresh->setToolTip(QString::fromUtf8(info.hint));
        refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
        row->addWidget(combo);
        row->addWidget(refresh);
        rotulo(row, combo, item.label);
        area->addWidget(box);
        m_combos.insert(item.list, combo);
        m_refresh.insert(item.list, refresh);
        const LookupList list = item.list;
        connect(refresh, &QToolButton::clicked, this, [this, list] { refreshList(list); });
        // Each user change records the chosen key. fillCombo blocks signals while it refills, so a
        // reload does not overwrite this remembered key.
        connect(combo, &QComboBox::currentIndexChanged, this,
                [this, list, combo] { m_choices.insert(list, combo->currentData().toString()); });
        // The cached list may be reloaded elsewhere (its background load, another screen).
        if (DM)
            connect(DM->*info.tabela, &MemTable::reset, combo, [this, list] { fillCombo(list); });
    }
    if (!m_def.materialBox.isEmpty()) {
        Frame_Material1 = new TFrame_Material(selectionArea());
        Frame_Material1->GroupBox6->setTitle(m_def.materialBox);
        area->addWidget(Frame_Material1);
    }
    for (const report::TextDef &item : m_def.texts) {
        auto *box = new QGroupBox(item.box, selectionArea());
        auto *row = new QHBoxLayout(box);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(item.control);
        if (item.maxLength > 0)
            edit->setMaxLength(item.maxLength);
        row->addWidget(edit);
        rotulo(row, edit, item.label);
        area->addWidget(box);
        m_texts.insert(item.control, edit);
    }
    for (const report::CheckDef &item : m_def.checks) {
        auto *check = new QCheckBox(item.text, selectionArea());
        check->setObjectName(item.control);
        area->addWidget(check);
        m_checks.insert(item.control, check);
    }
    // The final stretch keeps the controls packed at the top of the selection area.
    area->addStretch(1);
}

void ReportScreen::fillCombo(LookupList list)
{
    // Nothing happens for a list this screen has no combo for, or when there is no data module.
    QComboBox *combo = m_combos.value(list);
    if (!combo || !DM)
        return;
    const ListaInfo &info = infoDe(list);
    // The list is refilled while it reloads (closed, then filled): the choice survives by key.
    const QString escolhida = m_choices.value(list);
    // The blocker holds until the function returns, so neither clear() nor setCurrentIndex()
    // updates m_choices.
    const QSignalBlocker bloqueio(combo);
    combo->clear();
    // Index 0 is always the blank "no choice" entry, with empty data.
    combo->addItem(QString(), QString()); // no choice
    MemTable *t = DM->*info.tabela;
    // The rows are added only when the table is open and both its key and name columns exist;
    // otherwise the combo holds just the blank entry.
    if (t->Active()) {
        const int key = t->FindFieldIndex(QLatin1String(info.key));
        const int name = t->FindFieldIndex(QLatin1String(info.name));
        if (key >= 0 && name >= 0) {
            for (int r = 0; r < t->RecordCount(); ++r)
                combo->addItem(t->valueAt(r, name).toString(), t->valueAt(r, key).toString());
        }
    }
    // A remembered key missing from this load makes findData return -1, and max(0, -1) shows the
    // blank entry. For example, if "7" is remembered and the reload lacks it, the combo shows
    // blank but m_choices still holds "7" for the next fill.
    const int indice = escolhida.isEmpty() ? 0 : combo->findData(escolhida);
    // A choice missing from this load stays remembered for the next one.
    combo->setCurrentIndex(std::max(0, indice));
}

void ReportScreen::refreshList(LookupList list)
{
    try {
        // A failed reload shows its message, and the combo is still refilled from whatever the
        // table holds.
        if (!DM2)
            throw KelvadroError(QStringLiteral("Listas indisponíveis."));
        (DM2->*infoDe(list).refresh)();
    } catch (const KelvadroError &e) {
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
    }
    fillCombo(list);
}

void ReportScreen::FormShow()
{
    TModeloRelatorio::FormShow();
    const QDate hoje = QDate::currentDate();
    if (frData1 && frData2) {
        // Last90Days starts the period 90 days back; any other period starts 30 days back, and it
        // always ends today.
        frData1->setDate(hoje.addDays(m_def.period == report::Period::Last90Days ? -90 : -30));
        frData2->setDate(hoje);
    }
    for (const report::LookupDef &item : m_def.lookups) {
        // A cached table that is not open yet is reloaded through TDM2; one already open is only
        // copied into the combo.
        if (DM && !(DM->*infoDe(item.list).tabela)->Active())
            refreshList(item.list);
        else
            fillCombo(item.list);
        QComboBox *combo = m_combos.value(item.list);
        // Lookups flagged loggedUser start on the logged-in user's number, and all others start
        // blank, replacing any remembered choice. This setCurrentIndex is not blocked, so its
        // signal records the choice again.
        const QString inicial =
            item.loggedUser && DM ? QString::number(DM->vNumUsuario) : QString();
        m_choices.insert(item.list, inicial);
        combo->setCurrentIndex(std::max(0, combo->findData(inicial)));
    }
    for (const report::CheckDef &item : m_def.checks)
        m_checks.value(item.control)->setChecked(item.checked);
    if (frData1)
        frData1->setFocus();
}

report::Selection ReportScreen::selection() const
{
    report::Selection s;
    if (frData1)
        s.data1 = frData1->date();
    if (frData2)
        s.data2 = frData2->date();
    // The blank entry shows no text, so a lookup left on it puts no key into the selection.
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it) {
        // A combo that shows no text has no value.
        if (!it.value()->currentText().isEmpty())
            s.keys.insert(it.key(), it.value()->currentData().toString());
    }
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        s.texts.insert(it.key(), it.value()->text());
    for (auto it = m_checks.cbegin(); it != m_checks.cend(); ++it)
        s.checks.insert(it.key(), it.value()->isChecked());
    // The number the strip's look-up found, when its code field holds text.
    if (Frame_Material1 && !Frame_Material1->frCodBarras->text().trimmed().isEmpty())
        s.material = QString::number(Frame_Material1->frNumMaterial->value());
    // The material number is sent only when the code field holds text; a blank strip leaves it
    // empty.
    return s;
}

QString ReportScreen::textSqlPiece() const
{
    return report::composeSql(m_def, selection());
}

QWidget *ReportScreen::focusAfterFailure() const
{
    // After a failure, focus goes to the material code when the definition asks for it, then to
    // the first date, and otherwise to the preview button.
    if (m_def.focusOnMaterial && Frame_Material1)
        return Frame_Material1->frCodBarras;
    if (frData1)
        return frData1;
    return BotaoVisualiza;
}

bool ReportScreen::Validacao()
{
    // The report is of the material whose code is on screen: a code typed and not left yet is
    // fetched now, and one the server refuses runs no report (the strip said why).
    if (Frame_Material1 && !Frame_Material1->frCodBarras->text().trimmed().isEmpty() &&
        !Frame_Material1->hasFetchedCode()) {
        if (!runGuarded([this] { Frame_Material1->frCodBarrasExit(); }) ||
            !Frame_Material1->hasFetchedCode())
            return false;
    }
    // The SQL text is composed from the controls before the period check and the query, and is
    // used only when the flag is 99.
    const QString sql = textSqlPiece();
    // ValidaPeriodo1 or ValidaPeriodo2 finds the dates by the object names given in
    // createControls.
    if (m_def.period != report::Period::NoPeriod) {
        const bool ok =
            m_def.check == report::PeriodCheck::ValidaPeriodo1
                ? DM2->ValidaPeriodo1(this, QStringLiteral("frData1"), QStringLiteral("frData2"))
                : DM2->ValidaPeriodo2(this, QStringLiteral("frData1"), QStringLiteral("frData2"));
        if (!ok)
            return false;
    }
    // Any KelvadroError thrown inside the guard shows its text, restores the cursor and makes
    // pronto false.
    const bool pronto = runGuarded([&] {
        const report::Selection sel = selection();
        for (const report::LookupDef &item : m_def.lookups) {
            // A lookup with a required message fails when its combo is left blank.
            if (!item.requiredMsg.isEmpty() && sel.keys.value(item.list).isEmpty())
                throw KelvadroError(item.requiredMsg);
        }
        if (!m_def.materialRequiredMsg.isEmpty() && sel.material.isEmpty())
            throw KelvadroError(m_def.materialRequiredMsg);
        waitCursor();
        // The pipeline is unbound and the last report dropped before the query, so a failure below
        // leaves the report reading nothing instead of stale rows.
        ppDBPipeline1 = nullptr;
        discardLastReport();
        DM->RelMemTable->Close();
        DataSource1 = DM->RelMemTable;
        // Only flag 99 sends the composed SQL; other flags send an empty text.
        FuncTAB_GERAL::ConsultaTabela(DM->RelMemTable, m_def.flag,
                                      m_def.flag == 99 ? sql : QString(), rotina(),
                                      m_def.includeDisabled);
        // An empty result stops here with the definition's not-found message.
        if (DM->RelMemTable->IsEmpty())
            throw KelvadroError(m_def.notFoundText);
        // Descendants' own steps run on the filled table, and a throw from them also leaves the
        // pipeline unbound.
        ownSteps();
        // The pipeline is bound only after every step has succeeded.
        ppDBPipeline1 = DataSource1;
    });
    if (pronto)
        return true;
    if (QWidget *w = focusAfterFailure())
        w->setFocus();
    return false;
}

void ReportScreen::BotaoVisualizaClick()
{
    // Each preview, print and export re-runs the selection and the query, so the report always
    // reflects the current controls.
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
}

void ReportScreen::BotaoImprimeClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
}

void ReportScreen::BotaoExcelClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoExcelClick();
}

void ReportScreen::ppReport1HeaderBand1BeforePrint()
{
    // Screens without period controls pass invalid dates to reportTitle.
    ppRelator = report::reportTitle(m_def, frData1 ? frData1->date() : QDate(),
                                    frData2 ? frData2->date() : QDate());
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
}

void registerReport(const QString &classe, ReportFactory factory)
{
    fabricas().insert(classe, std::move(factory));
}

bool reportExists(const QString &classe)
{
    return fabricas().contains(classe);
}

TModeloRelatorio *createReport(const QString &classe, QWidget *parent)
{
    // An unknown class name yields an empty factory, and a null screen.
    const ReportFactory f = fabricas().value(classe);
    return f ? f(parent) : nullptr;
}

bool openReport(const QString &classe, QWidget *parent)
{
    // Centred on the main window when no other owner is given.
    std::unique_ptr<TModeloRelatorio> screen(
        createReport(classe, parent ? parent : kwindow::mainWindow()));
    // False when no factory is registered under the name.
    if (!screen)
        return false;
    // The unique_ptr deletes the screen once its modal run returns.
    screen->execute();
    return true;
}
