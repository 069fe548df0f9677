#pragma once
// The visual styles the user picks by name: a palette and a small style sheet over Fusion.
#include <QString>
#include <QStringList>

namespace kstyles {

// The eight names, sorted: the configuration's "Skin" is a position in this list.
QStringList styleNames();
// The name at `position` in styleNames(), or an empty text outside the list.
QString styleNameAt(int position);
// Applies the style `name` to the whole application. An unknown name changes nothing and
// answers false, so the style in force stays.
bool applyStyle(const QString &name);
// The name of the style applied last ("" before the first).
QString currentStyle();

} // namespace kstyles
