/*
 * Turns plain line edits into the access dialogs' edits. One helper caps the length and adds a
 * validator that rewrites each input to upper case. The other gives the edit a proxy style whose
 * password character is '#'.
 */
#include "client/widgets/uppercaseedit.h"

#include <QProxyStyle>
#include <QValidator>

namespace kedits {

namespace {
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Rewriting the text in place and always answering Acceptable lets every keystroke
        // through, already in upper case.
        input = input.toUpper();
        return Acceptable;
    }
};
class PasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void makeUpperCase(QLineEdit *edit, int maxLength)
{
    edit->setMaxLength(maxLength);
    edit->setValidator(new UpperCaseValidator(edit));
}

void makePassword(QLineEdit *edit)
{
    // The character comes from the style, read when the echo mode is set.
    auto *style = new PasswordStyle;
    // Parented to the edit, the style is deleted with it.
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

} // namespace kedits
