/*
 * Holds the listing editor's state and derives its figures on demand from a few stored inputs: the
 * recipe lines, the typed price and discount texts, and the mode flags. The final price, margin,
 * discount percentage and saved body all come from listPrice() and finalPrice(), so they agree
 * with each other. Changes to the recipe end in followCost(), which refreshes the price text until
 * a price is typed or a record is loaded. apply() fills the state from a record and saveBody()
 * turns it back into one, expressing the discount as a pair of prices.
 */
#include "bouquets/ListingState.h"

#include "core/Format.h"
#include "core/Ids.h"
#include "core/Session.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace kestrova {

namespace {

// Numbers go through idText, so an id that arrives as a JSON number still becomes text; null,
// booleans, arrays and objects give an empty string.
QString _lsText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return idText(v);
    return {};
}

bool _lsPresent(const QJsonValue& v) {
    return !v.isNull() && !v.isUndefined();
}

// A whole number of the shop's currency from a figure that may carry a fraction.
qint64 _lsWhole(double v) {
    // llround has no defined result for NaN, infinity or a value outside 64 bits, so those are
    // handled first. The 9.2e18 limits sit just inside the qint64 range. Halves round away from
    // zero: 4501.5 gives 4502.
    if (!std::isfinite(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (v <= -9.2e18) return std::numeric_limits<qint64>::min();
    return qint64(std::llround(v));
}

// Digits grouped as the price fields show them; "" for 0. Nothing when the digits overflow.
std::optional<QString> _lsGrouped(const QString& typed) {
    const std::optional<qint64> value = parseMoneyInput(typed);
    if (!value) return std::nullopt;
    return *value == 0 ? QString() : groupDigits(*value);
}

// Languages whose text is blank after trimming are left out of the object rather than sent as
// empty strings.
QJsonObject _lsTexts(const QMap<QString, QString>& byLang) {
    QJsonObject out;
    for (const QString& lang : ListingState::languages) {
        const QString t = byLang.value(lang).trimmed();
        if (!t.isEmpty()) out.insert(lang, t);
    }
    return out;
}

} // namespace

// The order matters: headerName() takes the first filled name in it, and langOrder() keeps it for
// the languages after the main one.
const QStringList ListingState::languages{QStringLiteral("ru"), QStringLiteral("uz"), QStringLiteral("en")};
const QStringList ListingState::badges{QStringLiteral("bestseller"), QStringLiteral("new"),
                                       QStringLiteral("sale"), QStringLiteral("limited")};

QString ListingLine::title() const {
    return variantName.isEmpty() ? productName : productName + QStringLiteral(", ") + variantName;
}

QString ListingState::mainLang() {
    const QJsonObject& org = Session::instance().org();
    QJsonValue v = org.value(QStringLiteral("language"));
    // The default is consulted only when "language" is missing or null. An unsupported value such
    // as "de" goes straight to "ru".
    if (!_lsPresent(v)) v = org.value(QStringLiteral("defaultLanguage"));
    const QString lang = _lsPresent(v) ? _lsText(v) : QStringLiteral("ru");
    return languages.contains(lang) ? lang : QStringLiteral("ru");
}

// With "uz" as the main language the result is uz, ru, en.
QStringList ListingState::langOrder() {
    const QString main = mainLang();
    QStringList order{main};
    for (const QString& l : languages)
        if (l != main) order.append(l);
    return order;
}

// A line without a price adds 0, so the cost can be understated while some prices are unknown. The
// sum keeps its fractions; callers round it.
double ListingState::cost() const {
    double sum = 0;
    for (const ListingLine& l : lines)
        sum += l.price.value_or(0) * double(l.quantity);
    return sum;
}

qint64 ListingState::listPrice() const {
    // Reads the cost itself, not priceText, so the figure is right even before followCost() has
    // refreshed the field.
    if (!priceTyped) return _lsWhole(cost());
    return parseMoneyInput(priceText).value_or(0);
}

bool ListingState::percentRefused() const {
    // Only a discount that applies is judged: the desktop's switched-off discount is kept, not sent.
    if (wide && !discountOn) return false;
    return percent && (discountText.contains(u'.') || discountText.contains(u','));
}

qint64 ListingState::finalPrice() const {
    const qint64 list = listPrice();
    if (percentRefused()) return list;
    // Digits beyond what a number holds count as a discount larger than any price.
    const qint64 d = parseMoneyInput(discountText).value_or(std::numeric_limits<qint64>::max());
    if (d <= 0) return list;
    // The desktop applies a discount only while its switch is on; the phone applies any.
    if (wide && !discountOn) return list;
    if (list <= 0) return qMax<qint64>(list, 0);
    if (!percent) return d >= list ? 0 : list - d;
    // From here on d is 1 to 99, which keeps the multiplication below in range.
    if (d >= 100) return 0;
    // (list × (100 − d) + 50) / 100 without overflow: list = 100 q + r.
    const qint64 keep = 100 - d;
    const qint64 q = list / 100, r = list % 100;
    // For a list price of 12345 and 15 percent: keep is 85, q is 123, r is 45, so 123 × 85 = 10455
    // plus (3825 + 50) / 100 = 38 gives 10493.
    const qint64 result = q * keep + (r * keep + 50) / 100;
    return qBound<qint64>(0, result, list);
}

std::optional<qint64> ListingState::compare() const {
    const qint64 list = listPrice();
    if (finalPrice() < list) return list;
    return std::nullopt;
}

// The margin is taken relative to the final price, not the cost: a final price of 80000 over a
// cost of 60000 gives 25.
qint64 ListingState::marginPercent() const {
    const qint64 final = finalPrice();
    if (final <= 0) return 0;
    return _lsWhole(margin() * 100.0 / double(final));
}

// Worked out from the two prices, so it also gives a percentage for a discount typed as an amount:
// 100000 down to 80000 gives 20.
qint64 ListingState::discountPercent() const {
    const std::optional<qint64> was = compare();
    if (!was || *was <= 0) return 0;
    return _lsWhole(double(*was - finalPrice()) * 100.0 / double(*was));
}

// Names are trimmed as in _lsTexts(), so a state that passes has at least one name in its saved
// body.
bool ListingState::canSave() const {
    if (lines.isEmpty()) return false;
    for (const QString& lang : languages)
        if (!names.value(lang).trimmed().isEmpty()) return true;
    return false;
}

bool ListingState::cashier() {
    return Session::instance().role() == QStringLiteral("cashier");
}

QString ListingState::typePrice(const QString& typed) {
    priceTyped = true;
    // Digits past what an amount holds are not taken: the field keeps what it showed.
    if (const std::optional<QString> next = _lsGrouped(typed)) priceText = *next;
    return priceText;
}

QString ListingState::typeDiscount(const QString& typed) {
    if (percent) {
        // Kept raw because percentRefused() looks for the point or comma, which regrouping to
        // digits would lose.
        discountText = typed;
    } else if (const std::optional<QString> next = _lsGrouped(typed)) {
        discountText = *next;
    }
    return discountText;
}

void ListingState::chooseMode(bool percentage) {
    percent = percentage;
    // The same digits mean different things in the two modes: 10 percent would otherwise turn into
    // an amount of 10.
    discountText.clear();
}

void ListingState::followCost() {
    if (priceTyped) return;
    const qint64 c = _lsWhole(cost());
    priceText = c == 0 ? QString() : groupDigits(c);
}

// Lines are matched by variant id. A repeated stem only raises the quantity; the existing line
// keeps the price and stock it was created with.
void ListingState::addStem(const Item& item) {
    for (ListingLine& l : lines) {
        if (l.variantId != item.variantId) continue;
        l.quantity += 1;
        followCost();
        return;
    }
    ListingLine l;
    l.variantId = item.variantId;
    l.productId = item.productId;
    l.productName = item.name;
    l.variantName = item.variantName;
    l.imageUrl = item.imageUrl;
    l.price = item.price;
    l.isService = item.isService;
    const QString location = Session::instance().locationId();
    // Stock is counted at the session's location, or as the total over the item's stock when no
    // location is set.
    if (!location.isEmpty()) {
        l.availableStock = item.stockAt(location);
    } else {
        l.availableStock = item.stock.total();
    }
    l.quantity = 1;
    lines.append(l);
    followCost();
}

void ListingState::setQty(int line, qint64 quantity) {
    if (line < 0 || line >= lines.size()) return;
    lines[line].quantity = quantity > 0 ? quantity : 1;
    followCost();
}

void ListingState::removeLine(int line) {
    if (line < 0 || line >= lines.size()) return;
    lines.removeAt(line);
    followCost();
}

QMap<QString, int> ListingState::quantities() const {
    QMap<QString, int> out;
    // The cap of 1000000000 keeps the conversion to int from overflowing.
    for (const ListingLine& l : lines)
        out.insert(l.variantId, int(qMin<qint64>(l.quantity, 1'000'000'000)));
    return out;
}

void ListingState::apply(const QJsonObject& listing) {
    const QJsonObject n = listing.value(QStringLiteral("names")).toObject();
    const QJsonObject d = listing.value(QStringLiteral("descriptions")).toObject();
    bool anyName = false;
    for (const QString& lang : languages) {
        names[lang] = _lsText(n.value(lang));
        descriptions[lang] = _lsText(d.value(lang));
        anyName = anyName || !names[lang].isEmpty();
    }
    // A record with no text in the three languages falls back to its single "name", filed under
    // the main language.
    if (!anyName) names[mainLang()] = _lsText(listing.value(QStringLiteral("name")));

    const qint64 price = _lsWhole(asNum(listing.value(QStringLiteral("price"))));
    const QJsonValue cmp = listing.value(QStringLiteral("comparePrice"));
    const std::optional<qint64> was =
        _lsPresent(cmp) ? std::optional<qint64>(_lsWhole(asNum(cmp))) : std::nullopt;
    // A compare price counts as a discount only when it is above the price; an equal or lower one
    // is dropped.
    if (!was || *was <= price) {
        priceText = price == 0 ? QString() : groupDigits(price);
        discountText.clear();
    } else {
        priceText = groupDigits(*was);
        // The record carries two prices and no discount mode, so the difference is restored as an
        // amount: price 80000 with compare price 100000 becomes list 100000 and discount 20000.
        // The switch must go on too, or finalPrice() would ignore the discount in the wide layout.
        percent = false;
        discountText = groupDigits(*was - price);
        discountOn = true;
    }
    // Marks the loaded price as typed so that later recipe edits do not replace it with the cost.
    priceTyped = true;

    const QJsonValue b = listing.value(QStringLiteral("badge"));
    badge = _lsPresent(b) ? _lsText(b) : QString();
    // The two flags default differently: a missing "isActive" means active, while a missing
    // "showOnStorefront" means hidden.
    isActive = listing.value(QStringLiteral("isActive")) != QJsonValue(false);
    showOnStorefront = listing.value(QStringLiteral("showOnStorefront")) == QJsonValue(true);

    images.clear();
    for (const QJsonValue& v : listing.value(QStringLiteral("images")).toArray())
        images.append(_lsText(v));

    lines.clear();
    for (const QJsonValue& v : listing.value(QStringLiteral("recipe")).toArray()) {
        const QJsonObject r = v.toObject();
        ListingLine l;
        l.variantId = _lsText(r.value(QStringLiteral("variantId")));
        l.productId = _lsText(r.value(QStringLiteral("productId")));
        l.variantName = _lsText(r.value(QStringLiteral("variantName")));
        l.imageUrl = _lsText(r.value(QStringLiteral("imageUrl")));
        l.productName = _lsText(r.value(QStringLiteral("productName")));
        // A missing price stays unset instead of becoming 0, so the line still shows that its
        // price is unknown.
        if (_lsPresent(r.value(QStringLiteral("price")))) l.price = asNum(r.value(QStringLiteral("price")));
        l.availableStock = asNum(r.value(QStringLiteral("availableStock")));
        const double q = asNum(r.value(QStringLiteral("quantity")));
        // Fractions are cut off, so 2.7 becomes 2; huge values are capped because converting them
        // to qint64 would be undefined.
        l.quantity = q >= 9.2e18 ? std::numeric_limits<qint64>::max() : qint64(std::trunc(q));
        l.isService = r.value(QStringLiteral("isService")) == QJsonValue(true);
        lines.append(l);
    }
}

// "price" carries the discounted price and "comparePrice" the list price, the pair apply() reads
// back. Without a discount or badge the key is still sent, as an explicit null.
QJsonObject ListingState::saveBody(bool withActive) const {
    QJsonArray recipe;
    for (const ListingLine& l : lines)
        recipe.append(QJsonObject{{QStringLiteral("variantId"), l.variantId},
                                  {QStringLiteral("quantity"), l.quantity}});
    const std::optional<qint64> was = compare();
    QJsonObject body{
        {QStringLiteral("names"), _lsTexts(names)},
        {QStringLiteral("descriptions"), _lsTexts(descriptions)},
        {QStringLiteral("price"), finalPrice()},
        {QStringLiteral("comparePrice"), was ? QJsonValue(*was) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("badge"), badge.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(badge)},
        {QStringLiteral("showOnStorefront"), showOnStorefront},
        {QStringLiteral("recipe"), recipe},
    };
    if (withActive) body.insert(QStringLiteral("isActive"), isActive);
    return body;
}

QString ListingState::headerName() const {
    const QString main = names.value(mainLang()).trimmed();
    if (!main.isEmpty()) return main;
    for (const QString& lang : languages) {
        const QString t = names.value(lang).trimmed();
        if (!t.isEmpty()) return t;
    }
    return {};
}

} // namespace kestrova
