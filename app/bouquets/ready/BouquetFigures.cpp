/*
 * Derives costs, counts, titles and typed values from bouquet records and input texts, and draws
 * the chip of one component. The functions keep no state and read the JSON anew on every call.
 * They build on one another: canMake() works on materials(), which filters components(), and
 * countTyped() narrows wholeTyped(). Missing or odd fields are mostly turned into neutral values,
 * while unusable input gives an empty optional.
 */
#include "bouquets/ready/BouquetFigures.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Json.h"
#include "core/Theme.h"
#include "shell/kit/ProductThumb.h"
#include "stock/StockHelpers.h"
#include "ui/Labels.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrova {

namespace {

// The thumbnail is centred in this height, which leaves (32 - 24) / 2 = 4 pixels above and below
// it, the same as the padding at its start.
constexpr int _chipHeight = 32;
constexpr int _chipThumb = 24;
constexpr int _chipPadStart = 4;
constexpr int _chipPadEnd = 10;
// Counts beyond this are no count a shop types; they stay out of the whole-number range.
constexpr double _figuresMaxCount = 1e9;

QString _figuresText(const QJsonObject& o, const char* key) {
    return jsonValueText(o.value(QLatin1String(key)));
}

} // namespace

double bouquetCost(const QJsonValue& lines) {
    double sum = 0;
    for (const QJsonValue& v : lines.toArray()) {
        const QJsonObject line = v.toObject();
        // Two lines of 15000 × 3 and 8000 × 2 cost 61000. An element that is no object reads as an
        // empty one and adds 0.
        sum += asNum(line.value(QStringLiteral("price"))) * asNum(line.value(QStringLiteral("quantity")));
    }
    return sum;
}

std::optional<QString> bouquetPhoto(const QJsonObject& bouquet) {
    const QJsonValue own = bouquet.value(QStringLiteral("imageUrl"));
    if (own.isString() && !own.toString().isEmpty()) return own.toString();
    for (const QJsonValue& v : bouquet.value(QStringLiteral("components")).toArray()) {
        const QJsonValue url = v.toObject().value(QStringLiteral("imageUrl"));
        if (url.isString() && !url.toString().isEmpty()) return url.toString();
    }
    return std::nullopt;
}

ComponentChip::ComponentChip(const QString& name, double quantity, const QString& imageUrl, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("componentChip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(_chipPadStart, 0, _chipPadEnd, 0);
    row->setSpacing(8);
    auto* thumb = new ProductThumb(imageUrl, name, 5);
    thumb->setFixedSize(_chipThumb, _chipThumb);
    row->addWidget(thumb, 0, Qt::AlignVCenter);
    _label = new ui::ElidedLabel(name + QStringLiteral(" × ") + formatQty(quantity),
                                 theme().text.bodyMedium.withSize(14, 1.43));
    _label->setObjectName(QStringLiteral("componentChipText"));
    row->addWidget(_label, 1, Qt::AlignVCenter);
    setFixedHeight(_chipHeight);
    // A layout may make the chip narrower than its hint, down to minimumSizeHint(), but not wider.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QString ComponentChip::text() const {
    return _label->text();
}

QSize ComponentChip::sizeHint() const {
    // Repeats the sums of the constructor's layout, and the 8 is its spacing, so the two must
    // change together. A text 60 wide gives 4 + 24 + 8 + 60 + 10 = 106.
    return {_chipPadStart + _chipThumb + 8 + _label->sizeHint().width() + _chipPadEnd, _chipHeight};
}

QSize ComponentChip::minimumSizeHint() const {
    // The thumbnail keeps its size; the text gives way.
    return {_chipPadStart + _chipThumb + 8 + _label->minimumSizeHint().width() + _chipPadEnd, _chipHeight};
}

void ComponentChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    // Filled before the outline is drawn; the other way round the fill would cover the inner half
    // of the border.
    p.fillPath(frame, theme().colors.surface);
    p.setPen(QPen(theme().colors.border, 1));
    p.drawPath(frame);
}

