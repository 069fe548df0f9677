#pragma once
// A chart of monthly sums over one half-year drawn into the report page: one query per
// series, six points each. The three chart screens are this screen with their definitions.
#include "client/templates/modelorelatorio.h"

#include <QColor>
#include <QDate>
#include <QStringList>
#include <QVector>
#include <functional>

class QButtonGroup;
class QChart;
class QRadioButton;
class QSpinBox;

namespace report {

struct SeriesDef {
    QString name; // legend name ("" for none)
    QColor colour;
    // The monthly-sum query for the half-year's first and last day, and the losses choice.
    std::function<QString(const QDate &start, const QDate &end, bool byValue)> sql;
};

struct ChartDef {
    QString className;
    QString caption;
    bool lineSeries = false;   // a line series, else bars
    bool roundSums = false;    // sums rounded to whole numbers (half to even)
    bool legend = false;       // legend below the chart
    bool choosesValue = false; // the losses screen: by quantity or by value
    QString column;            // the sum's column: MEM_Tot or MEM_Qtd
    QString notFoundText;      // empty: an empty half-year draws zeros
    QVector<SeriesDef> series;
    // The title for semester, year and the losses choice.
    std::function<QString(int semestre, const QString &ano, bool byValue)> title;
};

// Chart area in the detail band.
constexpr double ChartWidthMm = 185.0;
constexpr double ChartHeightMm = 136.0;

// A half-year: 1 is January to June, 2 July to December.
struct HalfYear {
    QDate start;
    QDate end;
    int firstMonth;
};
HalfYear halfYearPeriod(int semestre, int ano);

// "Jan" .. "Dez".
QString monthLabel(int mes);
// The six values of a half-year from rows of MEM_Ano, MEM_Mes and the sum column, whatever
// their order; a month without a row is 0.
QVector<double> halfYearValues(const MemTable &rows, const QString &column, int firstMonth,
                               int ultimoMes, bool roundSums);

// The value axis of a chart labelled in whole numbers: from `minimum` to `maximum` in
// `checks` - 1 equal steps of a whole number, so that no two labels read alike, also when
// every value is zero.
struct ValueAxis {
    double minimum;
    double maximum;
    int checks;
};
ValueAxis valueAxis(double menor, double maior);

} // namespace report

class ChartScreen : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit ChartScreen(report::ChartDef def, QWidget *parent = nullptr);

    QSpinBox *frMes; // the semester
    QSpinBox *frAno;
    QRadioButton *RadioQuantidade = nullptr; // losses only
    QRadioButton *RadioValor = nullptr;

    // Checks the selection, queries each series and fills it; false after showing why.
    bool GeraGrafico();
    // The filled series: one row of six values per series.
    const QVector<QVector<double>> &seriesValues() const { return m_values; }
    QStringList labels() const { return m_labels; }
    // The chart of the filled series, as the page draws it (the caller owns it).
    QChart *createChart() const;

    void FormShow() override;
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;
    void ppReport1HeaderBand1BeforePrint() override;
    report::ReportDocument buildReport(const report::ReportContext &ctx) override;
    bool ownPages() const override { return true; }

private:
    void PreencheSerie(int serie, int firstMonth, int ultimoMes);
    bool byValue() const;
    report::ChartDef m_def;
    QButtonGroup *m_source = nullptr;
    QVector<QVector<double>> m_values;
    QStringList m_labels;
};
