/*
 * Helpers the analysis reports share: joining stored SQL lines, formatting a number with the data
 * module's decimal places, and building a box with two radio buttons whose ids a screen can test
 * with checkedId.
 */
#include "client/reports/reportpieces.h"

#include "client/data/formats.h"
#include "client/data/tdm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace report {

QString sqlLines(std::initializer_list<const char *> lines)
{
    QString s;
    for (const char *l : lines)
        s += QString::fromUtf8(l) + QLatin1Char('\r');
    return s;
}

QString maskedValue(double value, Mask mask)
{
    // When DM is missing, 2 decimals are used; otherwise the quantity mask takes vCasasDecQtd and
    // every other mask takes vCasasDecVal.
    const int dec = !DM ? 2 : mask == Mask::Qtd ? DM->vCasasDecQtd : DM->vCasasDecVal;
    return formats::formatFloat(formats::displayMask(dec), value);
}

TwoOptions twoOptions(QWidget *parent, const QString &titulo, const QString &nomeCaixa,
                      const QString &nome1, const QString &texto1, const QString &nome2,
                      const QString &texto2)
{
    TwoOptions d;
    d.box = new QGroupBox(titulo, parent);
    d.box->setObjectName(nomeCaixa);
    auto *row = new QHBoxLayout(d.box);
    d.first = new QRadioButton(texto1, d.box);
    d.first->setObjectName(nome1);
    d.second = new QRadioButton(texto2, d.box);
    d.second->setObjectName(nome2);
    row->addWidget(d.first);
    row->addWidget(d.second);
    // The group is parented to the box, so it is destroyed along with the box and the buttons.
    d.group = new QButtonGroup(d.box);
    d.group->addButton(d.first, 0);
    d.group->addButton(d.second, 1);
    d.first->setChecked(true);
    return d;
}

} // namespace report