namespace ready {

QString path(const QJsonObject& bouquet) {
    return QStringLiteral("/composites/") + pathSegment(idText(bouquet.value(QStringLiteral("id"))));
}

bool isAvailable(const QJsonObject& bouquet) {
    return bouquet.value(QStringLiteral("status")).toString() == QStringLiteral("available");
}

QString statusKey(const QJsonObject& bouquet) {
    return QStringLiteral("bq_") + _figuresText(bouquet, "status");
}

QList<QJsonObject> components(const QJsonObject& bouquet) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : bouquet.value(QStringLiteral("components")).toArray())
        if (v.isObject()) out.append(v.toObject());
    return out;
}

QList<QJsonObject> materials(const QJsonObject& bouquet) {
    QList<QJsonObject> out;
    // Just the boolean true marks a service. A missing or null flag, the number 1 or the text
    // "true" leaves the component among the materials.
    for (const QJsonObject& c : components(bouquet))
        if (c.value(QStringLiteral("isService")) != QJsonValue(true)) out.append(c);
    return out;
}

QString componentTitle(const QJsonObject& component) {
    const QString name = _figuresText(component, "name");
    const QString variant = _figuresText(component, "variantName");
    return variant.isEmpty() ? name : name + QStringLiteral(", ") + variant;
}

bool isShort(const QJsonObject& material) {
    // Stock equal to the quantity is enough: 5 in stock for 5 needed is not short.
    return asNum(material.value(QStringLiteral("stock"))) < asNum(material.value(QStringLiteral("quantity")));
}

std::optional<qint64> canMake(const QJsonObject& bouquet) {
    std::optional<qint64> least;
    for (const QJsonObject& m : materials(bouquet)) {
        // A fraction below 1 is raised to 1 as well, so a stock of 4 with a quantity of 0.5 allows
        // 4 and not 8.
        double quantity = asNum(m.value(QStringLiteral("quantity")));
        // Clamped as the count is defined: at least 1, at most 2^30.
        quantity = std::clamp(quantity, 1.0, double(1 << 30));
        // Rounds towards minus infinity: 17 in stock at 5 each gives 3, while -3 at 2 each gives
        // -2.
        const double each = std::floor(asNum(m.value(QStringLiteral("stock"))) / quantity);
        // Converting a double outside the range of qint64 is undefined behaviour in C++; half the
        // range leaves ample room for rounding.
        const double bound = double(std::numeric_limits<qint64>::max() / 2);
        const qint64 count = qint64(std::clamp(each, -bound, bound));
        // With materials allowing 3 and 2 the result is 2. `least` stays empty until the first
        // material, so a bouquet without any is told apart from one whose count is 0.
        if (!least || count < *least) least = count;
    }
    return least;
}

std::optional<qint64> wholeTyped(const QString& text) {
    const std::optional<double> v = parseQty(text);
    // The size is checked before the conversion below, which therefore fits. "2.5" fails the floor
    // test, "-3" passes, and 1e9 itself is still accepted.
    if (!v || std::floor(*v) != *v || std::fabs(*v) > _figuresMaxCount) return std::nullopt;
    return qint64(*v);
}

std::optional<qint64> countTyped(const QString& text) {
    const std::optional<qint64> v = wholeTyped(text);
    if (!v || *v < 1) return std::nullopt;
    return v;
}

PriceTyped priceTyped(const QString& text) {
    // Tested before the digits are parsed, so "1,200" is refused too, even if the comma was meant
    // to separate thousands.
    if (text.contains(u'.') || text.contains(u',')) return {std::nullopt, true};
    const std::optional<qint64> digits = parseMoneyInput(text);
    // No digits, or a price of 0, gives an empty price with `fraction` false, which a caller can
    // tell from the refusal above.
    if (!digits || *digits <= 0) return {};
    return {digits, false};
}

} // namespace ready

} // namespace kestrova
