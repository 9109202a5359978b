#pragma once

// The one look of the application: the colour tokens, the text roles, the colour scheme generated
// from the accent, and the sizes of the standard controls. Widgets read these tokens through
// `theme()`; nothing else holds a colour literal.

#include <QColor>
#include <QFont>
#include <QString>

#include <array>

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

// Inter and the Material Icons font from the application's resources, registered once (from any
// thread; a call while another thread registers them returns once they are in).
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

// The colours of the analytics charts besides AnalyticsColors: the palette of donut segments and
// their legends by position (#2563EB, #EB6834, #1BAF7A, #EDA100, #E87BA4, #008300; the last one
// for every further segment) and the black at 26 % of a chart's zero line and picked-point line.
struct ChartColors {
    std::array<QColor, 6> palette;
    QColor markLine;
    bool operator==(const ChartColors&) const = default;
};

const ChartColors& chartColors();

// ---- The kit's, the shell's, the catalog's and the settings' own colours ----

// A ground and the colour drawn on it.
struct ColorPair {
    QColor background;
    QColor foreground;
    bool operator==(const ColorPair&) const = default;
};

// The shared kit's colours (app/shell/kit) besides the main palette: what every desktop table,
// status pill and product thumbnail repeats, so that sections never style their own.
struct KitColors {
    QColor rowLine;         // #F0F2F5: the 1-pixel line between table rows (desktop and mini tables)
    QColor selectedOutline; // the accent at 50 %: the outline around a selected table row or tile
    // Status pills by tone, ground and text: success #E7F7EE / #027A48, warning #FEF3E2 / #B54708,
    // danger #FEECEB / #B42318, info #EAF0FF / #2563EB, neutral #F1F3F6 / #667085.
    std::array<ColorPair, 5> tones;
    // Letter tiles of products without a photo, ground and letter, picked from the name:
    // #FDECEF / #D9466B, #EAF0FF / #2563EB, #E8F7EF / #12B76A, #FFF4E5 / #DC6803,
    // #F1ECFE / #7A5AF8, #E6F6F8 / #0E9384.
    std::array<ColorPair, 6> thumbs;
    bool operator==(const KitColors&) const = default;
};

const KitColors& kitColors();

// The shell's colours besides the main palette: the swatch shades of the notification looks, the
// blue of the invitation strips and the sign-in screens' brand panel.
struct ShellColors {
    QColor courierDoneBack;  // #C8E6C9 green 100: circle of "courier_delivered"
    QColor courierDoneIcon;  // #2E7D32 green 800
    QColor courierTakenBack; // #C5CAE9 indigo 100: circle of "courier_accepted"
    QColor courierTakenIcon; // #283593 indigo 800
    QColor amberBack;        // #FFECB3 amber 100: circle of "order_new" and of today's events
    QColor amberIcon;        // #FF8F00 amber 800
    QColor amberTile;        // #FFF8E1 amber 50: background of event tiles and invitation marks
    QColor amberDot;         // #FFC107 amber 500: the dot of event tiles
    QColor amberMark;        // #FFA000 amber 700: the icon of pending invitation rows
    QColor greyBack;         // #F5F5F5 grey 100: circle of other notification types
    QColor greyIcon;         // #424242 grey 800
    QColor unreadTile;       // #2563EB at 10/255: background of unread notification tiles
    QColor unreadDot;        // #2563EB: the dot of unread tiles
    QColor banner;           // #2563EB: invitation strips
    QColor bannerButton;     // white at 51/255: the accept button of invitation strips
    QColor onBanner;         // white: texts and icons on the strips
    QColor readyCheck;       // #388E3C: the check of a sent invitation
    QColor revoke;           // #D32F2F: the confirm button of a revocation
    QColor authBrand;        // #20242C, the side menu's dark: the brand panel of the sign-in screens
    bool operator==(const ShellColors&) const = default;
};

const ShellColors& shellColors();

// The catalog's colours besides the main palette.
struct CatalogColors {
    QColor lowStock; // #EF6C00: the phone products list's stock figure at 3 or below
    QColor bulkBar;  // #EAF0FF: the products table's bar of bulk actions
    // The colours the category editor offers, in order; stored on the service as "#rrggbb" text:
    // #EF4444, #F97316, #EAB308, #22C55E, #14B8A6, #3B82F6, #6366F1, #A855F7, #EC4899, #6B7280.
    std::array<QColor, 10> categoryPalette;
    bool operator==(const CatalogColors&) const = default;
};

const CatalogColors& catalogColors();

// The settings tabs' colours besides the main palette.
struct SettingsColors {
    QColor danger; // #D32F2F: destructive actions of the settings tabs (delete the shop, delete a method)
    QColor good;          // #388E3C: a storefront address that is free to take
    QColor chosenRing;    // #101828: the ring of the chosen palette colour (tags, storefront accent)
    QColor accentDefault; // #4F46E5: a storefront accent text that cannot be read
    QColor previewAccent; // #2563EB: the storefront preview while the shop chose no accent
    QColor qrModule;      // black: the dark modules of the storefront's QR code
    // The ten colours offered to tags and sources, in order: #EF4444 red, #F97316 orange, #EAB308
    // yellow, #22C55E green, #14B8A6 teal, #3B82F6 blue, #6366F1 indigo, #A855F7 purple, #EC4899
    // pink, #6B7280 grey. Stored by the service as their lower-case texts.
    std::array<QColor, 10> namedPalette;
    // The six storefront accents offered: #4F46E5, #0EA5E9, #10B981, #F59E0B, #EF4444, #EC4899.
    std::array<QColor, 6> storefrontPalette;
    bool operator==(const SettingsColors&) const = default;
};

