#pragma once
// The visual styles the user picks by name: a palette and a small style sheet over Fusion.
// Every screen takes its colours from the style in force, so the side menu, the sub-menus,
// the grids and the dialogs look alike in each of them.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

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

// The captions' font of the side menu and its sub-menus.
QFont menuFont();
// The room a sub-menu keeps on each side of its captions: none runs into what stands beside.
inline constexpr int SubMenuMargin = 8;

// Areas that screens were designed with a colour of their own. The style shows each one in
// its own colours: as designed on light styles, toned into the background on dark ones.
enum class Area {
    LookupBar,  // the light-blue button bar of the look-up dialogs
    PhotoPanel, // the light-yellow photo panel of the materials
    Notice,     // a bold blue notice ("Não existem registros ...")
    BlueMemo,   // a read-only text in blue (the history)
};
// Marks `w` as `area`; call before the widget is shown.
void setArea(QWidget *w, Area area);

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor &a, const QColor &b);
// Text and pictures of a style never fall below this contrast with their background.
inline constexpr double MinContrast = 4.5;
// Check boxes, radio buttons and the focus mark of edits and combos never fall below this
// contrast with what they stand on.
inline constexpr double MinIndicatorContrast = 3.0;

} // namespace kstyles
