/*
 * Half-year chart reports: a ChartScreen built from a ChartDef lets the user pick semester and
 * year, and quantity or value when the definition asks for it. GeraGrafico runs one query per
 * series into DM->RelMemTable and keeps six monthly values per series in m_values, with month
 * names in m_labels. When the report is built, createChart makes a Qt Charts bar or line chart
 * from them, which is rendered into an image placed on a single page below the header band. The
 * helpers in report work out the period, month names, monthly sums and a rounded value axis.
 * GeraGrafico must succeed before the inherited preview or print builds the report.
 */
#include "client/reports/chartscreen.h"

#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/reportengine/reportrender.h"
#include "client/reports/reportpieces.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QGraphicsScene>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace report {

// Semester 2 is July 1 to December 31 with first month 7; any other value is the first semester,
// January 1 to June 30 with first month 1.
HalfYear halfYearPeriod(int semestre, int ano)
{
    const bool segundo = semestre == 2;
    return {QDate(ano, segundo ? 7 : 1, 1), QDate(ano, segundo ? 12 : 6, segundo ? 31 : 30),
            segundo ? 7 : 1};
}

// Months outside 1 to 12 give an empty label.
QString monthLabel(int mes)
{
    static const char *const nomes[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                        "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    return mes >= 1 && mes <= 12 ? QLatin1String(nomes[mes - 1]) : QString();
}

QVector<double> halfYearValues(const MemTable &rows, const QString &column, int firstMonth,
                               int ultimoMes, bool roundSums)
{
    // Without MEM_Ano every row counts as year 0 and the order is by month alone; a missing month
    // or sum column is an error.
    const int cAno = rows.FindFieldIndex(QStringLiteral("MEM_Ano"));
    const int cMes = rows.FindFieldIndex(QStringLiteral("MEM_Mes"));
    const int cSoma = rows.FindFieldIndex(column);
    if (cMes < 0 || cSoma < 0)
        throw KelvadroError(QStringLiteral("A consulta do gráfico não devolveu suas colunas."));
    // The rows taken in year and month order: a month answered out of order still gets its
    // own sum rather than a zero.
    struct Linha {
        int ano, mes;
        double soma;
    };
    QVector<Linha> sqlLines;
    for (int r = 0; r < rows.RecordCount(); ++r) {
        const QVariant soma = rows.valueAt(r, cSoma);
        sqlLines.append({cAno >= 0 ? rows.valueAt(r, cAno).toInt() : 0,
                         rows.valueAt(r, cMes).toInt(),
                         soma.isValid() && !soma.isNull() ? soma.toDouble() : 0.0});
    }
    // Stable, so rows with the same year and month keep the order the query gave them.
    std::stable_sort(sqlLines.begin(), sqlLines.end(), [](const Linha &a, const Linha &b) {
        return a.ano != b.ano ? a.ano < b.ano : a.mes < b.mes;
    });
    QVector<double> out;
    int i = 0;
    // One cursor walks the sorted rows: rows of earlier months are skipped and a row of this month
    // is taken. A month with no row gets 0, and only the first row of a month counts. E.g. months
    // 7 to 12 with rows for 8 and 10 give 0, sum of 8, 0, sum of 10, 0, 0.
    for (int mes = firstMonth; mes <= ultimoMes; ++mes) {
        while (i < sqlLines.size() && sqlLines[i].mes < mes)
            ++i;
        double v = 0;
        if (i < sqlLines.size() && sqlLines[i].mes == mes)
            v = sqlLines[i++].soma;
        // Half to the even neighbour, as the rounding of the program's numbers does.
        out.append(roundSums ? std::nearbyint(v) : v);
    }
    return out;
}

ValueAxis valueAxis(double menor, double maior)
{
    // The scale always includes zero: the bottom is the floored smallest value but never above 0,
    // and the top is 10% over the largest but never below 0.
    const double baixo = std::min(0.0, std::floor(menor));
    const double alto = std::max(0.0, maior * 1.1); // room above the highest bar
    // About five steps of 1, 2 or 5 times a power of ten, never less than 1.
    const double bruto = (alto - baixo > 0 ? alto - baixo : 5.0) / 5.0;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    const double n = bruto / potencia;
    const double passo = std::max(1.0, (n <= 1 ? 1 : n <= 2 ? 2 : n <= 5 ? 5 : 10) * potencia);
    const double minimum = std::floor(baixo / passo) * passo;
    double maximum = std::ceil(alto / passo) * passo;
    if (maximum <= minimum)
        maximum = minimum + 5 * passo; // nothing to show: a plain scale from zero
    return {minimum, maximum, int(std::lround((maximum - minimum) / passo)) + 1};
}

} // namespace report

