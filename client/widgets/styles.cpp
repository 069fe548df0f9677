#include "client/widgets/styles.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace kstyles {

namespace {

struct StyleDef {
    const char *name;
    // Empty colours keep Fusion's own palette (the plain "Windows" look).
    const char *window = "", *windowText = "", *base = "", *text = "", *button = "",
               *buttonText = "", *highlight = "", *highlightedText = "", *toolTip = "";
    const char *accent = ""; // buttons' border, selected tab, status bar
};

// Sorted by name: a position in this table is a "Skin" number.
const StyleDef kStyles[] = {
    {.name = "Auric",
     .window = "#2b2b2b",
     .windowText = "#f0e6c8",
     .base = "#1f1f1f",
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
     .text = "#102a3c",
     .button = "#d4e5f2",
     .buttonText = "#1b3347",
     .highlight = "#2e6da4",
     .highlightedText = "#ffffff",
     .toolTip = "#f7fbff",
     .accent = "#7fb2dd"},
    {.name = "Luna",
     .window = "#ece9d8",
     .windowText = "#000000",
     .base = "#ffffff",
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
     .text = "#202020",
     .button = "#d0d0d5",
     .buttonText = "#202020",
     .highlight = "#5f5f6b",
     .highlightedText = "#ffffff",
     .toolTip = "#f4f4f6",
     .accent = "#9a9aa3"},
    {.name = "Slate Classico",
     .window = "#5a6470",
     .windowText = "#f2f4f6",
     .base = "#eef1f4",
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
     .text = "#f0f0f0",
     .button = "#2d2d2d",
     .buttonText = "#ffffff",
     .highlight = "#1565c0",
     .highlightedText = "#ffffff",
     .toolTip = "#2d2d2d",
     .accent = "#2979ff"},
    // Fusion's own palette; the selection in the side menu's hot colour.
    {.name = "Windows", .highlight = "#1465be", .highlightedText = "#ffffff"},
};

// The colours the screens were designed with, on a white background.
const QColor kListra(220, 230, 220);        // stripe of every grid
const QColor kBarraConsulta(240, 251, 255); // button bar of the look-up dialogs
const QColor kPainelFoto(255, 255, 192);    // photo panel of the materials
const QColor kTextoAzul(0, 0, 255);         // notices and the history text

const char *areaName(Area area)
{
    switch (area) {
    case Area::LookupBar:
        return "barraConsulta";
    case Area::PhotoPanel:
        return "painelFoto";
    case Area::Notice:
        return "aviso";
    case Area::BlueMemo:
        return "memoAzul";
    }
    return "";
}

const StyleDef *find(const QString &name)
{
    for (const StyleDef &s : kStyles) {
        if (name == QLatin1String(s.name))
            return &s;
    }
    return nullptr;
}

bool isDark(const QColor &c)
{
    return c.lightness() < 128;
}

QColor mix(const QColor &a, const QColor &b, double share)
{
    const auto channel = [share](int x, int y) { return qRound(x + (y - x) * share); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()));
}

// A light colour a screen was designed with, shown over `background`: as designed on a light
// background; on a dark one a faint shade of it, so no light patch stands in a dark window.
QColor tint(const QColor &designed, const QColor &background)
{
    return isDark(background) ? mix(background, designed, 0.14) : designed;
}

// A text colour a screen was designed with, brought towards white or black until it reads
// on `background`.
QColor readable(const QColor &designed, const QColor &background, double minimum = MinContrast)
{
    const QColor goal = isDark(background) ? QColor(Qt::white) : QColor(Qt::black);
    QColor c = designed;
    for (double share = 0.1; contrast(c, background) < minimum && share <= 1.0; share += 0.1)
        c = mix(designed, goal, share);
    return c;
}

