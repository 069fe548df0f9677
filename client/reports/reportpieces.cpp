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
    const int dec = !DM ? 2 : mask == Mask::Qtd ? DM->vCasasDecQtd : DM->vCasasDecVal;
    return formats::formatFloat(formats::displayMask(dec), value);
}

TwoOptions twoOptions(QWidget *parent, const QString &titulo, const QString &nomeCaixa,
                      const QString &nome1, const QString &texto1, const QString &nome2,
                      const QString &texto2)
{
    TwoOptions d;
    d.caixa = new QGroupBox(titulo, parent);
    d.caixa->setObjectName(nomeCaixa);
    auto *row = new QHBoxLayout(d.caixa);
    d.primeira = new QRadioButton(texto1, d.caixa);
    d.primeira->setObjectName(nome1);
    d.segunda = new QRadioButton(texto2, d.caixa);
    d.segunda->setObjectName(nome2);
    row->addWidget(d.primeira);
    row->addWidget(d.segunda);
    d.grupo = new QButtonGroup(d.caixa);
    d.grupo->addButton(d.primeira, 0);
    d.grupo->addButton(d.segunda, 1);
    d.primeira->setChecked(true);
    return d;
}

} // namespace report
