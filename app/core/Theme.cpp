#include "core/Theme.h"
#include "core/AnalyticsTheme.h"
#include "core/BouquetTheme.h"
#include "core/DashboardTheme.h"
#include "core/CustomerTheme.h"
#include "core/CurrencyTheme.h"
#include "core/GeneratedBouquetTheme.h"
#include "core/InstalledFonts.h"

#include <engine/FontSettings.h>

#include <QFontDatabase>
#include <QResource>
#include <QGuiApplication>
#include <QtMath>

#include <cmath>
#include <mutex>

// The fonts' resources are registered by the library's own set-up, which has not always reached
// them when the fonts are first asked for from another thread; registering them again is harmless.
static void kestrovaInitFontResources() {
    Q_INIT_RESOURCE(fonts);
}

namespace kestrova {

namespace {

// The font families as functions' own values, not the file's: the fonts may be registered from
// another thread while the library is still being set up, before the file's values are made.
QString _interFamily() {
    return QStringLiteral("Inter");
}
// The icon font's family as registered.
QString& _iconFamily() {
    static QString family = QStringLiteral("Material Icons");
    return family;
}

// ---- CIELAB (D65) <-> sRGB, the basis of the tonal palettes ----

struct Lab {
    qreal l, a, b;
};

qreal _toLinear(qreal c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
qreal _fromLinear(qreal c) {
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

constexpr qreal _xn = 0.95047, _yn = 1.0, _zn = 1.08883;
constexpr qreal _delta = 6.0 / 29.0;

qreal _labF(qreal t) {
    return t > _delta * _delta * _delta ? std::cbrt(t) : t / (3 * _delta * _delta) + 4.0 / 29.0;
}
qreal _labFInv(qreal t) {
    return t > _delta ? t * t * t : 3 * _delta * _delta * (t - 4.0 / 29.0);
}

Lab _toLab(const QColor& c) {
    const qreal r = _toLinear(c.redF()), g = _toLinear(c.greenF()), b = _toLinear(c.blueF());
    const qreal x = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
    const qreal y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const qreal z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
    const qreal fx = _labF(x / _xn), fy = _labF(y / _yn), fz = _labF(z / _zn);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// The linear sRGB triple of a Lab colour; false when it lies outside the gamut.
bool _fromLab(const Lab& lab, qreal rgb[3]) {
    const qreal fy = (lab.l + 16) / 116, fx = fy + lab.a / 500, fz = fy - lab.b / 200;
    const qreal x = _xn * _labFInv(fx), y = _yn * _labFInv(fy), z = _zn * _labFInv(fz);
    rgb[0] = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z;
    rgb[1] = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z;
    rgb[2] = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z;
    constexpr qreal eps = 1e-6;
    return rgb[0] >= -eps && rgb[0] <= 1 + eps && rgb[1] >= -eps && rgb[1] <= 1 + eps && rgb[2] >= -eps &&
           rgb[2] <= 1 + eps;
}

QColor _rgb(const qreal lin[3]) {
    auto channel = [](qreal v) { return qBound(0, qRound(_fromLinear(qBound<qreal>(0, v, 1)) * 255), 255); };
    return QColor(channel(lin[0]), channel(lin[1]), channel(lin[2]));
}

QColor _alpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

TextStyle _role(int size, qreal lineHeight, int weight, const QColor& color) {
    return TextStyle{size, lineHeight, weight, color, {}};
}

} // namespace

// ---- TextStyle ----

QFont TextStyle::font() const {
    QFont f(family.isEmpty() ? _interFamily() : family);
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

TextStyle TextStyle::withWeight(int w) const {
    TextStyle s = *this;
    s.weight = w;
    return s;
}

TextStyle TextStyle::withColor(const QColor& c) const {
    TextStyle s = *this;
    s.color = c;
    return s;
}

TextStyle TextStyle::withSize(int px, qreal lineHeightFactor) const {
    TextStyle s = *this;
    s.size = px;
    s.lineHeight = px * lineHeightFactor;
    return s;
}

// ---- tonal palettes ----

// Tones are CIELAB lightness and hues CIELAB hue angles; the toolkit's generator works in CAM16 and
// HCT, so hues of the generated roles differ slightly from its output (a few degrees) and chroma
// values are CIELAB units. The chroma is reduced until the colour fits in sRGB.
QColor tonalColor(const QColor& seed, qreal tone, qreal chroma, qreal hueShift) {
    const Lab s = _toLab(seed);
    const qreal seedChroma = std::hypot(s.a, s.b);
    const qreal hue = std::atan2(s.b, s.a) + qDegreesToRadians(hueShift);
    const qreal wanted = chroma < 0 ? seedChroma : chroma;
    const qreal l = qBound<qreal>(0, tone, 100);
    qreal rgb[3];
    if (_fromLab({l, wanted * std::cos(hue), wanted * std::sin(hue)}, rgb)) return _rgb(rgb);
    qreal lo = 0, hi = wanted;
    for (int i = 0; i < 24; ++i) {
        const qreal mid = (lo + hi) / 2;
        if (_fromLab({l, mid * std::cos(hue), mid * std::sin(hue)}, rgb))
            lo = mid;
        else
            hi = mid;
    }
    _fromLab({l, lo * std::cos(hue), lo * std::sin(hue)}, rgb);
    return _rgb(rgb);
}

// ---- the theme ----

Theme buildTheme() {
    loadFonts();
    Theme t;

    const QColor accent(0x25, 0x63, 0xEB);
    const QColor ink(0x10, 0x18, 0x28);
    const QColor grey(0x66, 0x70, 0x85);
    const QColor line(0xE4, 0xE7, 0xEC);
    const QColor red(0xF0, 0x44, 0x38);
    const QColor white(Qt::white);

    // Scheme: tonal palettes of the accent (primary), of its hue at low chroma (secondary, neutral,
    // neutral variant) and of the hue 60 degrees on (tertiary), light tones as the toolkit assigns
    // them; primary is the accent itself, and the roles the palette fixes are overridden.
    auto p = [&](qreal tone) { return tonalColor(accent, tone); };
    auto s = [&](qreal tone) { return tonalColor(accent, tone, 16); };
    auto te = [&](qreal tone) { return tonalColor(accent, tone, 24, 60); };
    auto n = [&](qreal tone) { return tonalColor(accent, tone, 4); };
    auto nv = [&](qreal tone) { return tonalColor(accent, tone, 8); };
    auto e = [&](qreal tone) { return tonalColor(red, tone); };
    ColorScheme& c = t.scheme;
    c.primary = accent;
    c.onPrimary = p(100);
    c.primaryContainer = p(90);
    c.onPrimaryContainer = p(10);
    c.inversePrimary = p(80);
    c.secondary = s(40);
    c.onSecondary = s(100);
    c.secondaryContainer = s(90);
    c.onSecondaryContainer = s(10);
    c.tertiary = te(40);
    c.onTertiary = te(100);
    c.tertiaryContainer = te(90);
    c.onTertiaryContainer = te(10);
    c.error = red;
    c.onError = white;
    c.errorContainer = e(90);
    c.onErrorContainer = e(10);
    c.surface = white;
    c.onSurface = ink;
    c.onSurfaceVariant = grey;
    c.surfaceVariant = nv(90);
    c.surfaceTint = accent;
    c.surfaceDim = n(87);
    c.surfaceBright = n(98);
    c.surfaceContainerLowest = n(100);
    c.surfaceContainerLow = n(96);
    c.surfaceContainer = n(94);
    c.surfaceContainerHigh = n(92);
    c.surfaceContainerHighest = n(90);
    c.inverseSurface = n(20);
    c.onInverseSurface = n(95);
    c.outline = line;
    c.outlineVariant = line;
    c.shadow = Qt::black;
    c.scrim = Qt::black;

    ThemeColors& k = t.colors;
    k.accent = accent;
    k.onAccent = white;
    k.text = ink;
    k.toast = ink;
    k.toastText = white;
    k.toastError = red;
    k.shadow = _alpha(ink, 0x1F);
    k.textSecondary = grey;
    k.border = line;
    k.error = red;
    k.onError = white;
    k.selectedBackground = QColor(0xEA, 0xF0, 0xFF);
    k.pageBackground = QColor(0xF7, 0xF8, 0xFA);
    k.tableHeading = QColor(0xF7, 0xF8, 0xFB);
    k.surface = white;
    k.closeButton = QColor(0xF7, 0xF8, 0xFA);
    k.barrier = QColor(0, 0, 0, 0x8A);
    k.disabledContent = _alpha(ink, 0x61);
    k.disabledContainer = _alpha(ink, 0x1F);
    k.hoverLayer = _alpha(ink, 0x14);
    k.pressLayer = _alpha(ink, 0x1A);
    k.scrollThumb = _alpha(grey, 0x73);
    k.dragHandle = _alpha(grey, 0x66);
    k.switchTrackOff = c.surfaceContainerHighest;
    k.sideMenuBackground = QColor(0x20, 0x24, 0x2C);
    k.sideMenuHover = QColor(0x2A, 0x30, 0x3A);
    k.sideMenuText = QColor(0xC9, 0xCE, 0xD6);
    k.sideMenuMuted = QColor(0x7D, 0x85, 0x90);
    k.countBadge = QColor(0xF7, 0x90, 0x09);
    k.pending = QColor(0xEF, 0x6C, 0x00);
    k.shiftOpen = QColor(0x12, 0xB7, 0x6A);
    k.synced = QColor(0x4C, 0xAF, 0x50);

    TextRoles& r = t.text;
    // The roles the theme sets.
    r.displaySmall = _role(44, 52, 700, ink);
    r.headlineMedium = _role(32, 40, 700, ink);
    r.headlineSmall = _role(28, 32, 700, ink);
    r.titleLarge = _role(20, 28, 600, ink);
    r.titleMedium = _role(17, 24, 600, ink);
    r.titleSmall = _role(16, 22, 600, ink);
    r.bodyLarge = _role(16, 24, 400, ink);
    r.bodyMedium = _role(16, 22, 400, ink);
    r.bodySmall = _role(14, 18, 400, grey);
    r.labelLarge = _role(16, 20, 600, ink);
    r.labelMedium = _role(14, 18, 500, ink);
    r.labelSmall = _role(12, 16, 500, grey);
    // The rest of the type scale keeps the toolkit's defaults, in Inter.
    r.displayLarge = _role(57, 64, 400, ink);
    r.displayMedium = _role(45, 52, 400, ink);
    r.headlineLarge = _role(32, 40, 400, ink);
    return t;
}

TextStyle moneyStyle(int size, MoneyStyleOptions options) {
    const QColor color = options.color.isValid() ? options.color : theme().colors.text;
    return TextStyle{size, size * 1.2, options.weight, color, {}};
}

namespace {
Theme& _current() {
    static Theme t = buildTheme();
    return t;
}
} // namespace

const Theme& theme() {
    return _current();
}

void setTheme(const Theme& theme) {
    _current() = theme;
}

namespace {

// The families a font brings, registered straight from the library's own copy of the file when it
// is stored uncompressed (the library stays loaded for the whole run): reading the resource would
// first copy it. A style that the installed fonts of its family already draw from these very bytes
// is left to them: registering it again would read the same font a second time at every start.
// Empty when the font could not be read.
QStringList _addFont(const QString& path, const installedfonts::Family& installed) {
    const QResource resource(path);
    int id = -1;
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression) {
        const QByteArray data =
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
        if (installed.drawsStyleFrom(data)) return {installed.name()};
        id = QFontDatabase::addApplicationFontFromData(data);
    } else {
        id = QFontDatabase::addApplicationFont(path);
    }
    return id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
}

std::once_flag _fontsOnce;

void _registerFonts() {
    kestrovaInitFontResources();
    // The installed fonts are read first. Where a family is both installed and ours (Inter and the
    // icons often are), the copy registered last is the one drawn, and that must be the one we ship
    // (or a byte-for-byte copy of it): the same glyphs on every machine, and never a compressed web
    // copy of the icons that has to be unpacked before the first icon can be drawn.
    engine::waitForFonts();
    (void)QFontDatabase::families();
    const installedfonts::Family inter(_interFamily());
    for (const char* file : {"Inter-Regular.otf", "Inter-Medium.otf", "Inter-SemiBold.otf", "Inter-Bold.otf",
                             "Inter-ExtraBold.otf"}) {
        if (_addFont(QStringLiteral(":/fonts/") + QLatin1String(file), inter).isEmpty())
            qWarning("theme: the font %s could not be loaded", file);
    }
    const QStringList icons =
        _addFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"), installedfonts::Family(_iconFamily()));
    if (icons.isEmpty()) {
        qWarning("theme: the icon font could not be loaded");
        return;
    }
    _iconFamily() = icons.first();
}

} // namespace

void loadFonts() {
    // Fonts can only be registered once the GUI application exists; a later call registers them.
    // Any thread may be the first: the others wait until the fonts are in.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    std::call_once(_fontsOnce, _registerFonts);
}

QString iconFontFamily() {
    loadFonts();
    return _iconFamily();
}

const AnalyticsColors& analyticsColors() {
    static const AnalyticsColors c{
        QColor(0x25, 0x63, 0xEB), QColor(0xEA, 0xF0, 0xFF), QColor(0x10, 0x18, 0x28),
        QColor(0x66, 0x70, 0x85), QColor(0xE4, 0xE7, 0xEC), QColor(0x38, 0x8E, 0x3C),
        QColor(0xD3, 0x2F, 0x2F), QColor(0xFF, 0x6F, 0x00), QColor(0x12, 0xB7, 0x6A),
        QColor(0x02, 0x7A, 0x48), QColor(0xF0, 0x44, 0x38), QColor(0xB4, 0x23, 0x18),
    };
    return c;
}

const ChartColors& chartColors() {
    static const ChartColors c{
        {{QColor(0x25, 0x63, 0xEB), QColor(0xEB, 0x68, 0x34), QColor(0x1B, 0xAF, 0x7A),
          QColor(0xED, 0xA1, 0x00), QColor(0xE8, 0x7B, 0xA4), QColor(0x00, 0x83, 0x00)}},
        QColor(0, 0, 0, 66),
    };
    return c;
}

// ---- The kit's, the shell's, the catalog's and the settings' own colours ----

const KitColors& kitColors() {
    static const KitColors colors = [] {
        KitColors k;
        k.rowLine = QColor(0xF0, 0xF2, 0xF5);
        k.selectedOutline = theme().colors.accent;
        k.selectedOutline.setAlphaF(0.5);
        k.tones = {{
            {QColor(0xE7, 0xF7, 0xEE), QColor(0x02, 0x7A, 0x48)}, // success
            {QColor(0xFE, 0xF3, 0xE2), QColor(0xB5, 0x47, 0x08)}, // warning
            {QColor(0xFE, 0xEC, 0xEB), QColor(0xB4, 0x23, 0x18)}, // danger
            {QColor(0xEA, 0xF0, 0xFF), QColor(0x25, 0x63, 0xEB)}, // info
            {QColor(0xF1, 0xF3, 0xF6), QColor(0x66, 0x70, 0x85)}, // neutral
        }};
        k.thumbs = {{
            {QColor(0xFD, 0xEC, 0xEF), QColor(0xD9, 0x46, 0x6B)},
            {QColor(0xEA, 0xF0, 0xFF), QColor(0x25, 0x63, 0xEB)},
            {QColor(0xE8, 0xF7, 0xEF), QColor(0x12, 0xB7, 0x6A)},
            {QColor(0xFF, 0xF4, 0xE5), QColor(0xDC, 0x68, 0x03)},
            {QColor(0xF1, 0xEC, 0xFE), QColor(0x7A, 0x5A, 0xF8)},
            {QColor(0xE6, 0xF6, 0xF8), QColor(0x0E, 0x93, 0x84)},
        }};
        return k;
    }();
    return colors;
}

const ShellColors& shellColors() {
    static const ShellColors c = [] {
        ShellColors s;
        s.courierDoneBack = QColor(0xC8, 0xE6, 0xC9);
        s.courierDoneIcon = QColor(0x2E, 0x7D, 0x32);
        s.courierTakenBack = QColor(0xC5, 0xCA, 0xE9);
        s.courierTakenIcon = QColor(0x28, 0x35, 0x93);
        s.amberBack = QColor(0xFF, 0xEC, 0xB3);
        s.amberIcon = QColor(0xFF, 0x8F, 0x00);
        s.amberTile = QColor(0xFF, 0xF8, 0xE1);
        s.amberDot = QColor(0xFF, 0xC1, 0x07);
        s.amberMark = QColor(0xFF, 0xA0, 0x00);
        s.greyBack = QColor(0xF5, 0xF5, 0xF5);
        s.greyIcon = QColor(0x42, 0x42, 0x42);
        s.unreadTile = QColor(0x25, 0x63, 0xEB, 10);
        s.unreadDot = QColor(0x25, 0x63, 0xEB);
        s.banner = QColor(0x25, 0x63, 0xEB);
        s.bannerButton = QColor(255, 255, 255, 51);
        s.onBanner = QColor(255, 255, 255);
        s.readyCheck = QColor(0x38, 0x8E, 0x3C);
        s.revoke = QColor(0xD3, 0x2F, 0x2F);
        s.authBrand = QColor(0x20, 0x24, 0x2C);
        return s;
    }();
    return c;
}

const TillColors& tillColors() {
    static const TillColors c = [] {
        const auto alpha = [](QColor color, qreal a) {
            color.setAlphaF(a);
            return color;
        };
        return TillColors{
            alpha(QColor(0xF7, 0x90, 0x09), 0.16),
            QColor(0x9E, 0x9E, 0x9E),
            QColor(0xF7, 0x90, 0x09),
            alpha(QColor(0xF0, 0x44, 0x38), 0.06),
            alpha(QColor(0x25, 0x63, 0xEB), 0.06),
            QColor(0xEC, 0x40, 0x7A),
            QColor(0xFF, 0xF3, 0xE0),
            QColor(0xEF, 0x6C, 0x00),
        };
    }();
    return c;
}

const CatalogColors& catalogColors() {
    static const CatalogColors c{
        QColor(0xEF, 0x6C, 0x00),
        QColor(0xEA, 0xF0, 0xFF),
        {QColor(0xEF, 0x44, 0x44), QColor(0xF9, 0x73, 0x16), QColor(0xEA, 0xB3, 0x08), QColor(0x22, 0xC5, 0x5E),
         QColor(0x14, 0xB8, 0xA6), QColor(0x3B, 0x82, 0xF6), QColor(0x63, 0x66, 0xF1), QColor(0xA8, 0x55, 0xF7),
         QColor(0xEC, 0x48, 0x99), QColor(0x6B, 0x72, 0x80)},
    };
    return c;
}

const SettingsColors& settingsColors() {
    static const SettingsColors c{
        QColor(0xD3, 0x2F, 0x2F),
        QColor(0x38, 0x8E, 0x3C),
        QColor(0x10, 0x18, 0x28),
        QColor(0x4F, 0x46, 0xE5),
        QColor(0x25, 0x63, 0xEB),
        QColor(Qt::black),
        {QColor(0xEF, 0x44, 0x44), QColor(0xF9, 0x73, 0x16), QColor(0xEA, 0xB3, 0x08), QColor(0x22, 0xC5, 0x5E),
         QColor(0x14, 0xB8, 0xA6), QColor(0x3B, 0x82, 0xF6), QColor(0x63, 0x66, 0xF1), QColor(0xA8, 0x55, 0xF7),
         QColor(0xEC, 0x48, 0x99), QColor(0x6B, 0x72, 0x80)},
        {QColor(0x4F, 0x46, 0xE5), QColor(0x0E, 0xA5, 0xE9), QColor(0x10, 0xB9, 0x81), QColor(0xF5, 0x9E, 0x0B),
         QColor(0xEF, 0x44, 0x44), QColor(0xEC, 0x48, 0x99)}};
    return c;
}

const ShopDataColors& shopDataColors() {
    static const ShopDataColors c{QColor(0x9E, 0x9E, 0x9E)};
    return c;
}

} // namespace kestrova

namespace kestrova {

const OrderColors& orderColors() {
    static const OrderColors c{
        QColor(0xF5, 0x7C, 0x00), QColor(0x19, 0x76, 0xD2), QColor(0x8E, 0x24, 0xAA), QColor(0x38, 0x8E, 0x3C),
        QColor(0x66, 0x70, 0x85), QColor(0x12, 0xB7, 0x6A), QColor(0xF7, 0x90, 0x09), QColor(0xF0, 0x44, 0x38),
        QColor(0xEA, 0xF0, 0xFF), QColor(0x12, 0xB7, 0x6A), QColor(0xF0, 0x44, 0x38), QColor(0xD3, 0x2F, 0x2F),
        QColor(0xF7, 0xF8, 0xFA), QColor(0xEA, 0xF0, 0xFF), QColor(0x25, 0x63, 0xEB), QColor(0xD3, 0x2F, 0x2F),
        QColor(0xEF, 0x6C, 0x00), QColor(0x25, 0x63, 0xEB), QColor(0xEA, 0xF0, 0xFF), QColor(0xEA, 0xF0, 0xFF, 115),
    };
    return c;
}

const SalesColors& salesColors() {
    static const SalesColors c{QColor(0xD3, 0x2F, 0x2F)};
    return c;
}

const PurchaseColors& purchaseColors() {
    static const PurchaseColors c{QColor(0x38, 0x8E, 0x3C), QColor(0xEF, 0x6C, 0x00), QColor(0xD3, 0x2F, 0x2F),
                                  QColor(0x66, 0x70, 0x85)};
    return c;
}

const SupplierColors& supplierColors() {
    static const SupplierColors c{QColor(0xD3, 0x2F, 0x2F), QColor(0x38, 0x8E, 0x3C), QColor(0xFE, 0xF3, 0xE2),
                                  QColor(0xB5, 0x47, 0x08), QColor(0xE7, 0xF7, 0xEE), QColor(0x02, 0x7A, 0x48),
                                  QColor(0xD3, 0x2F, 0x2F)};
    return c;
}

const CustomerColors& customerColors() {
    static const CustomerColors c{
        QColor(0x60, 0x7D, 0x8B),
        QColor(0x9E, 0x9E, 0x9E),
        QColor(0xFF, 0xA0, 0x00),
        {QColor(0x6B, 0x72, 0x80), QColor(0xEF, 0x44, 0x44), QColor(0xF9, 0x73, 0x16), QColor(0xF5, 0x9E, 0x0B),
         QColor(0xEA, 0xB3, 0x08), QColor(0x84, 0xCC, 0x16), QColor(0x22, 0xC5, 0x5E), QColor(0x14, 0xB8, 0xA6),
         QColor(0x06, 0xB6, 0xD4), QColor(0x3B, 0x82, 0xF6), QColor(0x63, 0x66, 0xF1), QColor(0x8B, 0x5C, 0xF6),
         QColor(0xA8, 0x55, 0xF7), QColor(0xEC, 0x48, 0x99), QColor(0xF4, 0x3F, 0x5E)},
        QColor(0xFF, 0xF8, 0xE1),
        QColor(0xFF, 0xB3, 0x00),
        QColor(0xF1, 0xF2, 0xF6),
        QColor(0, 0, 0, 0x42),
        QColor(0xD3, 0x2F, 0x2F),
    };
    return c;
}

} // namespace kestrova

namespace kestrova {

const BouquetColors& bouquetColors() {
    static const BouquetColors c{
        QColor(0xD3, 0x2F, 0x2F), QColor(0x38, 0x8E, 0x3C), QColor(0x12, 0xB7, 0x6A),
        QColor(0xF1, 0xF2, 0xF6), QColor(0xBD, 0xBD, 0xBD), QColor(0xD3, 0x2F, 0x2F),
    };
    return c;
}

const BouquetTabColors& bouquetTabColors() {
    static const BouquetTabColors c{
        QColor(0xD3, 0x2F, 0x2F), QColor(0xFF, 0xEB, 0xEE), QColor(0x66, 0x70, 0x85), QColor(0xEE, 0xEE, 0xEE),
        QColor(0xEF, 0x6C, 0x00), QColor(0xFF, 0xF3, 0xE0), QColor(0xF7, 0xF8, 0xFB), QColor(0xE4, 0xE7, 0xEC),
        QColor(0x02, 0x7A, 0x48), QColor(0xB4, 0x23, 0x18),
    };
    return c;
}

const StocktakeColors& stocktakeColors() {
    static const StocktakeColors c{QColor(0xEF, 0x6C, 0x00), QColor(0x38, 0x8E, 0x3C), QColor(0xD3, 0x2F, 0x2F)};
    return c;
}

const GeneratedBouquetColors& generatedBouquetColors() {
    static const GeneratedBouquetColors c{
        QColor(0xFC, 0xE4, 0xEC), QColor(0xF8, 0xBB, 0xD0), QColor(0xD8, 0x1B, 0x60), QColor(0xFF, 0xF8, 0xE1),
        QColor(0x38, 0x8E, 0x3C), QColor(0xD3, 0x2F, 0x2F), QColor(0, 0, 0, 0xE0),
    };
    return c;
}

} // namespace kestrova

namespace kestrova {

const AnalyticsDeepColors& analyticsDeepColors() {
    static const AnalyticsDeepColors c{
        QColor(0x4C, 0xAF, 0x50), QColor(0x21, 0x96, 0xF3), QColor(0xF4, 0x43, 0x36),
        QColor(0x60, 0x7D, 0x8B), QColor(0xFF, 0x8F, 0x00), QColor(0xEF, 0x6C, 0x00),
        QColor(0xF1, 0xF3, 0xF6), QColor(0xF1, 0xF2, 0xF6),
    };
    return c;
}

const AnalyticsTabColors& analyticsTabColors() {
    static const AnalyticsTabColors c{
        QColor(0xFE, 0xF3, 0xE2), QColor(0xDC, 0x68, 0x03), QColor(0xFD, 0xB0, 0x22),
        QColor(0xF2, 0xF5, 0xFB), QColor(0xFF, 0xFF, 0xFF), QColor(0x4C, 0xAF, 0x50), QColor(0x1B, 0x5E, 0x20),
        QColor(0, 0, 0, 66),       QColor(0xF1, 0xF3, 0xF6),
    };
    return c;
}

const AnalyticsPlanColors& analyticsPlanColors() {
    static const AnalyticsPlanColors c{
        QColor(0xFE, 0xF0, 0xC7), QColor(0xF7, 0x90, 0x09), QColor(0xF7, 0xF8, 0xFA), QColor(0x19, 0x76, 0xD2),
        QColor(0xFF, 0xFF, 0xFF),
    };
    return c;
}

} // namespace kestrova

// ---- shop currencies (settings) ----

namespace kestrova {

const CurrencyPaletteColors& currencyPaletteColors() {
    static const CurrencyPaletteColors c{{
        QColor(0xEF, 0x44, 0x44), QColor(0xF9, 0x73, 0x16), QColor(0xEA, 0xB3, 0x08), QColor(0x22, 0xC5, 0x5E),
        QColor(0x14, 0xB8, 0xA6), QColor(0x3B, 0x82, 0xF6), QColor(0x63, 0x66, 0xF1), QColor(0xA8, 0x55, 0xF7),
        QColor(0xEC, 0x48, 0x99), QColor(0x6B, 0x72, 0x80),
    }};
    return c;
}

} // namespace kestrova

// ---- The dashboards section's colours ----
namespace kestrova {

const DashboardColors& dashboardColors() {
    static const DashboardColors c{
        QColor(0x3F, 0x51, 0xB5), QColor(0x4C, 0xAF, 0x50), QColor(0x21, 0x96, 0xF3), QColor(0x9C, 0x27, 0xB0),
        QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xF8, 0xE1), QColor(0xFF, 0xE0, 0x82), QColor(0xFF, 0x8F, 0x00),
        QColor(0xFF, 0x6F, 0x00), QColor(0x25, 0x63, 0xEB), QColor(0x25, 0x63, 0xEB, 20), QColor(0, 0, 0, 0x42),
        QColor(0xD3, 0x2F, 0x2F), QColor(0x25, 0x63, 0xEB), QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF),
        QColor(0xFF, 0xFF, 0xFF), QColor(0xF2, 0xF4, 0xF7), QColor(0xC7, 0xD7, 0xFE),
    };
    return c;
}

const AiInsightColors& aiInsightColors() {
    static const AiInsightColors c{QColor(0xF4, 0x43, 0x36), QColor(0xF5, 0xF8, 0xFF), QColor(0xF0, 0x44, 0x38),
                                   QColor(0xFF, 0xFF, 0xFF)};
    return c;
}

} // namespace kestrova
