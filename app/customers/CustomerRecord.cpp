/*
 * Turns the loosely typed JSON of customers and tags into rows, texts, numbers and colours for
 * display, and paints a tag as a coloured badge. The readers keep no state between calls and
 * answer most missing or odd input with an empty or absent value, so callers can pass record
 * fields straight in. The badge settles its colour once, when constructed, and uses one shared
 * text style for both measuring and painting.
 */
#include "customers/CustomerRecord.h"

#include "core/Format.h"
#include "core/Json.h"
#include "core/CustomerTheme.h"
#include "core/Theme.h"
#include "core/Tr.h"

#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kestrova {

namespace {

// Built at the first call rather than at program start, because it reads the theme, and then kept
// for the rest of the run.
const TextStyle& _badgeText() {
    static const TextStyle style = [] {
        TextStyle s;
        s.size = 12;
        s.lineHeight = 16;
        s.weight = 600;
        s.color = theme().colors.onAccent;
        return s;
    }();
    return style;
}

constexpr int _badgeInsetX = 6;
constexpr int _badgeInsetY = 2;
constexpr qreal _badgeRadius = 6;

} // namespace

// Accepts a bare array or an object with the array under "data"; anything else gives no rows. An
// element that is not an object becomes an empty row, so [{"id":1}, 5] still yields two.
QList<QJsonObject> customerRows(const QJsonValue& answer) {
    const QJsonValue list = answer.isObject() ? answer.toObject().value(QStringLiteral("data")) : answer;
    QList<QJsonObject> rows;
    for (const QJsonValue& v : list.toArray())
        rows.append(v.toObject());
    return rows;
}

// Pads day and month to two digits whatever the locale: 5 March 2024 gives "05.03.2024".
QString dayText(const QDate& date) {
    if (!date.isValid()) return {};
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

// Cuts by position instead of parsing, so no time zone can shift the day: "1990-03-05T22:00:00Z"
// gives "05" from offset 8 and "03" from offset 5, hence "05.03".
QString customerDayMonth(const QJsonValue& value) {
    const QString text = value.isNull() || value.isUndefined() ? QString() : jsonValueText(value);
    if (text.size() < 10) return {};
    return text.mid(8, 2) + QLatin1Char('.') + text.mid(5, 2);
}

QString daysUntilText(const QJsonValue& value) {
    if (value.isNull() || value.isUndefined()) return {};
    // Fractions are cut toward zero, so 0.9 reads as today and 1.9 as tomorrow.
    const auto days = static_cast<qint64>(std::trunc(asNum(value)));
    if (days == 0) return kestrova::tr("cu_today");
    if (days == 1) return kestrova::tr("cu_tomorrow");
    return kestrova::tr("cu_in_days").replace(QStringLiteral("{n}"), QString::number(days));
}

// Folds two spellings into one, "women" into "female" and "men" into "male". The match is exact,
// so "Male" gives none.
std::optional<QString> normalizeGender(const QJsonValue& value) {
    const QString g = value.isString() ? value.toString() : QString();
    if (g == u"women") return QStringLiteral("female");
    if (g == u"men") return QStringLiteral("male");
    if (g == u"male" || g == u"female" || g == u"other") return g;
    return std::nullopt;
}

std::optional<QString> genderLabel(const QJsonValue& value) {
    const std::optional<QString> g = normalizeGender(value);
    if (!g) return std::nullopt;
    if (*g == u"female") return kestrova::tr("gender_women");
    if (*g == u"male") return kestrova::tr("gender_men");
    // Only "other" is left here, since normalizeGender returns no fourth value.
    return kestrova::tr("cu_gender_other");
}

QString customerDisplayName(const QJsonObject& customer) {
    const QString name = jsonValueText(customer.value(QStringLiteral("name")));
    if (!name.isEmpty()) return name;
    return jsonValueText(customer.value(QStringLiteral("phone")));
}

bool isRegularCustomer(const QJsonObject& customer) {
    return asNum(customer.value(QStringLiteral("visitCount"))) >= 5;
}

// No account gives none, which lets a caller tell it from an account whose balance is zero.
std::optional<double> loyaltyBalance(const QJsonObject& customer) {
    const QJsonValue account = customer.value(QStringLiteral("loyaltyAccount"));
    if (!account.isObject()) return std::nullopt;
    return asNum(account.toObject().value(QStringLiteral("balance")));
}

std::optional<QColor> tagHexColour(const QJsonValue& color) {
    const QString text = color.isString() ? color.toString() : QString();
    if (text.size() < 7) return std::nullopt;
    // Only six hexadecimal digits count; whatever follows them (an alpha pair) is left out, so
    // the badge is always opaque.
    const QString digits = text.mid(1, 6);
    for (const QChar ch : digits)
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(ch)) return std::nullopt;
    return QColor(QLatin1Char('#') + digits);
}

// Two different fallbacks: text too short to hold a colour, such as "#abc", or no text at all gets
// tagFallback, while "#12xz34" is long enough but not hexadecimal and gets tagUnreadable.
QColor tagColour(const QJsonValue& color) {
    if (const std::optional<QColor> c = tagHexColour(color)) return *c;
    const QString text = color.isString() ? color.toString() : QString();
    return text.size() < 7 ? customerColors().tagFallback : customerColors().tagUnreadable;
}

ColorBadge::ColorBadge(const QString& name, const QJsonValue& color, QWidget* parent)
    : QWidget(parent), _name(name), _colour(tagColour(color)) {
    setObjectName(QStringLiteral("colorBadge"));
    // Maximum lets a layout squeeze the badge below its hint, where the name is elided, but not
    // stretch it beyond.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(name);
}

// A name 40 pixels wide gives 40 + 12 + 1 = 53 by 16 + 4 = 20.
QSize ColorBadge::sizeHint() const {
    const QFontMetrics fm(_badgeText().font());
    // A pixel more than the text: the elision compares with the unrounded width.
    return {fm.horizontalAdvance(_name) + 2 * _badgeInsetX + 1, int(_badgeText().lineHeight) + 2 * _badgeInsetY};
}

// Leaves room for the ellipsis between the insets, the least that still shows a name was cut.
QSize ColorBadge::minimumSizeHint() const {
    return {2 * _badgeInsetX + QFontMetrics(_badgeText().font()).horizontalAdvance(QStringLiteral("…")),
            sizeHint().height()};
}

void ColorBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), _badgeRadius, _badgeRadius);
    p.fillPath(box, _colour);
    const TextStyle& style = _badgeText();
    p.setFont(style.font());
    p.setPen(style.color);
    // These insets must stay the ones sizeHint() adds, or a badge at its full hint would elide a
    // name that fits.
    const QRect inner = rect().adjusted(_badgeInsetX, _badgeInsetY, -_badgeInsetX, -_badgeInsetY);
    p.drawText(inner, Qt::AlignVCenter | Qt::AlignLeading,
               QFontMetrics(style.font()).elidedText(_name, Qt::ElideRight, inner.width()));
}

} // namespace kestrova
