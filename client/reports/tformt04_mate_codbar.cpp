/*
 * Builds bar-code label sheets from a list the user gathers. Each click of Adiciona queries the
 * active materials in the chosen number range and appends frQtd rows per material to MemTable2,
 * which the grid shows as they arrive. Preview or print first validates the list, puts blank rows
 * ahead of it for the places already used on the sheet, and points ppDBPipeline1 at MemTable2.
 * buildReport then lays each non-blank row on a 5 x 13 grid per page: bars from code128Bars with
 * the number printed below. After either button the list is closed, so the next run starts from an
 * empty list.
 */
#include "client/reports/tformt04_mate_codbar.h"

#include "client/data/formats.h"
#include "client/data/functab_geral.h"
#include "client/data/kelvadroerror.h"
#include "client/data/tdm.h"
#include "client/reportengine/reportrender.h"
#include "client/reports/code128.h"
#include "client/templates/datasource.h"
#include "client/templates/dbgrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Every spin box starts at 1 and cannot go below it, so range, quantity, row and column are all at
// least 1; max sets the top, e.g. 13 for frLinha.
QSpinBox *spin(QWidget *parent, const char *name, int max)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(1, max);
    s->setValue(1);
    return s;
}

} // namespace

// Both bounds are integers from spin boxes, so only digits are spliced into the text. Both ends
// are inclusive: 10 and 12 give materials 10, 11 and 12 when they are not deactivated and have no
// exclusion date. An inicial above ultimo yields no rows.
QString report::labelsSql(int inicial, int ultimo)
{
    // In material-number order: the sheet is read by number.
    return QStringLiteral("Select T04_Material, T04_NumMaterial \r"
                          "From T04_MATERI          \r"
                          "Where not T04_Desativado \r"
                          " and T04_Exclusao is Null\r"
                          " and T04_NumMaterial >=  ") +
           QString::number(inicial) + QStringLiteral("\r and T04_NumMaterial <=  ") +
           QString::number(ultimo) + QStringLiteral("\r Order by T04_NumMaterial");
}

TFormT04_MATE_CodBar::TFormT04_MATE_CodBar(QWidget *parent) : TModeloRelatorio(parent)
{
    setObjectName(QStringLiteral("FormT04_MATE_CodBar"));
    setWindowTitle(QStringLiteral("Etiqueta com Código de Barras"));
    resize(560, 480);
    // The sheet is not a table: nothing to export.
    BotaoExcel->setVisible(false);
    BotaoExcel->setEnabled(false);

    // Field order matters: MEM_NumMaterial is field 0, and buildReport reads it by position.
    MemTable2 = new MemTable(QStringLiteral("MemTable2"), this);
    MemTable2->AddField(QStringLiteral("MEM_NumMaterial"), FieldType::String, 6);
    MemTable2->AddField(QStringLiteral("MEM_Material"), FieldType::String, 60);
    // m_font ties MemTable2 to DBGrid1, so each appended label appears in the grid at once.
    m_font = new TDataSource(QStringLiteral("DataSource2"), this);

    QVBoxLayout *area = selectionLayout();
    auto *itens =
        new QGroupBox(QStringLiteral(" No. dos Itens a serem impressos "), selectionArea());
    auto *g = new QGridLayout(itens);
    frInicial = spin(itens, "frInicial", 999999);
    frFinal = spin(itens, "frFinal", 999999);
    frQtd = spin(itens, "frQtd", 99);
    BotaoAdicionaItem = new QPushButton(QStringLiteral("Adiciona"), itens);
    BotaoAdicionaItem->setObjectName(QStringLiteral("BotaoAdicionaItem"));
    BotaoAdicionaItem->setToolTip(QStringLiteral("Inclui o item informado na entrada atual."));
    g->addWidget(new QLabel(QStringLiteral("Inicial"), itens), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Final"), itens), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Qtd."), itens), 0, 2);
    g->addWidget(frInicial, 1, 0);
    g->addWidget(frFinal, 1, 1);
    g->addWidget(frQtd, 1, 2);
    g->addWidget(BotaoAdicionaItem, 1, 3);
    auto *inicio =
        new QGroupBox(QStringLiteral(" Iniciar a impressão a partir da "), selectionArea());
    auto *h = new QHBoxLayout(inicio);
    // The starting place is limited to the sheet: rows 1 to LabelRows and columns 1 to
    // LabelColumns.
    frLinha = spin(inicio, "frLinha", report::LabelRows);
    frColuna = spin(inicio, "frColuna", report::LabelColumns);
    h->addWidget(new QLabel(QStringLiteral("Linha"), inicio));
    h->addWidget(frLinha);
    h->addWidget(new QLabel(QStringLiteral("Coluna"), inicio));
    h->addWidget(frColuna);
    h->addStretch(1);
    area->addWidget(itens);
    area->addWidget(inicio);
    area->addWidget(
        new QLabel(QStringLiteral("Etiqueta p/ Laser ou Ink Jet: A4 - 38,2 x 21,2  (5 colunas)"),
                   selectionArea()));
    area->addWidget(new QLabel(QStringLiteral("Modelo PIMACO A4251 / A4351"), selectionArea()));
    DBGrid1 = new TDBGrid(QStringLiteral("DBGrid1"), selectionArea());
    DBGrid1->setColumns({{QStringLiteral("MEM_NumMaterial"), QStringLiteral("Número"), 0},
                         {QStringLiteral("MEM_Material"), QStringLiteral("Material"), 0}});
    m_font->setDataSet(MemTable2);
    DBGrid1->setDataSource(m_font);
    area->addWidget(DBGrid1, 1);

    // runGuarded wraps the click, because BotaoAdicionaItemClick catches only KelvadroError
    // itself.
    connect(BotaoAdicionaItem, &QPushButton::clicked, this,
            [this] { runGuarded([this] { BotaoAdicionaItemClick(); }); });
}

