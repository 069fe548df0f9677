#pragma once
// Bar-code labels on an A4 sheet of 5 x 13 adhesive labels: the user gathers labels from
// ranges of material numbers, chooses where printing starts on a used sheet, and previews
// or prints. Labels fill each column top to bottom, then the next column.
#include "client/templates/modelorelatorio.h"

class QSpinBox;
class TDBGrid;
class TDataSource;

namespace report {
struct ReportDocument;
// The sheet: paper, its own top margin, the label's size and the places on a sheet.
constexpr double LabelTopMarginMm = 10.0;
constexpr double LabelWidthMm = 40.0;
constexpr double LabelHeightMm = 21.2;
constexpr int LabelColumns = 5;
constexpr int LabelRows = 13;
// The active materials numbered from inicial to ultimo, in number order.
QString labelsSql(int inicial, int ultimo);
} // namespace report

class TFormT04_MATE_CodBar : public TModeloRelatorio {
    Q_OBJECT
public:
    explicit TFormT04_MATE_CodBar(QWidget *parent = nullptr);

    QSpinBox *frInicial;
    QSpinBox *frFinal;
    QSpinBox *frQtd;
    QPushButton *BotaoAdicionaItem;
    QSpinBox *frLinha;
    QSpinBox *frColuna;
    TDBGrid *DBGrid1;
    // The labels: MEM_NumMaterial (six digits) and MEM_Material; a blank row is an empty place.
    MemTable *MemTable2;

    void FormShow() override;
    void BotaoAdicionaItemClick();
    bool Validacao();
    void BotaoVisualizaClick() override;
    void BotaoImprimeClick() override;
    void BotaoExcelClick() override;
    void ppReport1HeaderBand1BeforePrint() override;
    report::ReportDocument buildReport(const report::ReportContext &ctx) override;
    bool ownPages() const override { return true; }

private:
    // Blank places ahead of the first label for the chosen row and column.
    void PosicionaEtiquetaInicial();
    TDataSource *m_font;
};
