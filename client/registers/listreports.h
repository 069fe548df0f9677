#pragma once
// The list reports that the register browse screens print.
#include <QString>
#include <functional>

class QWidget;

namespace listreports {

// Creates the list report screen named `tela` ("TFormT06_GRUP_Relat1"...), shows it modally
// over `owner` and frees it. Without such a screen the user is told "Relatório indisponível.".
void openListReport(const QString &tela, QWidget *owner);

// Replaces how the screens are opened (tests: no modal window); returns false when it does
// not know the screen. Null restores the report screens.
using Opener = std::function<bool(const QString &tela, QWidget *owner)>;
void setOpener(Opener abridor);

} // namespace listreports
