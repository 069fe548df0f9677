#pragma once
// The one report screen that runs a ReportDefinition: its selection controls and defaults,
// the look-up combos over the cached lists with their refresh buttons, Validacao in its
// order, the composed query, the title. Named screens are tiny subclasses that pass their
// definition.
#include "client/reportengine/reportdefinition.h"
#include "client/templates/modelorelatorio.h"

#include <QMap>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;
class TFrame_Material;

class ReportScreen : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit ReportScreen(report::ReportDefinition def, QWidget *parent = nullptr);

    const report::ReportDefinition &definition() const { return m_def; }
    // The calling screen's name sent as Rotina: the class name without its leading "T".
    QString rotina() const;

    QDateEdit *frData1 = nullptr;
    QDateEdit *frData2 = nullptr;
    TFrame_Material *Frame_Material1 = nullptr;
    QComboBox *lookup(report::LookupList list) const { return m_combos.value(list); }
    QToolButton *refreshButton(report::LookupList list) const { return m_refresh.value(list); }
    QLineEdit *textEdit(const QString &controle) const { return m_texts.value(controle); }
    QCheckBox *checkBox(const QString &controle) const { return m_checks.value(controle); }

    // The selection as the controls stand, and the query text it gives.
    report::Selection selection() const;
    // A screen whose query depends on more than the definition's pieces composes it itself.
    virtual QString textSqlPiece() const;

    void FormShow() override;
    virtual bool Validacao();
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;
    void ppReport1HeaderBand1BeforePrint() override;
    // Reloads the cached list behind a combo (BotaoRefreshGrupoClick and its siblings).
    void refreshList(report::LookupList list);

protected:
    // Steps of the screen's own after the rows came back (costs, balances); may throw.
    virtual void ownSteps() {}
    // The control focused after a failed Validacao.
    virtual QWidget *focusAfterFailure() const;

private:
    void createControls();
    void fillCombo(report::LookupList list);
    report::ReportDefinition m_def;
    QMap<report::LookupList, QComboBox *> m_combos;
    QMap<report::LookupList, QToolButton *> m_refresh;
    QMap<report::LookupList, QString> m_choices; // the chosen key of each combo
    QMap<QString, QLineEdit *> m_texts;
    QMap<QString, QCheckBox *> m_checks;
};

// Opening report screens by class name ("TFormT06_GRUP_Relat1"): the register lists are
// known; other families add theirs.
using ReportFactory = std::function<TModeloRelatorio *(QWidget *parent)>;
void registerReport(const QString &classe, ReportFactory factory);
// Whether a screen of that class is known.
bool reportExists(const QString &classe);
// A new screen of that class (the caller owns it), or null for an unknown name.
TModeloRelatorio *createReport(const QString &classe, QWidget *parent = nullptr);
// Creates the screen, runs it modally and frees it; false for an unknown name.
bool openReport(const QString &classe, QWidget *parent = nullptr);
