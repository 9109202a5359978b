#pragma once

// The one look of the application: the colour tokens, the text roles, the colour scheme generated
// from the accent, and the sizes of the standard controls. Widgets read these tokens through
// `theme()`; nothing else holds a colour literal.

#include <QColor>
#include <QFont>
#include <QString>

namespace kestrova {

// A text role: Inter at a pixel size, weight and line height. Qt 6.4 has no way to switch on an
// OpenType feature on a QFont (QFont::setFeature arrives in 6.6), so the "tnum" feature that every
// role asks for cannot be applied: Inter's default figures are proportional. Letter spacing is 0.
struct TextStyle {
    int size = 16;         // pixels
    qreal lineHeight = 22; // pixels
    int weight = 400;      // CSS weight: 400 regular, 500 medium, 600 semibold, 700 bold
    QColor color;
    QString family; // empty: Inter

    QFont font() const;
    TextStyle withWeight(int w) const;
    TextStyle withColor(const QColor& c) const;
    TextStyle withSize(int px, qreal lineHeightFactor) const;
    bool operator==(const TextStyle&) const = default;
};

// Every colour of the palette, by where it is used.
struct ThemeColors {
    QColor accent;             // #2563EB: seed of the scheme, focused field border, floating labels,
                               // selected navigation items, selected segments, selected chip labels,
                               // filled buttons, text and outlined button labels, checked boxes
    QColor onAccent;           // white: labels and icons on the accent (filled buttons, selected segments)
    QColor text;               // #101828: main text, icons, app bar foreground
    QColor toast;              // #101828: snack bar (toast) background
    QColor toastText;          // white: toast text
    QColor toastError;         // #F04438: background of error toasts
    QColor shadow;             // #101828 at 0x1F: shadow of dialogs, menus, sheets and toasts
    QColor textSecondary;      // #667085: small body and label texts, field labels and hints, field and
                               // list icons, unselected navigation, dialog content, unchecked boxes
    QColor border;             // #E4E7EC: every border and divider (fields, cards, dialogs, menus,
                               // chips, outlined and segmented buttons, the app bar's bottom line)
    QColor error;              // #F04438: error borders and texts, badges
    QColor onError;            // white: badge text
    QColor selectedBackground; // #EAF0FF: selected chips, the navigation bar's indicator
    QColor pageBackground;     // #F7F8FA: page background behind all screens
    QColor tableHeading;       // #F7F8FB: heading row of data tables
    QColor surface;            // white: app bar, cards, dialogs, menus, bottom sheets, field fill, chips
    QColor closeButton;        // #F7F8FA: background of the adaptive dialog's close button
    QColor barrier;            // black at 0x8A: the barrier under dialogs, sheets and the drawer
    QColor disabledContent;    // #101828 at 38 %: text and icons of disabled controls
    QColor disabledContainer;  // #101828 at 12 %: fill and outline of disabled controls
    QColor hoverLayer;         // #101828 at 8 %: hover on neutral surfaces (menu rows, list tiles)
    QColor pressLayer;         // #101828 at 10 %: pressed and focused neutral surfaces
    QColor scrollThumb;        // #667085 at 45 %: scroll bar thumb
    QColor dragHandle;         // #667085 at 40 %: the bottom sheet's drag handle
    QColor switchTrackOff;     // scheme surfaceContainerHighest: the unselected switch track
    QColor sideMenuBackground; // #20242C: the dark side menu and drawer
    QColor sideMenuHover;      // #2A303A: hovered menu items, the shop row, menu dividers
    QColor sideMenuText;       // #C9CED6: unselected menu items, the shop row's name
    QColor sideMenuMuted;      // #7D8590: menu group titles, chevrons and toggle buttons
    QColor countBadge;         // #F79009: the menu's count pills and glyph badges
    QColor pending;            // #EF6C00: the sync badge's icon, the more page's offline sync icon
    QColor shiftOpen;          // #12B76A: the header's dot for an open cash shift
    QColor synced;             // #4CAF50: the more page's sync icon while the service answers
    bool operator==(const ThemeColors&) const = default;
};

// The colour scheme, light, generated from the accent by tonal palettes (see Theme.cpp), with the
// roles that the palette fixes overridden.
struct ColorScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer, inversePrimary;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant, surfaceVariant, surfaceTint;
    QColor surfaceDim, surfaceBright, surfaceContainerLowest, surfaceContainerLow, surfaceContainer,
        surfaceContainerHigh, surfaceContainerHighest;
    QColor inverseSurface, onInverseSurface;
    QColor outline, outlineVariant, shadow, scrim;
    bool operator==(const ColorScheme&) const = default;
};

