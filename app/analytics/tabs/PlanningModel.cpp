/*
 * Turns the plan's JSON items into an ordered, searchable work list, and a list of stock movements
 * into fourteen daily totals. planIndex() does the costly part once, reading and sorting the
 * items, and planRows() then only walks that order and drops what the filter or the query
 * excludes. soldMovementsQuery() and dailySoldBins() both start from soldWindowStart(), so a
 * caller must give them the same `now` for the query and the totals to cover the same days.
 * Nothing is kept between calls; only the image lookup reads shared state, the store's items.
 */
#include "analytics/tabs/PlanningModel.h"

#include "analytics/AnHelpers.h"
#include "core/Format.h"
#include "core/Item.h"
#include "core/Store.h"
#include "shell/kit/ProductThumb.h"

#include <QBoxLayout>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// Larger than a real number of days, so items without sales come last, though only within their
// class: a class 0 item without sales still precedes a class 2 item with 3 days left.
constexpr double _planNoSales = 1'000'000'000.0;
constexpr qint64 _planDayMs = 86'400'000;

} // namespace

// The filters overlap: an item with no stock that is also below its reorder point passes both
// "out" and "attention".
bool planFilterKeeps(const QJsonObject& item, const QString& filter) {
    if (filter == QLatin1String("attention")) return isTrue(item.value(QStringLiteral("belowReorder")));
    if (filter == QLatin1String("order")) return asNum(item.value(QStringLiteral("suggestedQty"))) > 0;
    if (filter == QLatin1String("out")) return asNum(item.value(QStringLiteral("stock"))) <= 0;
    return true;
}

// The reorder test comes first, so an item that is below its reorder point and also has a
// suggested quantity is class 0.
int urgencyClass(const QJsonObject& item) {
    if (isTrue(item.value(QStringLiteral("belowReorder")))) return 0;
    if (asNum(item.value(QStringLiteral("suggestedQty"))) > 0) return 1;
    return 2;
}

double urgencyDays(const QJsonObject& item) {
    const QJsonValue days = item.value(QStringLiteral("daysUntilStockout"));
    return hasNoSales(days) ? _planNoSales : asNum(days);
}

// Class 0 with 9 days comes before class 1 with 2 days, as days count only within a class. Equal
// items give false both ways, which sorting needs.
bool urgencyLess(const QJsonObject& a, const QJsonObject& b) {
    const int ca = urgencyClass(a), cb = urgencyClass(b);
    if (ca != cb) return ca < cb;
    return urgencyDays(a) < urgencyDays(b);
}

std::optional<QJsonObject> mostUrgent(const QList<QJsonObject>& items) {
    if (items.isEmpty()) return std::nullopt;
    qsizetype best = 0;
    for (qsizetype i = 1; i < items.size(); ++i)
        if (urgencyLess(items.at(i), items.at(best))) best = i;
    return items.at(best);
}

// Name and variant form one text, so "rose red" finds the name "Rose" with the variant "Red".
// Going through a variant also turns a numeric name into text, where QJsonValue::toString() would
// give an empty one.
QString planSearchText(const QJsonObject& item) {
    const QJsonValue variant = item.value(QStringLiteral("variantName"));
    QString text = item.value(QStringLiteral("name")).toVariant().toString();
    text += QLatin1Char(' ');
    if (!variant.isNull() && !variant.isUndefined()) text += variant.toVariant().toString();
    return text.toLower();
}

// Sorts small keys instead of the items, so class and days are read from the JSON once per item
// and not at each comparison.
PlanIndex planIndex(const QList<QJsonObject>& items) {
    struct Key {
        int cls;
        double days;
        qsizetype index;
    };
    std::vector<Key> keys;
    keys.reserve(std::size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keys.push_back({urgencyClass(items.at(i)), urgencyDays(items.at(i)), i});
    // Must order exactly as urgencyLess() does, or the head of the index and mostUrgent() would
    // disagree. `index` is left out of the comparison because the stable sort already keeps ties
    // in the order given.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.cls != b.cls) return a.cls < b.cls;
        return a.days < b.days;
    });
    PlanIndex index;
    index.items.reserve(items.size());
    index.entries.reserve(keys.size());
    // Items and entries are added in the same pass, so position i means the same item in both;
    // planRows() relies on this.
    for (const Key& k : keys) {
        const QJsonObject& item = items.at(k.index);
        index.items << item;
        index.entries.push_back({planSearchText(item), planFilterKeeps(item, QStringLiteral("attention")),
                                 planFilterKeeps(item, QStringLiteral("order")),
                                 planFilterKeeps(item, QStringLiteral("out"))});
    }
    return index;
}