void TFormT04_MATE_CodBar::FormShow()
{
    TModeloRelatorio::FormShow();
    frInicial->setFocus();
}

void TFormT04_MATE_CodBar::BotaoAdicionaItemClick()
{
    const QString sql = report::labelsSql(frInicial->value(), frFinal->value());
    try {
        waitCursor();
        // RelMemTable is shared through DM, so it is closed before ConsultaTabela refills it with
        // this query's rows.
        DM->RelMemTable->Close();
        FuncTAB_GERAL::ConsultaTabela(DM->RelMemTable, 99, sql, objectName(), false);
        // An empty range, or one with inicial above final, ends here. The catch below shows the
        // message and nothing is appended.
        if (DM->RelMemTable->IsEmpty())
            throw KelvadroError(QStringLiteral("Materiais não encontrados."));
        // MemTable2 is opened only on first use and never cleared here, so successive clicks
        // accumulate. Adding 10..12 with Qtd. 2 and then 20 with Qtd. 1 gives seven labels.
        if (!MemTable2->Active())
            MemTable2->Open();
        MemTable *r = DM->RelMemTable;
        const int num = r->FindFieldIndex(QStringLiteral("T04_NumMaterial"));
        const int nome = r->FindFieldIndex(QStringLiteral("T04_Material"));
        for (int i = 0; i < r->RecordCount(); ++i) {
            // Each material is repeated frQtd times in a row, so its labels sit together on the
            // sheet.
            for (int c = 0; c < frQtd->value(); ++c) {
                MemTable2->Append();
                // The 000000 pattern pads the number with zeros, e.g. 42 becomes 000042.
                // buildReport encodes exactly this text.
                MemTable2->FieldByName(QStringLiteral("MEM_NumMaterial"))
                    .setAsString(formats::formatFloat(QStringLiteral("000000"),
                                                      r->valueAt(i, num).toDouble()));
                MemTable2->FieldByName(QStringLiteral("MEM_Material"))
                    .setAsString(r->valueAt(i, nome).toString());
                MemTable2->Post();
            }
        }
        normalCursor();
    } catch (const KelvadroError &e) {
        normalCursor();
        DM->MyMessage(e.message(), QStringLiteral("OK"), TMsgDlgType::mtError, this);
        BotaoVisualiza->setFocus();
    }
}

