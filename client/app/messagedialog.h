#pragma once
// The message dialog every screen uses: caption "Atenção", Portuguese buttons.
#include <QMessageBox>
#include <QString>
#include <memory>

class QWidget;

namespace kdialogs {

// "OK" in any letter case gives one OK button (result 1); anything else gives "&Sim" (6)
// and "&Não" (7). `owner` is the calling screen; the dialog centres on `mainWindow`.
int showMessage(const QString &text, const QString &buttons, QMessageBox::Icon icon, QWidget *owner,
                QWidget *mainWindow);
// The dialog of showMessage, built and not shown (its buttons are named "OK", "Sim", "Nao").
std::unique_ptr<QMessageBox> createMessageBox(const QString &text, const QString &buttons,
                                              QMessageBox::Icon icon, QWidget *parent);
// The modal result of a closed dialog of createMessageBox: 1, 6 or 7.
int dialogResult(const QMessageBox &box);

// A plain message box (start-up failures, the administrator confirmation): one OK button.
void showPlain(const QString &text, const QString &caption, QMessageBox::Icon icon,
               QWidget *parent);

} // namespace kdialogs