QList<QJsonObject> planRows(const PlanIndex& index, const QString& query, const QString& filter) {
    const QString needle = query.trimmed().toLower();
    // The filter is compared once, before the loop. An unknown one leaves all three flags false
    // and so drops nothing.
    const bool attention = filter == QLatin1String("attention");
    const bool order = filter == QLatin1String("order");
    const bool out = filter == QLatin1String("out");
    QList<QJsonObject> rows;
    for (qsizetype i = 0; i < index.items.size(); ++i) {
        const PlanIndex::Entry& e = index.entries[std::size_t(i)];
        if ((attention && !e.below) || (order && !e.order) || (out && !e.out)) continue;
        if (!needle.isEmpty() && !e.text.contains(needle)) continue;
        rows << index.items.at(i);
    }
    return rows;
}

QList<QJsonObject> planRows(const QList<QJsonObject>& items, const QString& query, const QString& filter) {
    return planRows(planIndex(items), query, filter);
}

// At 15:30 on 14 March this gives midnight of 1 March: thirteen days back, which with today makes
// fourteen.
QDateTime soldWindowStart(const QDateTime& now) {
    const QDateTime local = now.toLocalTime();
    return QDateTime(local.date(), QTime(0, 0)).addMSecs(-13 * _planDayMs);
}

QJsonObject soldMovementsQuery(const QString& variantId, const QDateTime& now, const QString& locationId) {
    QJsonObject q{{QStringLiteral("variantId"), variantId},
                  {QStringLiteral("type"), QStringLiteral("sale")},
                  {QStringLiteral("from"), soldWindowStart(now).toUTC().toString(Qt::ISODateWithMs)},
                  {QStringLiteral("limit"), 500}};
    // An empty location is left out of the query instead of being sent as an empty text.
    if (!locationId.isEmpty()) q.insert(QStringLiteral("locationId"), locationId);
    return q;
}

QList<double> dailySoldBins(const QJsonValue& answer, const QDateTime& now) {
    // There are fourteen totals whatever the answer holds, so a null answer gives fourteen zeros
    // and not an empty list.
    QList<double> bins(14, 0.0);
    const QDateTime start = soldWindowStart(now);
    const QJsonValue list = answer.isObject() ? answer.toObject().value(QStringLiteral("data")) : answer;
    for (const QJsonObject& m : asList(list)) {
        const QJsonValue created = m.value(QStringLiteral("createdAt"));
        if (!created.isString()) continue;
        QDateTime at = QDateTime::fromString(created.toString(), Qt::ISODateWithMs);
        // A second attempt for times that the format with milliseconds does not accept.
        if (!at.isValid()) at = QDateTime::fromString(created.toString(), Qt::ISODate);
        if (!at.isValid()) continue;
        // The time of day is dropped first, so all sales of a date share one total. With a start
        // of 1 March, a sale on 3 March at 18:20 counts from midnight, 172,800,000 ms after the
        // start, which gives index 2, the third total.
        const QDateTime midnight(at.toLocalTime().date(), QTime(0, 0));
        const qint64 index = start.msecsTo(midnight) / _planDayMs; // truncated toward zero
        // Also keeps the access to `bins` below within its fourteen entries.
        if (index < 0 || index > 13) continue;
        // The sign is dropped, so a movement of −3 counts as 3 units sold.
        bins[index] += std::abs(asNum(m.value(QStringLiteral("quantity"))));
    }
    return bins;
}

QString imageOf(const QString& productId) {
    if (productId.isEmpty()) return {};
    // Several items can share a product, so the search goes on past those without an image.
    for (const Item& item : Store::instance().items())
        if (item.productId == productId && !item.imageUrl.isEmpty()) return item.imageUrl;
    return {};
}

// The box is returned without a parent; the layout it is added to takes it over.
QWidget* productThumbBox(const QString& productId, const QString& name, int size) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("anThumb"));
    box->setFixedSize(size, size);
    auto* l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto* thumb = new ProductThumb(imageOf(productId), name, 6);
    thumb->setObjectName(QStringLiteral("anProductThumb"));
    thumb->setFixedSize(size, size);
    l->addWidget(thumb);
    return box;
}

} // namespace kestrova
