/*
 * Builds the shared parts of the access dialogs into the caller's vertical layout. Each addEdit
 * call appends a label and its edit in call order, and addButtons, called last, adds a stretch and
 * then the OK and Fechar bar, so the buttons sit below every edit.
 */
#include "client/users/accessform.h"

#include "client/widgets/uppercaseedit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kaccess {

QLineEdit *addEdit(QDialog *dlg, QVBoxLayout *layout, const QString &label, const char *name,
                   bool password)
{
    layout->addWidget(new QLabel(label, dlg));
    auto *edit = new QLineEdit(dlg);
    edit->setObjectName(QLatin1String(name));
    kedits::makeUpperCase(edit);
    if (password)
        kedits::makePassword(edit);
    layout->addWidget(edit);
    return edit;
}

void addButtons(QDialog *dlg, QVBoxLayout *layout, const QString &okHint, QPushButton **ok,
                QPushButton **fechar)
{
    // The stretch takes any extra height, so the bar stays at the bottom when the dialog grows.
    layout->addStretch();
    // Neither button is auto-default, so QDialog never turns Enter into a click of whichever
    // button last had the focus.
    auto *bar = new QHBoxLayout;
    *ok = new QPushButton(dlg->style()->standardIcon(QStyle::SP_DialogOkButton),
                          QStringLiteral("OK"), dlg);
    (*ok)->setObjectName(QStringLiteral("BotaoOK"));
    (*ok)->setToolTip(okHint);
    (*ok)->setAutoDefault(false);
    *fechar = new QPushButton(dlg->style()->standardIcon(QStyle::SP_DialogCloseButton),
                              QStringLiteral("Fechar"), dlg);
    (*fechar)->setObjectName(QStringLiteral("BotaoFechar"));
    (*fechar)->setAutoDefault(false);
    bar->addWidget(*ok);
    bar->addStretch();
    bar->addWidget(*fechar);
    layout->addLayout(bar);
}

} // namespace kaccess
