/*
 * Turns a table of named styles into Fusion plus a palette and a style sheet. applyStyle finds the
 * entry by its exact name, builds a palette from its colours (or takes Fusion's standard palette
 * when it has none) and a sheet from its accent colour. It then installs the style, palette and
 * sheet on the whole application and records the name that currentStyle returns. styleNames and
 * styleNameAt expose the table's order, which is what a stored position refers to.
 */
#include "client/settings/styles.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace kstyles {

namespace {

// Every colour defaults to "", so an entry that gives only a name (such as "Windows") has no
// colours at all.
struct StyleDef {
    const char *name;
    // Empty colours keep Fusion's own palette (the plain "Windows" look).
    const char *window = "", *windowText = "", *base = "", *alternateBase = "", *text = "",
               *button = "", *buttonText = "", *highlight = "", *highlightedText = "",
               *toolTip = "";
    const char *accent = ""; // buttons' border, selected tab, status bar
};

// Sorted by name: a position in this table is a "Skin" number.
const StyleDef kStyles[] = {
    {.name = "Auric",
     .window = "#2b2b2b",
     .windowText = "#f0e6c8",
     .base = "#1f1f1f",
     .alternateBase = "#333333",
     .text = "#f5edd6",
     .button = "#3a3528",
     .buttonText = "#f3d37a",
     .highlight = "#c9a227",
     .highlightedText = "#1a1a1a",
     .toolTip = "#4a4028",
     .accent = "#c9a227"},
    {.name = "Cyan Night",
     .window = "#14202b",
     .windowText = "#d8f3f8",
     .base = "#0d161e",
     .alternateBase = "#1a2a36",
     .text = "#e0f7fa",
     .button = "#1d3040",
     .buttonText = "#bff4ff",
     .highlight = "#00b8d4",
     .highlightedText = "#0d161e",
     .toolTip = "#1d3040",
     .accent = "#00b8d4"},
    {.name = "Iceberg Classico",
     .window = "#e8f1f8",
     .windowText = "#1b3347",
     .base = "#ffffff",
     .alternateBase = "#f0f6fb",
     .text = "#102a3c",
     .button = "#d4e5f2",
     .buttonText = "#1b3347",
     .highlight = "#5b9bd5",
     .highlightedText = "#ffffff",
     .toolTip = "#f7fbff",
     .accent = "#7fb2dd"},
    {.name = "Luna",
     .window = "#ece9d8",
     .windowText = "#000000",
     .base = "#ffffff",
     .alternateBase = "#f6f4ea",
     .text = "#000000",
     .button = "#dfe6f5",
     .buttonText = "#000000",
     .highlight = "#316ac5",
     .highlightedText = "#ffffff",
     .toolTip = "#ffffe1",
     .accent = "#0054e3"},
    {.name = "Silver",
     .window = "#e3e3e6",
     .windowText = "#202020",
     .base = "#fbfbfb",
     .alternateBase = "#efeff1",
     .text = "#202020",
     .button = "#d0d0d5",
     .buttonText = "#202020",
     .highlight = "#8c8c96",
     .highlightedText = "#ffffff",
     .toolTip = "#f4f4f6",
     .accent = "#9a9aa3"},
    {.name = "Slate Classico",
     .window = "#5a6470",
     .windowText = "#f2f4f6",
     .base = "#eef1f4",
     .alternateBase = "#dfe4e9",
     .text = "#1d242b",
     .button = "#6c7784",
     .buttonText = "#ffffff",
     .highlight = "#2f4f6f",
     .highlightedText = "#ffffff",
     .toolTip = "#6c7784",
     .accent = "#34495e"},
    {.name = "TabletDark",
     .window = "#1e1e1e",
     .windowText = "#e6e6e6",
     .base = "#121212",
     .alternateBase = "#262626",
     .text = "#f0f0f0",
     .button = "#2d2d2d",
     .buttonText = "#ffffff",
     .highlight = "#2979ff",
     .highlightedText = "#ffffff",
     .toolTip = "#2d2d2d",
     .accent = "#2979ff"},
    {.name = "Windows"},
};

// The match is exact and case-sensitive. An unknown name gives nullptr, which applyStyle turns
// into false without changing anything.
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
    // In the table each entry sets either every colour or none, so testing window alone is enough
    // to decide.
    if (!*s.window)
        return fusion->standardPalette();
    // A default QPalette supplies every role that is not set below.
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
    // Placeholder text is windowText darkened by darker(140), which divides its brightness by 1.4.
    p.setColor(QPalette::PlaceholderText, QColor(s.windowText).darker(140));
    p.setColor(QPalette::Link, QColor(s.accent));
    // Half way between text and background reads as disabled on light and dark styles alike.
    const QColor fg(s.windowText), bg(s.window);
    // Integer averages per channel. For Auric, #f0e6c8 (240,230,200) and #2b2b2b (43,43,43) give
    // (141,136,121).
    const QColor disabled((fg.red() + bg.red()) / 2, (fg.green() + bg.green()) / 2,
                          (fg.blue() + bg.blue()) / 2);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return p;
}

QString sheetOf(const StyleDef &s)
{
    // With no accent the sheet is empty, and applying it clears any sheet an earlier style set.
    if (!*s.accent)
        return {};
    // TabletDark gets a corner radius of 8 px and vertical padding of 6 px; every other style gets
    // 3 and 3. The hover border is the accent lightened by 140, written as #rrggbb.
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

// Empty until the first applyStyle that succeeds.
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
    // A position outside the list gives an empty name, and applyStyle refuses that because no
    // entry has an empty name.
    return position >= 0 && position < names.size() ? names.at(position) : QString();
}

bool applyStyle(const QString &name)
{
    const StyleDef *def = find(name);
    // Without an application object there is nothing to style.
    if (!def || !qApp)
        return false;
    // A new Fusion style is made on each call. It is made before the palette because an entry
    // without colours takes Fusion's standard palette.
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (!fusion)
        return false;
    const QPalette palette = paletteOf(*def, fusion);
    QApplication::setStyle(fusion); // the application owns it from here
    QApplication::setPalette(palette);
    qApp->setStyleSheet(sheetOf(*def));
    // Recorded only after everything is applied, so a refused name leaves the last style reported.
    g_current = name;
    return true;
}

QString currentStyle()
{
    return g_current;
}

} // namespace kstyles