// The type scale. Body text is 16 pixels.
struct TextRoles {
    TextStyle displayLarge, displayMedium, displaySmall;
    TextStyle headlineLarge, headlineMedium, headlineSmall;
    TextStyle titleLarge, titleMedium, titleSmall;
    TextStyle bodyLarge, bodyMedium, bodySmall;
    TextStyle labelLarge, labelMedium, labelSmall;
    bool operator==(const TextRoles&) const = default;
};

// Sizes of the standard controls.
struct ThemeMetrics {
    int controlRadius = 8; // buttons, fields, chips, segmented buttons, toasts
    int cardRadius = 12;   // cards, menus, panes, inline page cards
    int dialogRadius = 16; // dialogs, top corners of bottom sheets
    int filledButtonHeight = 52;
    int outlinedButtonHeight = 52;
    int textButtonHeight = 44;
    int segmentedButtonHeight = 44;
    int appBarHeight = 56;
    int navigationBarHeight = 64;
    int iconSize = 22;
    int fieldHeight = 56; // the box of a single-line text field
    int dialogInset = 24; // dialogs keep this far from the edges of their area
    int elevation = 8;    // dialogs and menus
    int tableHeadingHeight = 44;
    int listTileMinVerticalPadding = 12;
    bool operator==(const ThemeMetrics&) const = default;
};

struct Theme {
    ThemeColors colors;
    ColorScheme scheme;
    TextRoles text;
    ThemeMetrics metrics;
    bool operator==(const Theme&) const = default;
};

// The application's theme. Always the same value; the app root applies it at every rebuild.
Theme buildTheme();

// The theme in force (the last one applied, `buildTheme()` until then).
const Theme& theme();
void setTheme(const Theme& theme);

// Inter and the Material Icons font from the application's resources, registered once.
void loadFonts();
QString iconFontFamily();

// Money figures: `size` pixels, `weight` (700 unless given), `color` (#101828 unless given), line
// height 1.2 times the size; the family is inherited (Inter). Tabular figures: see TextStyle.
struct MoneyStyleOptions {
    QColor color;
    int weight = 700;
};
TextStyle moneyStyle(int size, MoneyStyleOptions options = {});

// The tonal generator behind the scheme: the colour of `tone` (0 black .. 100 white, the CIELAB
// lightness) in the palette of `seed`'s hue with the given chroma (CIELAB units; negative keeps the
// seed's own chroma). Exposed for the tests and for components that need a tone of the accent.
QColor tonalColor(const QColor& seed, qreal tone, qreal chroma = -1, qreal hueShift = 0);

// The colours that carry a meaning in the analytics views (figures, changes, cards and tables).
struct AnalyticsColors {
    QColor accent;       // #2563EB: main series, links, highlighted figures, icons of figure cards
    QColor iconBox;      // #EAF0FF: the square behind the icon of a figure card
    QColor ink;          // #101828: labels of figure tiles
    QColor grey;         // #667085: secondary texts, table headings, a change that is not a number
    QColor divider;      // #E4E7EC: lines between table rows, inert period arrows
    QColor good;         // #388E3C: rises, profit, fast turnover, the first ABC class
    QColor bad;          // #D32F2F: falls, losses, dead stock, strong concentration
    QColor warn;         // #FF6F00: warnings, costs, slow turnover, frozen money
    QColor upIcon;       // #12B76A: the rising trend icon of a desktop figure card
    QColor upText;       // #027A48: the rise of a desktop figure card
    QColor downIcon;     // #F04438: the falling trend icon of a desktop figure card
    QColor downText;     // #B42318: the fall of a desktop figure card
    bool operator==(const AnalyticsColors&) const = default;
};

const AnalyticsColors& analyticsColors();

// The colours of the sales screens that the palette above does not hold.
struct SalesColors {
    QColor returnAction; // #D32F2F: the filled button that sends a return
    bool operator==(const SalesColors&) const = default;
};

const SalesColors& salesColors();

} // namespace kestrova
