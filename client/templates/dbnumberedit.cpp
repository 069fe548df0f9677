/*
 * Each keystroke is parsed, and the column is written only when the text is a number within
 * [m_min, m_max]; an empty text writes null. Leaving the edit runs validateInput(), which
 * redisplays the column's value through the mask and, when the text was unreadable or out of
 * range, reports the range in an error message.
 */
#include "client/templates/dbnumberedit.h"

#include "client/data/formats.h"
#include "client/data/tdm.h"

#include <QRegularExpressionValidator>

DBNumberEdit::DBNumberEdit(const QString &name, QWidget *parent)
    : QLineEdit(parent), m_link(new DataLink(this))
{
    setObjectName(name);
    setMaxLength(12);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits and points, then at most one comma and more digits: "1.234,5" passes, "1,2,3" is
    // refused.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]*,?[0-9]*")), this));
    connect(m_link, &DataLink::changed, this, &DBNumberEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &DBNumberEdit::write);
}

void DBNumberEdit::bind(TDataSource *source, const QString &field)
{
    m_link->bind(source, field);
}

void DBNumberEdit::setDisplayFormat(const QString &mask)
{
    m_mask = mask;
    refresh();
}

void DBNumberEdit::setRange(double minimo, double maximo)
{
    m_min = minimo;
    m_max = maximo;
}

void DBNumberEdit::refresh()
{
    if (m_link->writing())
        return;
    const MemField f = m_link->field();
    const QString text =
        f.isValid() && !f.IsNull() ? formats::formatFloat(m_mask, f.AsFloat()) : QString();
    if (text != this->text())
        setText(text);
}

void DBNumberEdit::write(const QString &text)
{
    bool ok = false;
    const double v = formats::parseNumber(text, &ok);
    // Unreadable or out-of-range text writes nothing, so the column keeps its last good value
    // while the text stays on screen.
    m_link->write([&](MemField &f) {
        if (text.trimmed().isEmpty())
            f.Clear();
        else if (ok && v >= m_min && v <= m_max)
            f.setAsFloat(v);
    });
}

void DBNumberEdit::focusOutEvent(QFocusEvent *event)
{
    // Validated before the base handler, so the redisplay and message come as focus leaves.
    validateInput();
    QLineEdit::focusOutEvent(event);
}

void DBNumberEdit::validateInput()
{
    bool ok = true;
    // An empty text counts as 0, so it passes whenever the range starts at 0 or below.
    const double v = text().trimmed().isEmpty() ? 0.0 : formats::parseNumber(text(), &ok);
    if (!ok || v < m_min || v > m_max) {
        refresh(); // the column still holds the last good value
        // Both limits are shown through the ",0.###" mask, with at most three decimals.
        const QString faixa = formats::formatFloat(QStringLiteral(",0.###"), m_min) +
                              QStringLiteral(" e ") +
                              formats::formatFloat(QStringLiteral(",0.###"), m_max);
        // Without the data module no message appears, but the column's value has already been
        // restored.
        if (DM)
            DM->MyMessage(QStringLiteral("O valor deve estar entre ") + faixa + QLatin1Char('.'),
                          QStringLiteral("OK"), TMsgDlgType::mtError, window());
        return;
    }
    refresh(); // the value through the mask again
}
