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

    const report::ReportDefinition &definicao() const { return m_def; }
    // The calling screen's name sent as Rotina: the class name without its leading "T".
    QString rotina() const;

    QDateEdit *frData1 = nullptr;
    QDateEdit *frData2 = nullptr;
    TFrame_Material *Frame_Material1 = nullptr;
    QComboBox *lookup(report::Lista lista) const { return m_combos.value(lista); }
    QToolButton *botaoRefresh(report::Lista lista) const { return m_refresh.value(lista); }
    QLineEdit *texto(const QString &controle) const { return m_textos.value(controle); }
    QCheckBox *marca(const QString &controle) const { return m_marcas.value(controle); }

    // The selection as the controls stand, and the query text it gives.
    report::Selecao selecao() const;
    // A screen whose query depends on more than the definition's pieces composes it itself.
    virtual QString SqlTexto() const;

    void FormShow() override;
    virtual bool Validacao();
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;
    void ppReport1HeaderBand1BeforePrint() override;
    // Reloads the cached list behind a combo (BotaoRefreshGrupoClick and its siblings).
    void refreshLista(report::Lista lista);

protected:
    // Steps of the screen's own after the rows came back (costs, balances); may throw.
    virtual void passosProprios() {}
    // The control focused after a failed Validacao.
    virtual QWidget *focoAposFalha() const;

private:
    void criaControles();
    void preencheCombo(report::Lista lista);
    report::ReportDefinition m_def;
    QMap<report::Lista, QComboBox *> m_combos;
    QMap<report::Lista, QToolButton *> m_refresh;
    QMap<report::Lista, QString> m_escolhas; // the chosen key of each combo
    QMap<QString, QLineEdit *> m_textos;
    QMap<QString, QCheckBox *> m_marcas;
};

// Opening report screens by class name ("TFormT06_GRUP_Relat1"): the register lists are
// known; other families add theirs.
using ReportFactory = std::function<TModeloRelatorio *(QWidget *parent)>;
void registraRelatorio(const QString &classe, ReportFactory factory);
// Whether a screen of that class is known.
bool existeRelatorio(const QString &classe);
// A new screen of that class (the caller owns it), or null for an unknown name.
TModeloRelatorio *criaRelatorio(const QString &classe, QWidget *parent = nullptr);
// Creates the screen, runs it modally and frees it; false for an unknown name.
bool abreRelatorio(const QString &classe, QWidget *parent = nullptr);