void TFormT04_MATE_CodBar::PosicionaEtiquetaInicial()
{
    // The blank places go ahead of every label, in the list's own order.
    MemTable list;
    list.CopyStructure(*MemTable2);
    list.Open();
    // Places are counted down each column first, as buildReport does. Row 3, column 2 gives
    // (2-1)*13 + (3-1) = 15 blanks. The first label then lands at place 15: column 15/13 = 1 (the
    // second) and row 15%13 = 2 (the third).
    const int brancos = (frColuna->value() - 1) * report::LabelRows + (frLinha->value() - 1);
    // Blank rows carry no values; buildReport skips them because their trimmed number is empty.
    for (int i = 0; i < brancos; ++i) {
        list.Append();
        list.Post();
    }
    // Values are copied by field index, which relies on list having MemTable2's structure from
    // CopyStructure.
    for (int r = 0; r < MemTable2->RecordCount(); ++r) {
        list.Append();
        for (int c = 0; c < MemTable2->FieldCount(); ++c)
            list.Fields(c).setValue(MemTable2->valueAt(r, c));
        list.Post();
    }
    // MemTable2 now holds the blanks ahead of its labels. Both buttons close it afterwards, so
    // blanks are never inserted twice into the same list.
    MemTable2->CopyDataSet(list);
}

bool TFormT04_MATE_CodBar::Validacao()
{
    // A closed table means no label was added since the last preview or print.
    if (!MemTable2->Active() || MemTable2->IsEmpty()) {
        DM->MyMessage(
            QStringLiteral("Não foram escolhidos os materiais para a impressão das etiquetas."),
            QStringLiteral("OK"), TMsgDlgType::mtError, this);
        frInicial->setFocus();
        return false;
    }
    PosicionaEtiquetaInicial();
    // buildReport reads its rows through ppDBPipeline1, so this must be set before the base class
    // builds the report.
    ppDBPipeline1 = MemTable2;
    return true;
}

void TFormT04_MATE_CodBar::BotaoVisualizaClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoVisualizaClick();
    // Previewed or not, the list is spent.
    MemTable2->Close();
    // Cleared so buildReport sees no table until Validacao passes again.
    ppDBPipeline1 = nullptr;
}

void TFormT04_MATE_CodBar::BotaoImprimeClick()
{
    if (Validacao())
        TModeloRelatorio::BotaoImprimeClick();
    MemTable2->Close();
    ppDBPipeline1 = nullptr;
}

// Left empty: the Excel button is hidden and disabled in the constructor.
void TFormT04_MATE_CodBar::BotaoExcelClick()
{}

void TFormT04_MATE_CodBar::ppReport1HeaderBand1BeforePrint()
{
    // The sheet prints no header; the title still names the preview window and the print job.
    ppRelator = windowTitle();
    TModeloRelatorio::ppReport1HeaderBand1BeforePrint();
}

report::ReportDocument TFormT04_MATE_CodBar::buildReport(const report::ReportContext &ctx)
{
    using namespace report;
    ReportDocument doc;
    doc.context = ctx;
    const MemTable *t = ppDBPipeline1;
    // porFolha is 5 * 13 = 65 places. A new page starts at i = 0, 65, 130 and so on; blanks count,
    // since they occupy places too.
    const int porFolha = LabelColumns * LabelRows;
    const int total = t ? t->RecordCount() : 0;
    for (int i = 0; i < total; ++i) {
        const int k = i % porFolha;
        if (k == 0)
            doc.pages.append(Page());
        // Column 0 is MEM_NumMaterial.
        const QString numero = t->valueAt(i, 0).toString().trimmed();
        if (numero.isEmpty())
            continue; // a blank place
        // The sheet keeps its own top margin: the stock's labels do not move with the
        // configured margin of the other reports.
        const double x = (k / LabelRows) * LabelWidthMm;
        const double y = LabelTopMarginMm + (k % LabelRows) * LabelHeightMm;
        Page &page = doc.pages.last();
        // Each bar rectangle becomes one box on the current page. The number text follows, centred
        // in a 30.2 mm wide box at y + 11.9.
        for (const QRectF &b : code128Bars(numero, x + 11.4, y + 4.5, 0.254, 7.4))
            page.boxes.append({b});
        page.texts.append({QRectF(x + 5.6, y + 11.9, 30.2, 3.0), numero, 7.0f, 0, Align::Center});
    }
    // With no rows, or a null pipeline, the document still gets one empty page.
    if (doc.pages.isEmpty())
        doc.pages.append(Page());
    return doc;
}