// What a check box of a grid's row stands on.
QColor itemBackground(const QStyleOption *o)
{
    const QPalette::ColorGroup group = !(o->state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (o->state & QStyle::State_Active) ? QPalette::Active
                                                                           : QPalette::Inactive;
    const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(o);
    if (o->state & QStyle::State_Selected)
        return o->palette.color(group, QPalette::Highlight);
    if (item && item->backgroundBrush.style() != Qt::NoBrush)
        return item->backgroundBrush.color();
    if (item && (item->features & QStyleOptionViewItem::Alternate))
        return o->palette.color(group, QPalette::AlternateBase);
    return o->palette.color(group, QPalette::Base);
}

// Fusion, with what it draws too faintly on some backgrounds made to stand out: the outline
// of check boxes and radio buttons (a shade of the window, lost on dark styles and on a grid's
// stripe) and the focus mark of edits, combos and spin boxes (the selection's colour, lost on
// dark windows); and a close picture that reads on dark buttons as well as on light ones
// (Fusion's own is a black cross).
class KelvadroStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        if (pixmap == SP_DialogCloseButton)
            pixmap = SP_DialogCancelButton;
        return QProxyStyle::standardIcon(pixmap, option, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        switch (element) {
        case PE_IndicatorItemViewItemCheck: {
            // Fusion draws it as a check box: do the same, outlined against the row.
            QStyleOptionButton box;
            box.QStyleOption::operator=(*option);
            box.state &= ~State_MouseOver;
            indicator(PE_IndicatorCheckBox, box, painter, widget, itemBackground(option));
            return;
        }
        case PE_IndicatorCheckBox:
        case PE_IndicatorRadioButton:
            indicator(element, *option, painter, widget, option->palette.color(QPalette::Window));
            return;
        case PE_FrameLineEdit:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            if (option->state & State_HasFocus)
                focusMark(*option, painter);
            return;
        default:
            QProxyStyle::drawPrimitive(element, option, painter, widget);
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if ((control == CC_ComboBox || control == CC_SpinBox) && (option->state & State_HasFocus))
            focusMark(*option, painter);
    }

private:
    // Fusion's indicator, its outline drawn again in a colour that reads on `background`.
    void indicator(PrimitiveElement element, const QStyleOption &option, QPainter *painter,
                   const QWidget *widget, const QColor &background) const
    {
        QProxyStyle::drawPrimitive(element, &option, painter, widget);
        const bool focused =
            (option.state & State_HasFocus) && (option.state & State_KeyboardFocusChange);
        const QColor designed = focused ? option.palette.color(QPalette::Highlight)
                                        : option.palette.color(QPalette::Window).darker(140);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        // Drawn at the texts' contrast, so that a circle's smoothed edge still stands out.
        painter->setPen(readable(designed, background, MinContrast));
        const QRect r = option.rect;
        if (element == PE_IndicatorRadioButton) {
            // Fusion's circle.
            const qreal radius = (r.width() + (r.width() + 1) % 2) / 2.0 - 1;
            painter->drawEllipse(QPointF(r.center() + QPoint(1, 1)), radius, radius);
        } else {
            painter->translate(0.5, 0.5);
            painter->drawRect(r.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    // A frame along the control's edge in the selection's colour, readable on the window.
    static void focusMark(const QStyleOption &option, QPainter *painter)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(readable(option.palette.color(QPalette::Highlight),
                                 option.palette.color(QPalette::Window), MinIndicatorContrast));
        painter->translate(0.5, 0.5);
        painter->drawRoundedRect(QRectF(option.rect.adjusted(0, 0, -1, -1)), 2, 2);
        painter->drawRoundedRect(QRectF(option.rect.adjusted(1, 1, -2, -2)), 1.5, 1.5);
        painter->restore();
    }
};

QPalette paletteOf(const StyleDef &s, QStyle *style)
{
    QPalette p = style->standardPalette();
    const auto set = [&p](QPalette::ColorRole role, const char *colour) {
        if (*colour)
            p.setColor(role, QColor(colour));
    };
    set(QPalette::Window, s.window);
    set(QPalette::WindowText, s.windowText);
    set(QPalette::Base, s.base);
    set(QPalette::Text, s.text);
    set(QPalette::Button, s.button);
    set(QPalette::ButtonText, s.buttonText);
    set(QPalette::Highlight, s.highlight);
    set(QPalette::HighlightedText, s.highlightedText);
    set(QPalette::ToolTipBase, s.toolTip);
    set(QPalette::ToolTipText, s.windowText);
    set(QPalette::Link, s.accent);
    // The grids' stripe is the designed one, toned for the style's background.
    p.setColor(QPalette::AlternateBase, tint(kListra, p.color(QPalette::Base)));
    if (*s.window) {
        p.setColor(QPalette::PlaceholderText, QColor(s.windowText).darker(140));
        // Half way between text and background reads as disabled on light and dark styles.
        const QColor disabled = mix(QColor(s.windowText), QColor(s.window), 0.5);
        p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
        p.setColor(QPalette::Disabled, QPalette::Text, disabled);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    }
    return p;
}

// What every style shares, in the style's colours: the side menu and the sub-menus (white in
// the plain look, with the selection's colour when the mouse is over an entry) and the areas
// screens were designed with.
QString commonSheet(const QPalette &p)
{
    const QColor base = p.color(QPalette::Base), window = p.color(QPalette::Window);
    const QFont menu = menuFont();
    return QStringLiteral("#SplitView { background: %1; }"
                          "#SplitView QToolButton { background: %1; color: %2; border: none;"
                          " border-radius: 0px; font-family: '%10'; font-size: %11px;"
                          " padding: 0px; }"
                          "SubMenu #SplitView QToolButton { padding: 0px %12px; }"
                          "#SplitView QToolButton:hover { background: %3; color: %4; }"
                          "#SplitView QToolButton:disabled { color: %5; }"
                          "*[area=\"barraConsulta\"] { background: %6; }"
                          "*[area=\"painelFoto\"] { background: %7; color: %2; }"
                          "*[area=\"aviso\"] { color: %8; font-weight: bold; }"
                          "*[area=\"memoAzul\"] { background: %1; color: %9; }")
        .arg(base.name(), p.color(QPalette::Text).name(), p.color(QPalette::Highlight).name(),
             p.color(QPalette::HighlightedText).name(),
             p.color(QPalette::Disabled, QPalette::Text).name(),
             tint(kBarraConsulta, window).name(), tint(kPainelFoto, base).name(),
             readable(kTextoAzul, window).name(), readable(kTextoAzul, base).name(), menu.family(),
             QString::number(menu.pixelSize()), QString::number(SubMenuMargin));
}

QString accentSheet(const StyleDef &s)
{
    if (!*s.accent)
        return {};
    const bool round = QLatin1String(s.name) == QLatin1String("TabletDark");
    // Tool buttons are mostly small picture buttons of a fixed size: a wide padding would
    // squeeze their picture below its size.
    return QStringLiteral("QPushButton, QToolButton { border: 1px solid %1; border-radius: %2px;"
                          " padding: %3px 8px; }"
                          "QToolButton { padding: 1px; }"
                          "QPushButton:hover, QToolButton:hover { border-color: %4; }"
                          "QTabBar::tab:selected { border-bottom: 3px solid %1; }"
                          "QStatusBar { border-top: 2px solid %1; }"
                          // A styled chunk drops the native groove: the bar draws its own.
                          "QProgressBar { border: 1px solid %1; border-radius: 3px;"
                          " text-align: center; }"
                          "QProgressBar::chunk { background: %1; }")
        .arg(QLatin1String(s.accent), QString::number(round ? 8 : 3),
             QString::number(round ? 6 : 3), QColor(s.accent).lighter(140).name());
}

QString g_current;

} // namespace

QFont menuFont()
{
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(15);
    return f;
}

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
    auto *style = new KelvadroStyle(fusion); // owns fusion
    const QPalette palette = paletteOf(*def, style);
    QApplication::setStyle(style); // the application owns it from here
    QApplication::setPalette(palette);
    qApp->setStyleSheet(accentSheet(*def) + commonSheet(palette));
    g_current = name;
    return true;
}

QString currentStyle()
{
    return g_current;
}

void setArea(QWidget *w, Area area)
{
    w->setProperty("area", QLatin1String(areaName(area)));
    w->setAttribute(Qt::WA_StyledBackground);
}

double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace kstyles
