/*
 * Routes the message sink's calls to the widget dialogs, all attached to the main form Form000.
 * Confirmations and errors go through kdialogs::showMessage, success through TFormMensagem, and
 * plain text appears under the application's display name. The modal pair only changes Form000's
 * overlay state.
 */
#include "client/app/widgetmessagesink.h"

#include "client/app/messagedialog.h"
#include "client/app/tform000.h"
#include "client/app/tformmensagem.h"

#include <QApplication>

namespace {
// Maps each TMsgDlgType to its message-box icon; a value outside the four cases falls through to
// NoIcon.
QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
} // namespace

int WidgetMessageSink::message(const QString &text, bool yesNo, TMsgDlgType type, QObject *owner)
{
    // The button set is picked by name, "YesNo" or "OK". An owner that is not a widget is passed
    // as null.
    return kdialogs::showMessage(text, yesNo ? QStringLiteral("YesNo") : QStringLiteral("OK"),
                                 iconOf(type), qobject_cast<QWidget *>(owner), Form000);
}

void WidgetMessageSink::success(const QString &text)
{
    TFormMensagem::AbreForm(text, Form000);
}

void WidgetMessageSink::plain(const QString &text)
{
    kdialogs::showPlain(text, QApplication::applicationDisplayName(), QMessageBox::NoIcon, Form000);
}

void WidgetMessageSink::modalBegin()
{
    // With no main form yet, both modal calls do nothing.
    if (Form000)
        Form000->vFlagModal = true;
}

void WidgetMessageSink::modalEnd()
{
    if (Form000)
        Form000->ApplicationEvents1ModalEnd(nullptr);
}
