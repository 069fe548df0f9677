/*
 * Builds and runs the program's message boxes. createMessageBox makes a box with either one OK
 * button or a Sim/Não pair, and gives each button an object name. dialogResult reads the clicked
 * button's name back as 1, 6 or 7. showMessage wraps the two around a modal run: it marks the
 * owner screen with a property while the box is up and then restores the value the property had
 * before. showPlain uses neither the names nor a result.
 */
#include "client/app/messagedialog.h"

#include <QApplication>
#include <QPushButton>

namespace kdialogs {

namespace {
const char *const kSuppressActivation = "vMensagemAberta";

// Messages break lines with a carriage return, which a label does not show as a break.
QString displayed(QString text)
{
    // `\r\n` pairs are replaced first; replacing lone `\r` first would turn `a\r\nb` into two
    // breaks and show an empty line.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}
} // namespace

std::unique_ptr<QMessageBox> createMessageBox(const QString &text, const QString &buttons,
                                              QMessageBox::Icon icon, QWidget *parent)
{
    auto box = std::make_unique<QMessageBox>(icon, QStringLiteral("Atenção"), displayed(text),
                                             QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("MyMessage"));
    // The match ignores case, so "ok" also gives the single button; any other value, the empty
    // string included, gives the pair.
    if (buttons.compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0) {
        QPushButton *ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        ok->setObjectName(QStringLiteral("OK"));
        box->setEscapeButton(ok);
    } else {
        QPushButton *yes = box->addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        yes->setObjectName(QStringLiteral("Sim"));
        QPushButton *no = box->addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        no->setObjectName(QStringLiteral("Nao"));
        box->setEscapeButton(no);
        box->setDefaultButton(yes);
    }
    return box;
}

int dialogResult(const QMessageBox &box)
{
    const QAbstractButton *clicked = box.clickedButton();
    // No clicked button, or OK, gives 1 when the box holds the OK button; a Sim/Não box closed
    // without a click gives 7, the same as Não.
    if (!clicked || clicked->objectName() == QLatin1String("OK"))
        return box.findChild<QPushButton *>(QStringLiteral("OK")) ? 1 : 7;
    // Escape on a Sim/Não box clicks the escape button "Nao", which is not "Sim", so the result is
    // 7.
    return clicked->objectName() == QLatin1String("Sim") ? 6 : 7;
}

int showMessage(const QString &text, const QString &buttons, QMessageBox::Icon icon, QWidget *owner,
                QWidget *mainWindow)
{
    // While the dialog is up the calling screen is told to skip its activation work, so
    // closing the dialog does not refresh it.
    const QVariant previous = owner ? owner->property(kSuppressActivation) : QVariant();
    // The earlier value is put back afterwards rather than cleared, so a message nested inside
    // another on the same owner leaves the outer one's mark in place.
    if (owner)
        owner->setProperty(kSuppressActivation, true);

    std::unique_ptr<QMessageBox> box =
        createMessageBox(text, buttons, icon, mainWindow ? mainWindow : owner);
    QApplication::processEvents();
    box->exec();
    const int result = dialogResult(*box);

    if (owner)
        owner->setProperty(kSuppressActivation, previous);
    return result;
}

void showPlain(const QString &text, const QString &caption, QMessageBox::Icon icon, QWidget *parent)
{
    QMessageBox box(icon, caption, displayed(text), QMessageBox::NoButton, parent);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace kdialogs
