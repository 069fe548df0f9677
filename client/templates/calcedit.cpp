/*
 * Keeps a decimal number in a line edit: value() parses the text on demand, and when editing
 * finishes reformat() rounds it and writes it back through the display mask.
 */
#include "client/templates/calcedit.h"

#include "client/data/formats.h"

#include <QRegularExpressionValidator>
#include <cmath>

TCalcEdit::TCalcEdit(const QString &name, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]{0,12}")), this));
    setMask(formats::displayMask(2), 2);
    connect(this, &QLineEdit::editingFinished, this, &TCalcEdit::reformat);
}

void TCalcEdit::setMask(const QString &mask, int decimals)
{
    m_mask = mask;
    m_decimals = decimals;
    // Re-showing the current value applies a new mask and number of decimals at once.
    setValue(value());
}

double TCalcEdit::value() const
{
    bool ok = false;
    const double v = formats::parseNumber(text().trimmed(), &ok);
    // Empty or unreadable text, infinity and NaN all read as 0 rather than failing.
    if (!ok || !std::isfinite(v))
        return 0;
    const double escala = std::pow(10.0, m_decimals);
    // Values above MaxValue are clamped before rounding; with 2 decimals, 3.456 becomes
    // round(345.6) / 100 = 3.46.
    return std::round(std::min(v, MaxValue) * escala) / escala;
}

void TCalcEdit::setValue(double v)
{
    setText(formats::formatFloat(m_mask, v));
}

void TCalcEdit::reformat()
{
    setValue(value());
}