const SettingsColors& settingsColors();

// What is shown in place of a colour the shop gave (a currency's, a category's) when its text
// cannot be read. The shop's colours themselves are data from the service.
struct ShopDataColors {
    QColor unreadable; // #9E9E9E: a shop colour text that is not "#" and six hex digits
    bool operator==(const ShopDataColors&) const = default;
};

const ShopDataColors& shopDataColors();

} // namespace kestrova

namespace kestrova {

// The colours of the order views: the status colours of the board and the calendars, the payment
// states, and the marks of the order detail.
struct OrderColors {
    QColor pending;       // #F57C00: "pending" on the board, the week grid and the day pane
    QColor confirmed;     // #1976D2: "confirmed" there
    QColor inDelivery;    // #8E24AA: "in_delivery" there
    QColor delivered;     // #388E3C: "delivered" there
    QColor otherStatus;   // #667085: "cancelled" and any other status there
    QColor paid;          // #12B76A: a paid order (the detail's payment state, the board's badge)
    QColor partial;       // #F79009: a partly paid order, and the detail's text of an unpaid one
    QColor unpaidBadge;   // #F04438: the board's badge of an unpaid order
    QColor detailBox;     // #EAF0FF: the detail's delivery box and its box of what is left to pay
    QColor historyDot;    // #12B76A: the dot before each line of the detail's history
    QColor cancelEntry;   // #F04438: the detail menu's "cancel order" entry
    QColor cancelConfirm; // #D32F2F: the confirm button of the cancel reason dialog
    QColor boardColumn;      // #F7F8FA: a board column
    QColor boardHover;       // #EAF0FF: the board column that would take the held card
    QColor boardHoverBorder; // #2563EB: its 1.5-pixel border, and the border of the held card
    QColor stripToday;       // #D32F2F: today's weekday in the phone calendar's strip
    QColor stripCount;       // #EF6C00: a day's order count in that strip
    QColor gridToday;        // #2563EB: today's heading in the week grid
    QColor gridDay;          // #EAF0FF: the chosen day's heading in the week grid
    QColor gridDayCell;      // #EAF0FF at 45 %: the chosen day's hour cells
    bool operator==(const OrderColors&) const = default;
};

const OrderColors& orderColors();

// The colours of the sales screens that the palette above does not hold.
struct SalesColors {
    QColor returnAction; // #D32F2F: the filled button that sends a return
    bool operator==(const SalesColors&) const = default;
};

const SalesColors& salesColors();

// The purchase-order status colours of the document page's heading.
struct PurchaseColors {
    QColor received;    // #388E3C: "received"
    QColor partial;     // #EF6C00: "partial"
    QColor canceled;    // #D32F2F: "canceled"
    QColor otherStatus; // #667085: "draft", "sent" and any other status
    bool operator==(const PurchaseColors&) const = default;
};

const PurchaseColors& purchaseColors();

// The colours of the supplier lists, the supplier's act and its payments.
struct SupplierColors {
    QColor owe;      // #D32F2F: a closing balance the shop owes, purchase amounts of the act
    QColor paid;     // #388E3C: a settled or overpaid balance, payment amounts of the act
    QColor debtBox;  // #FEF3E2: the desktop card's debt box while the shop owes the supplier
    QColor debtInk;  // #B54708: its icon, label and amount
    QColor paidBox;  // #E7F7EE: the debt box of a settled or overpaid supplier
    QColor paidInk;  // #027A48: its icon, label and amount
    QColor removal;  // #D32F2F: the confirm button that removes a payment
    bool operator==(const SupplierColors&) const = default;
};

const SupplierColors& supplierColors();

// The till's own colours, besides the theme's and the kit's.
struct TillColors {
    QColor lowStockChip;       // #F79009 at 16 %: the catalog pane's low-stock chip behind "v3_left"
    QColor categoryFallback;   // #9E9E9E: a catalog pane category tile whose colour does not parse
    QColor amber;              // #F79009: the receipt's low stock and the struck-through catalog price
                               // of a repriced line
    QColor goneTint;           // #F04438 at 6 %: the receipt's background of a gone line
    QColor activeTint;         // #2563EB at 6 %: the receipt's background of the active group's header
    QColor bouquetPlaceholder; // #EC407A: the flower glyph of a bouquet line without (or with a broken)
                               // image
    QColor shiftBand;          // #FFF3E0: the shift bar's light orange background
    QColor shiftIcon;          // #EF6C00: the shift bar's icon
    bool operator==(const TillColors&) const = default;
};

const TillColors& tillColors();

// The stocktakes' own colours, besides the theme's and the kit's.
struct StocktakeColors {
    QColor draft;     // #EF6C00: a draft's status colour (the document's phone summary line); any
                      // unknown status too
    QColor posted;    // #388E3C: a posted stocktake's status colour; a positive difference of a line
    QColor cancelled; // #D32F2F: a cancelled stocktake's status colour; a negative difference of a
                      // line, the phone's cancel button and the count dialog's remove button
    bool operator==(const StocktakeColors&) const = default;
};

const StocktakeColors& stocktakeColors();

} // namespace kestrova