ChartScreen::ChartScreen(report::ChartDef def, QWidget *parent)
    : TModeloRelatorio(parent), m_def(std::move(def))
{
    // The first character of the class name is dropped, e.g. "TFormT04_MATE_Grafic" gives
    // "FormT04_MATE_Grafic"; this name is later passed to the queries.
    setObjectName(m_def.className.mid(1));
    setWindowTitle(m_def.caption);
    BotaoVisualiza->setToolTip(QStringLiteral("Visualiza o gráfico na tela."));
    BotaoImprime->setToolTip(QStringLiteral("Envia o gráfico para a impressora."));
    // Charts have no spreadsheet export; BotaoExcelClick is empty as well.
    BotaoExcel->setVisible(false);
    BotaoExcel->setEnabled(false);

    QVBoxLayout *area = selectionLayout();
    auto *box = new QGroupBox(QStringLiteral(" Informe o Período "), selectionArea());
    auto *row = new QHBoxLayout(box);
    frMes = new QSpinBox(box);
    frMes->setObjectName(QStringLiteral("frMes"));
    // frMes holds the semester, 1 or 2, as its "Semestre" label shows.
    frMes->setRange(1, 2);
    frMes->setValue(1);
    frAno = new QSpinBox(box);
    frAno->setObjectName(QStringLiteral("frAno"));
    frAno->setRange(2010, 2499);
    row->addWidget(new QLabel(QStringLiteral("Semestre"), box));
    row->addWidget(frMes);
    row->addWidget(new QLabel(QStringLiteral("Ano"), box));
    row->addWidget(frAno);
    row->addStretch(1);
    area->addWidget(box);
    // Without this choice m_source stays null and byValue is always false.
    if (m_def.choosesValue) {
        const report::TwoOptions o =
            report::twoOptions(selectionArea(), QStringLiteral(" Selecione a origem dos dados "),
                               QStringLiteral("RadioGroup1"), QStringLiteral("RadioQuantidade"),
                               QStringLiteral("Pela quantidade"), QStringLiteral("RadioValor"),
                               QStringLiteral("Pelo valor"));
        RadioQuantidade = o.first;
        RadioValor = o.second;
        m_source = o.group;
        area->addWidget(o.box);
    }
    area->addStretch(1);
}

void ChartScreen::FormShow()
{
    TModeloRelatorio::FormShow();
    // Each showing resets the year to the current one.
    frAno->setValue(QDate::currentDate().year());
    frMes->setFocus();
}

bool ChartScreen::byValue() const
{
    // True only when the source group exists and its button with id 1 is checked.
    return m_source && m_source->checkedId() == 1;
}

void ChartScreen::PreencheSerie(int serie, int firstMonth, int ultimoMes)
{
    m_values[serie] = report::halfYearValues(*DM->RelMemTable, m_def.column, firstMonth, ultimoMes,
                                             m_def.roundSums);
}

bool ChartScreen::GeraGrafico()
{
    if (frAno->value() == 0)
        frAno->setValue(QDate::currentDate().year());
    const report::HalfYear periodo = report::halfYearPeriod(frMes->value(), frAno->value());
    const QDate &start = periodo.start;
    const QDate &end = periodo.end;
    const int primeiro = periodo.firstMonth;
    // All the gathering runs inside runGuarded, whose result decides whether the inherited preview
    // or print goes ahead.
    const bool pronto = runGuarded([&] {
        waitCursor();
        // The pipeline is cleared first and only set at the end, so a failure part way leaves it
        // empty rather than pointing at partial data.
        ppDBPipeline1 = nullptr;
        DM->RelMemTable->Close();
        // One value vector per series, and six month labels starting at the semester's first
        // month.
        m_values = QVector<QVector<double>>(m_def.series.size());
        m_labels.clear();
        for (int m = primeiro; m < primeiro + 6; ++m)
            m_labels << report::monthLabel(m);
        for (int s = 0; s < m_def.series.size(); ++s) {
            // Every series reuses the same table, so its values are copied out by PreencheSerie
            // before the next query overwrites it.
            FuncTAB_GERAL::ConsultaTabela(DM->RelMemTable, 99,
                                          m_def.series[s].sql(start, end, byValue()), objectName(),
                                          false);
            if (!m_def.notFoundText.isEmpty() && DM->RelMemTable->IsEmpty())
                throw KelvadroError(m_def.notFoundText);
            PreencheSerie(s, primeiro, primeiro + 5);
        }
        // The chart is drawn once, on one page: the pipeline only has to hold a row.
        ppDBPipeline1 = m_def.notFoundText.isEmpty() ? DM->MemConfig : DM->RelMemTable;
    });
    // On failure the focus goes back to the preview button.
    if (!pronto)
        BotaoVisualiza->setFocus();
    return pronto;
}

