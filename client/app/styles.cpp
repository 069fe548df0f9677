/*
 * Holds a fixed table of named colour schemes and turns one of them into the application's look.
 * The look is made of a Fusion style, a palette built from the scheme's colours, and a style sheet
 * drawn in the scheme's accent. A scheme's position in the table is its number: styleNames and
 * styleNameAt expose that order, while applyStyle takes a name and remembers the last one applied
 * for currentStyle. A scheme with empty colours keeps Fusion's own palette and adds no sheet.
 */
#include "client/app/styles.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace kstyles {

namespace {

struct StyleDef {
    const char *name;
    // Empty colours keep Fusion's own palette (the plain "Windows" look).
    const char *window, *windowText, *base, *alternateBase, *text, *button, *buttonText, *highlight,
        *highlightedText, *toolTip;
    const char *accent; // buttons' border, selected tab, status bar
};

// Sorted by name: a position in this table is a "Skin" number.
const StyleDef kStyles[] = {
    {"Auric", "#2b2b2b", "#f0e6c8", "#1f1f1f", "#333333", "#f5edd6", "#3a3528", "#f3d37a",
     "#c9a227", "#1a1a1a", "#4a4028", "#c9a227"},
    {"Cyan Night", "#14202b", "#d8f3f8", "#0d161e", "#1a2a36", "#e0f7fa", "#1d3040", "#bff4ff",
     "#00b8d4", "#0d161e", "#1d3040", "#00b8d4"},
    {"Iceberg Classico", "#e8f1f8", "#1b3347", "#ffffff", "#f0f6fb", "#102a3c", "#d4e5f2",
     "#1b3347", "#5b9bd5", "#ffffff", "#f7fbff", "#7fb2dd"},
    {"Luna", "#ece9d8", "#000000", "#ffffff", "#f6f4ea", "#000000", "#dfe6f5", "#000000", "#316ac5",
     "#ffffff", "#ffffe1", "#0054e3"},
    {"Silver", "#e3e3e6", "#202020", "#fbfbfb", "#efeff1", "#202020", "#d0d0d5", "#202020",
     "#8c8c96", "#ffffff", "#f4f4f6", "#9a9aa3"},
    {"Slate Classico", "#5a6470", "#f2f4f6", "#eef1f4", "#dfe4e9", "#1d242b", "#6c7784", "#ffffff",
     "#2f4f6f", "#ffffff", "#6c7784", "#34495e"},
    {"TabletDark", "#1e1e1e", "#e6e6e6", "#121212", "#262626", "#f0f0f0", "#2d2d2d", "#ffffff",
     "#2979ff", "#ffffff", "#2d2d2d", "#2979ff"},
    {"Windows", "", "", "", "", "", "", "", "", "", "", ""},
};

// Exact, case-sensitive match on the name; nullptr when no scheme matches.
const StyleDef *find(const QString &name)
{
    for (const StyleDef &s : kStyles) {
        if (name == QLatin1String(s.name))
            return &s;
    }
    return nullptr;
}

QPalette paletteOf(const StyleDef &s, QStyle *fusion)
{
    // Only the window colour is tested, so a scheme with it empty takes Fusion's standard palette
    // whatever its other fields hold.
    if (!*s.window)
        return fusion->standardPalette();
    QPalette p;
    p.setColor(QPalette::Window, QColor(s.window));
    p.setColor(QPalette::WindowText, QColor(s.windowText));
    p.setColor(QPalette::Base, QColor(s.base));
    p.setColor(QPalette::AlternateBase, QColor(s.alternateBase));
    p.setColor(QPalette::Text, QColor(s.text));
    p.setColor(QPalette::Button, QColor(s.button));
    p.setColor(QPalette::ButtonText, QColor(s.buttonText));
    p.setColor(QPalette::Highlight, QColor(s.highlight));
    p.setColor(QPalette::HighlightedText, QColor(s.highlightedText));
    p.setColor(QPalette::ToolTipBase, QColor(s.toolTip));
    p.setColor(QPalette::ToolTipText, QColor(s.windowText));
    p.setColor(QPalette::PlaceholderText, QColor(s.windowText).darker(140));
    p.setColor(QPalette::Link, QColor(s.accent));
    // Half way between text and background reads as disabled on light and dark styles alike.
    const QColor fg(s.windowText), bg(s.window);
    // A channel-by-channel average: Auric's #f0e6c8 text over #2b2b2b gives (141, 136, 121), which
    // is #8d8879.
    const QColor disabled((fg.red() + bg.red()) / 2, (fg.green() + bg.green()) / 2,
                          (fg.blue() + bg.blue()) / 2);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return p;
}

QString sheetOf(const StyleDef &s)
{
    // Only the accent is tested; an empty one yields an empty sheet, which applyStyle then
    // installs, clearing any sheet in force.
    if (!*s.accent)
        return {};
    // The tablet scheme gets rounder, taller buttons (radius 8 and padding 6 px, against 3 and 3);
    // hover borders in every scheme are the accent made 40% lighter.
    const bool round = QLatin1String(s.name) == QLatin1String("TabletDark");
    return QStringLiteral("QPushButton, QToolButton { border: 1px solid %1; border-radius: %2px;"
                          " padding: %3px 8px; }"
                          "QPushButton:hover, QToolButton:hover { border-color: %4; }"
                          "QTabBar::tab:selected { border-bottom: 3px solid %1; }"
                          "QStatusBar { border-top: 2px solid %1; }"
                          "QProgressBar::chunk { background: %1; }")
        .arg(QLatin1String(s.accent), QString::number(round ? 8 : 3),
             QString::number(round ? 6 : 3), QColor(s.accent).lighter(140).name());
}

QString g_current;

} // namespace

QStringList styleNames()
{
    QStringList names;
    for (const StyleDef &s : kStyles)
        names << QString::fromLatin1(s.name);
    return names;
}

QString styleNameAt(int position)
{
    const QStringList names = styleNames();
    // A negative or past-the-end position gives an empty name (position 8 with eight schemes, for
    // example), which prepare takes as keeping the current style.
    return position >= 0 && position < names.size() ? names.at(position) : QString();
}

bool applyStyle(const QString &name)
{
    const StyleDef *def = find(name);
    if (!def || !qApp)
        return false;
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion)
        return false;
    const QPalette palette = paletteOf(*def, fusion);
    QApplication::setStyle(fusion); // the application owns it from here
    // Set after setStyle, since switching the application style puts the palette back to the
    // defaults.
    QApplication::setPalette(palette);
    qApp->setStyleSheet(sheetOf(*def));
    // Only a successful apply changes the name that currentStyle reports.
    g_current = name;
    return true;
}

QString currentStyle()
{
    return g_current;
}

} // namespace kstyles
