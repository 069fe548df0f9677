#pragma once
// Small pieces the analysis reports share: stored SQL lines, numbers through the
// configured masks, and the registration of the screens with the report factory.
#include "client/reportengine/reportlayout.h"

#include <QString>
#include <initializer_list>

class QButtonGroup;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace report {

// Each line followed by a carriage return, as the stored query texts are kept.
QString sqlLines(std::initializer_list<const char *> lines);
// A number through the quantity or value mask of the main data module's decimals.
QString maskedValue(double value, Mask mask);

// A box of two radio buttons side by side (ids 0 and 1), the first chosen.
struct TwoOptions {
    QGroupBox *box;
    QButtonGroup *group;
    QRadioButton *first;
    QRadioButton *second;
};
TwoOptions twoOptions(QWidget *parent, const QString &titulo, const QString &nomeCaixa,
                      const QString &nome1, const QString &texto1, const QString &nome2,
                      const QString &texto2);

} // namespace report

// Makes the analyses, movements, stock, labels, charts and log screens known to
// createReport/openReport by their class names (idempotent).
void registerAnalysisReports();