void ChartScreen::BotaoVisualizaClick()
{
    if (GeraGrafico())
        TModeloRelatorio::BotaoVisualizaClick();
}

void ChartScreen::BotaoImprimeClick()
{
    if (GeraGrafico())
        TModeloRelatorio::BotaoImprimeClick();
}

void ChartScreen::BotaoExcelClick()
{}

void ChartScreen::ppReport1HeaderBand1BeforePrint()
{
    ppRelator = m_def.title(frMes->value(), frAno->text(), byValue());
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
}

// The chart is returned without a parent; buildReport hands it to a scene, which then owns it.
QChart *ChartScreen::createChart() const
{
    auto *chart = new QChart;
    chart->setBackgroundBrush(Qt::white);
    chart->setAnimationOptions(QChart::NoAnimation);
    auto *eixoX = new QBarCategoryAxis;
    eixoX->append(m_labels);
    auto *eixoY = new QValueAxis;
    eixoY->setLabelFormat(QStringLiteral("%.0f"));
    QPen grade(Qt::gray);
    grade.setStyle(Qt::DotLine);
    eixoY->setGridLinePen(grade);
    eixoX->setGridLineVisible(false);
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    // Starting at 0 keeps zero inside the range given to valueAxis.
    double minimum = 0;
    double maximum = 0;
    if (m_def.lineSeries) {
        for (int s = 0; s < m_values.size(); ++s) {
            auto *serie = new QLineSeries;
            serie->setName(m_def.series[s].name);
            serie->setColor(m_def.series[s].colour);
            for (int i = 0; i < m_values[s].size(); ++i) {
                serie->append(i, m_values[s][i]);
                minimum = std::min(minimum, m_values[s][i]);
                maximum = std::max(maximum, m_values[s][i]);
            }
            chart->addSeries(serie);
            // The line's points stand over the month categories.
            auto *eixoLinha = new QValueAxis;
            // For six months the hidden axis runs from -0.5 to 5.5, so point i sits at the centre
            // of category i.
            eixoLinha->setRange(-0.5, m_values[s].size() - 0.5);
            eixoLinha->setVisible(false);
            chart->addAxis(eixoLinha, Qt::AlignTop);
            serie->attachAxis(eixoLinha);
            serie->attachAxis(eixoY);
        }
    } else {
        auto *barras = new QBarSeries;
        for (int s = 0; s < m_values.size(); ++s) {
            auto *set = new QBarSet(m_def.series[s].name);
            set->setColor(m_def.series[s].colour);
            for (double v : m_values[s]) {
                set->append(v);
                minimum = std::min(minimum, v);
                maximum = std::max(maximum, v);
            }
            barras->append(set);
        }
        chart->addSeries(barras);
        barras->attachAxis(eixoX);
        barras->attachAxis(eixoY);
    }
    const report::ValueAxis eixo = report::valueAxis(minimum, maximum);
    eixoY->setRange(eixo.minimum, eixo.maximum);
    eixoY->setTickCount(eixo.checks);
    chart->legend()->setVisible(m_def.legend);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

report::ReportDocument ChartScreen::buildReport(const report::ReportContext &ctx)
{
    // The inherited build lays out the header; resizing keeps or creates exactly one page.
    report::ReportDocument doc = TModeloRelatorio::buildReport(ctx);
    // One page: the chart fills the detail band under the header.
    doc.pages.resize(1);
    // Pixels from millimetres at 200 dpi: a 254 mm side would give 2000 px.
    constexpr double dpi = 200.0;
    const QSize px(qRound(report::ChartWidthMm / 25.4 * dpi),
                   qRound(report::ChartHeightMm / 25.4 * dpi));
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The scene is scoped so that it and the chart it owns are destroyed, and the painter has
        // finished, before the image is used.
        QGraphicsScene cena;
        QChart *chart = createChart();
        cena.addItem(chart);
        // Laid out at screen size, then scaled onto the picture.
        const QSizeF tela(report::ChartWidthMm * 4, report::ChartHeightMm * 4);
        chart->setGeometry(QRectF(QPointF(0, 0), tela));
        cena.setSceneRect(QRectF(QPointF(0, 0), tela));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        cena.render(&p, QRectF(QPointF(0, 0), QSizeF(px)), cena.sceneRect());
    }
    // The picture starts right under the header band, at the left margin.
    const double topo = ctx.topMarginMm + report::HeaderBandMm;
    doc.pages[0].images.append(
        {QRectF(report::MarginLeftMm, topo, report::ChartWidthMm, report::ChartHeightMm), image});
    return doc;
}
